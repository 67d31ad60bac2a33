#include "engine/WebDownloads.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/CurlLibrary.h"
#include "engine/ImageDecode.h"

namespace pulp {
namespace {

// Redirects past this many are treated as a loop.
constexpr long kMaxRedirects = 3;
// A transfer slower than this many bytes a second for kLowSpeedSeconds is given up.
constexpr long kLowSpeedBytesPerSecond = 1024;
constexpr long kLowSpeedSeconds = 5;

CURLM* multiOf(void* multi) {
  return static_cast<CURLM*>(multi);
}

// The loaded library; called only where a request has already found it (parseAddress, a live multi handle).
const CurlLibrary& curl() {
  std::string ignored;
  return *CurlLibrary::get(ignored);
}

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string bodyOverText(std::size_t maxBytes) {
  return "body over " + std::to_string(maxBytes) + " bytes";
}

// The parts of an address that the checks need, read with curl's own parser so that they agree with what
// the transfer will do.
struct Address {
  std::string scheme;
  std::string path;  // percent-decoded
  std::string error;
};

Address parseAddress(const std::string& url) {
  Address address;
  std::string why;
  if (!CurlLibrary::get(why)) {
    address.error = "web downloads unavailable: " + why;
    return address;
  }
  CURLU* parsed = curl().url();
  if (!parsed) {
    address.error = curl().url_strerror(CURLUE_OUT_OF_MEMORY);
    return address;
  }
  CURLUcode code = curl().url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  char* part = nullptr;
  if (code == CURLUE_OK) code = curl().url_get(parsed, CURLUPART_SCHEME, &part, 0);
  if (code == CURLUE_OK) {
    address.scheme = lowerCase(part);
    curl().free(part);
    part = nullptr;
    if (address.scheme == "file") code = curl().url_get(parsed, CURLUPART_PATH, &part, CURLU_URLDECODE);
  }
  if (code == CURLUE_OK && part) address.path = part;
  if (code != CURLUE_OK) address.error = curl().url_strerror(code);
  curl().free(part);
  curl().url_cleanup(parsed);
  return address;
}

bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto rootPart = root.begin();
  for (auto pathPart = path.begin(); rootPart != root.end(); ++rootPart, ++pathPart) {
    if (pathPart == path.end() || *pathPart != *rootPart) return false;
  }
  return true;
}

// file:// is read here, never by curl, so that the root check cannot be bypassed by a redirect.
std::string readLocalFile(const std::string& decodedPath, const WebRequest& request, std::string& body) {
  namespace fs = std::filesystem;
  if (request.fileRoot.empty()) return "no file root for file://";
  std::error_code code;
  fs::path root = fs::weakly_canonical(fs::absolute(request.fileRoot, code), code);
  if (code) return "bad file root " + request.fileRoot + ": " + code.message();
  if (!root.has_filename()) root = root.parent_path();  // "dir/" and "dir" are the same root
  // Symbolic links are resolved before the check, so a link inside the root cannot lead out of it.
  const fs::path path = fs::weakly_canonical(fs::path(decodedPath), code);
  if (code || !isInside(path, root)) return "file outside " + root.string();
  if (!fs::is_regular_file(path, code)) return "not a file: " + path.string();
  const std::uintmax_t size = fs::file_size(path, code);
  if (code) return "cannot read " + path.string() + ": " + code.message();
  if (size > request.maxBytes) return bodyOverText(request.maxBytes);
  std::ifstream in(path, std::ios::binary);
  body.assign(static_cast<std::size_t>(size), '\0');
  if (!in.read(body.data(), static_cast<std::streamsize>(body.size()))) {
    body.clear();
    return "cannot read " + path.string();
  }
  return {};
}

// Protocols curl may use, for the first address and redirects alike; file is never one of them.
std::string curlProtocols(const std::vector<std::string>& schemes) {
  std::string list;
  for (const std::string& scheme : schemes) {
    if (scheme == "file") continue;
    if (!list.empty()) list += ',';
    list += scheme;
  }
  return list;
}

// The body so far, counted against the cap as it arrives.
struct BodySink {
  std::size_t maxBytes = 0;
  std::string body;
  bool overCap = false;
};

// Returning short makes curl stop with CURLE_WRITE_ERROR. This is the check that holds when the server
// announces no length.
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<BodySink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink.maxBytes - sink.body.size()) {
    sink.overCap = true;
    return 0;
  }
  sink.body.append(data, bytes);
  return bytes;
}

}  // namespace

struct WebDownloads::Transfer {
  WebDownloadPtr download;
  WebRequest request;
  CURL* easy = nullptr;
  BodySink sink;
  char errorText[CURL_ERROR_SIZE] = {};
};

// The library and the multi handle come with the first transfer (see CurlLibrary).
WebDownloads::WebDownloads() = default;

WebDownloads::~WebDownloads() {
  while (!transfers_.empty()) {
    WebDownloadPtr download = transfers_.back()->download;
    dropTransfer(transfers_.size() - 1);
    complete(*download, {}, "cancelled", {}, 0);
  }
  for (Settled& settled : settled_) {
    complete(*settled.download, settled.request, std::move(settled.error), std::move(settled.body), 0);
  }
  if (multi_) curl().multi_cleanup(multiOf(multi_));
}

WebDownloadPtr WebDownloads::failed(std::string error) {
  auto download = std::make_shared<WebDownload>();
  complete(*download, {}, std::move(error), {}, 0);
  return download;
}

WebDownloadPtr WebDownloads::start(WebRequest request) {
  auto download = std::make_shared<WebDownload>();
  for (std::string& scheme : request.schemes) scheme = lowerCase(std::move(scheme));
  Settled settled{download, request, {}, {}};
  const Address address = parseAddress(request.url);
  const auto& schemes = request.schemes;
  if (!address.error.empty()) {
    settled.error = address.error;
  } else if (std::find(schemes.begin(), schemes.end(), address.scheme) == schemes.end()) {
    settled.error = "scheme not allowed: " + address.scheme;
  } else if (address.scheme == "file") {
    settled.error = readLocalFile(address.path, request, settled.body);
  } else {
    settled.error = startTransfer(download, std::move(request));
    if (settled.error.empty()) return download;
  }
  settled_.push_back(std::move(settled));
  return download;
}

std::string WebDownloads::startTransfer(const WebDownloadPtr& download, WebRequest request) {
  if (!multi_) multi_ = curl().multi_init();  // parseAddress found the library
  if (!multi_) return "web downloads unavailable";
  auto transfer = std::make_unique<Transfer>();
  transfer->download = download;
  transfer->request = std::move(request);
  transfer->sink.maxBytes = transfer->request.maxBytes;
  transfer->easy = curl().easy_init();
  if (!transfer->easy) return curl().easy_strerror(CURLE_OUT_OF_MEMORY);
  CURL* easy = transfer->easy;
  const WebRequest& r = transfer->request;
  const std::string protocols = curlProtocols(r.schemes);
  CURLcode code = CURLE_OK;
  auto set = [&code](CURLcode result) {
    if (code == CURLE_OK) code = result;
  };
  set(curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText));
  set(curl().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
  set(curl().easy_setopt(easy, CURLOPT_URL, r.url.c_str()));
  set(curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols.c_str()));
  set(curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols.c_str()));
  set(curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects));
  set(curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeoutMs)));
  set(curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalTimeoutMs)));
  set(curl().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond));
  set(curl().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds));
  set(curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
  // An announced length over the cap fails before the body; an unannounced one is caught in writeBody.
  set(curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes)));
  set(curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
  set(curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody));
  set(curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->sink));
  if (code != CURLE_OK) {
    const std::string error = transfer->errorText[0] ? transfer->errorText : curl().easy_strerror(code);
    curl().easy_cleanup(easy);
    return error;
  }
  const CURLMcode added = curl().multi_add_handle(multiOf(multi_), easy);
  if (added != CURLM_OK) {
    curl().easy_cleanup(easy);
    return curl().multi_strerror(added);
  }
  transfers_.push_back(std::move(transfer));
  return {};
}

void WebDownloads::poll() {
  std::vector<Settled> settled = std::exchange(settled_, {});
  for (Settled& result : settled) {
    complete(*result.download, result.request, std::move(result.error), std::move(result.body), 0);
  }
  if (!multi_) return;
  // Nobody waits for these any more: stop spending the network on them.
  for (std::size_t i = transfers_.size(); i-- > 0;) {
    if (transfers_[i]->download.use_count() == 1) dropTransfer(i);
  }
  if (transfers_.empty()) return;
  int running = 0;
  curl().multi_perform(multiOf(multi_), &running);
  int queued = 0;
  while (CURLMsg* message = curl().multi_info_read(multiOf(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& transfer) {
      return transfer->easy == message->easy_handle;
    });
    if (found != transfers_.end()) {
      finishTransfer(static_cast<std::size_t>(found - transfers_.begin()), message->data.result);
    }
  }
}

void WebDownloads::finishTransfer(std::size_t index, int curlResult) {
  Transfer& transfer = *transfers_[index];
  long status = 0;
  curl().easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  const auto result = static_cast<CURLcode>(curlResult);
  std::string error;
  if (status >= 400) {
    error = "HTTP " + std::to_string(status);
  } else if (transfer.sink.overCap || result == CURLE_FILESIZE_EXCEEDED) {
    error = bodyOverText(transfer.request.maxBytes);
  } else if (result != CURLE_OK) {
    error = transfer.errorText[0] ? transfer.errorText : curl().easy_strerror(result);
  }
  WebDownloadPtr download = transfer.download;
  const WebRequest request = std::move(transfer.request);
  std::string body = std::move(transfer.sink.body);
  dropTransfer(index);
  complete(*download, request, std::move(error), std::move(body), status);
}

void WebDownloads::dropTransfer(std::size_t index) {
  CURL* easy = transfers_[index]->easy;
  curl().multi_remove_handle(multiOf(multi_), easy);
  curl().easy_cleanup(easy);
  transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(index));
}

void WebDownloads::complete(WebDownload& download, const WebRequest& request, std::string error,
                            std::string body, long httpStatus) {
  if (error.empty() && request.kind == WebBodyKind::Image) {
    download.image_ = decodeImage(body, request.maxImageSide, error);
  }
  // A failed download hands out nothing, so a caller that skips the error check reads an empty result.
  if (!error.empty()) {
    body.clear();
    download.image_.reset();
  }
  download.error_ = std::move(error);
  download.text_ = std::move(body);
  download.httpStatus_ = httpStatus;
  download.done_ = true;
}

bool WebDownloads::busy() const {
  return !transfers_.empty() || !settled_.empty();
}

void WebDownloads::waitForActivity(int maxMs) {
  if (!multi_ || transfers_.empty() || !settled_.empty() || maxMs <= 0) return;
  curl().multi_poll(multiOf(multi_), nullptr, 0, maxMs, nullptr);
}

}  // namespace pulp
