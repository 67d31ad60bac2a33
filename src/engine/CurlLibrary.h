#pragma once
#include <curl/curl.h>  // the types and signatures; the library itself is loaded at run time

#include <string>

namespace pulp {

/// libcurl, loaded by the first web request instead of linked: with its TLS, LDAP and Kerberos libraries it
/// costs every start about 10 ms, before the first frame, for downloads that begin only after it (and a
/// run that never downloads, a test or a tool, never pays). Loaded once, with curl_global_init done.
struct CurlLibrary {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_free) free = nullptr;
  decltype(&curl_url) url = nullptr;
  decltype(&curl_url_set) url_set = nullptr;
  decltype(&curl_url_get) url_get = nullptr;
  decltype(&curl_url_cleanup) url_cleanup = nullptr;
  decltype(&curl_url_strerror) url_strerror = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_multi_init) multi_init = nullptr;
  decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&curl_multi_perform) multi_perform = nullptr;
  decltype(&curl_multi_info_read) multi_info_read = nullptr;
  decltype(&curl_multi_poll) multi_poll = nullptr;
  decltype(&curl_multi_strerror) multi_strerror = nullptr;

  /// The library, loaded by the first call and kept for the process; null when it cannot be loaded, with the
  /// reason in `why`.
  static const CurlLibrary* get(std::string& why);
};

}  // namespace pulp
