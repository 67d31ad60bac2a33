#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ImageData.h"

namespace pulp {

/// What a download's body is read as: plain text, or a PNG or JPEG image decoded to RGBA.
enum class WebBodyKind { Text, Image };

/// One HTTP GET (or local file read); every field carries its default and its unit.
struct WebRequest {
  /// Address to fetch, e.g. "https://host/catalogue.xml" or "file:///folder/image.png".
  std::string url;
  /// How the body is read; Image also decodes it.
  WebBodyKind kind = WebBodyKind::Text;
  /// Body cap in bytes: 1 MiB for catalogues, 8 MiB for images. A bigger body fails the download.
  std::size_t maxBytes = 1u << 20;
  /// Time allowed to connect, in milliseconds.
  int connectTimeoutMs = 5000;
  /// Time allowed for the whole transfer, in milliseconds: 20000 for catalogues, 30000 for images.
  int totalTimeoutMs = 20000;
  /// Largest accepted image width and height, each in pixels; checked before decoding.
  int maxImageSide = 4096;
  /// Schemes allowed for the first address and for every redirect, lower case.
  std::vector<std::string> schemes = {"http", "https"};
  /// Folder that file:// addresses must resolve inside; empty refuses every file:// address.
  std::string fileRoot;
};

class WebDownloads;

/// One transfer, shared by the caller and the engine; the result fields are valid once done() is true.
class WebDownload {
 public:
  /// True once the transfer has ended, well or badly; set only on the main thread, by WebDownloads::poll.
  bool done() const { return done_; }
  /// Why the transfer failed, one short line; empty on success.
  const std::string& error() const { return error_; }
  /// The body as received (Text and Image kinds); empty while not done and after a failure.
  const std::string& text() const { return text_; }
  /// The decoded RGBA image: Image kind and success only, otherwise null. Shared, immutable.
  ImagePtr image() const { return image_; }
  /// The last HTTP status received, 0 when none came (file:// addresses, connection failures).
  long httpStatus() const { return httpStatus_; }

 private:
  friend class WebDownloads;
  bool done_ = false;
  std::string error_;
  std::string text_;
  ImagePtr image_;
  long httpStatus_ = 0;
};
/// A download shared by its caller and the engine; it stays valid for as long as anyone holds it.
using WebDownloadPtr = std::shared_ptr<WebDownload>;

/// The game's entry to the engine's download queue.
namespace Web {
/// Starts a download at once without blocking; it completes between frames. Without a queue set by use(),
/// the download is returned already done with an error.
WebDownloadPtr get(WebRequest request);
/// Sets the queue that get() starts downloads on (null to clear); the caller keeps ownership.
void use(class WebDownloads* downloads);
}  // namespace Web

}  // namespace pulp
