/*
 * Opens libcurl at run time, fills one table of function pointers and initialises the library
 * before handing the table out. get() runs load() through a static local and keeps the result with
 * its failure text, so a failed load is not retried and later callers get the same reason.
 */
#include "engine/CurlLibrary.h"

#include "engine/SharedLibrary.h"

namespace pulp {
namespace {

const CurlLibrary* load(std::string& why) {
  void* handle = openSharedLibrary({"libcurl.so.4", "libcurl.so"}, "libcurl", why);
  if (!handle) return nullptr;
  // Static because callers keep using the returned pointer after load() ends.
  static CurlLibrary lib;
  auto bind = [&](auto& function, const char* name) {
    return bindFunction(handle, function, name, "libcurl", why);
  };
  // The && chain stops at the first symbol that fails to bind, leaving the later pointers null;
  // such a partial table is never returned.
  const bool complete =
      bind(lib.global_init, "curl_global_init") && bind(lib.free, "curl_free") && bind(lib.url, "curl_url") &&
      bind(lib.url_set, "curl_url_set") && bind(lib.url_get, "curl_url_get") &&
      bind(lib.url_cleanup, "curl_url_cleanup") && bind(lib.url_strerror, "curl_url_strerror") &&
      bind(lib.easy_init, "curl_easy_init") && bind(lib.easy_setopt, "curl_easy_setopt") &&
      bind(lib.easy_getinfo, "curl_easy_getinfo") && bind(lib.easy_cleanup, "curl_easy_cleanup") &&
      bind(lib.easy_strerror, "curl_easy_strerror") && bind(lib.multi_init, "curl_multi_init") &&
      bind(lib.multi_cleanup, "curl_multi_cleanup") && bind(lib.multi_add_handle, "curl_multi_add_handle") &&
      bind(lib.multi_remove_handle, "curl_multi_remove_handle") &&
      bind(lib.multi_perform, "curl_multi_perform") && bind(lib.multi_info_read, "curl_multi_info_read") &&
      bind(lib.multi_poll, "curl_multi_poll") && bind(lib.multi_strerror, "curl_multi_strerror");
  if (!complete) return nullptr;
  if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    why = "libcurl did not start";
    return nullptr;
  }
  return &lib;
}

}  // namespace

const CurlLibrary* CurlLibrary::get(std::string& why) {
  // Loaded once, on whichever thread asks first (tests start servers on threads of their own).
  static std::string failure;
  // Threads that arrive during the first load wait for it to finish. `failure` must be declared
  // above, since load() writes to it.
  static const CurlLibrary* const loaded = load(failure);
  if (!loaded) why = failure;
  return loaded;
}

}  // namespace pulp
