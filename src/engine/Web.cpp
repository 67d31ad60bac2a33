/*
 * Forwards download requests to one shared queue that use() sets and does not own; without one,
 * get() returns an already failed download.
 */
#include "platform/Web.h"

#include "engine/WebDownloads.h"

namespace pulp::Web {
namespace {
WebDownloads*& current() {
  static WebDownloads* downloads = nullptr;
  return downloads;
}
}  // namespace

WebDownloadPtr get(WebRequest request) {
  if (!current()) return WebDownloads::failed("web downloads not set up");
  return current()->start(std::move(request));
}

void use(WebDownloads* downloads) {
  current() = downloads;
}

}  // namespace pulp::Web
