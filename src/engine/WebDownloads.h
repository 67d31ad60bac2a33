#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Web.h"

namespace pulp {

// The engine's download queue on libcurl's multi interface. Everything runs on the main thread: start()
// only queues, poll() (once per frame) moves the transfers on and is the one place that marks a download
// done, so a resumable task waiting for one always resumes between frames on the main thread.
// A download that nobody but the queue holds any more is dropped at the next poll().
class WebDownloads {
 public:
  WebDownloads();
  ~WebDownloads();
  WebDownloads(const WebDownloads&) = delete;
  WebDownloads& operator=(const WebDownloads&) = delete;

  // Queues a download and returns at once; never blocks. Refusals (scheme, file root) and file:// reads
  // are settled here but reported done only at the next poll(), like every other result.
  WebDownloadPtr start(WebRequest request);
  // Moves every transfer on without waiting and finishes those that ended.
  void poll();
  // True while any download is queued and not yet reported done.
  bool busy() const;
  // Sleeps until a transfer has network activity or maxMs milliseconds have passed; returns at once when
  // nothing is in flight or a result is waiting for poll(). Lets a headless runner avoid spinning.
  void waitForActivity(int maxMs);

  // A download that is already done with `error`, for callers that have no queue to start it on.
  static WebDownloadPtr failed(std::string error);

 private:
  struct Transfer;
  // A result known before any network transfer (a refusal, a file:// read), held for the next poll().
  struct Settled {
    WebDownloadPtr download;
    WebRequest request;
    std::string error;
    std::string body;
  };

  std::string startTransfer(const WebDownloadPtr& download, WebRequest request);
  void finishTransfer(std::size_t index, int curlResult);
  void dropTransfer(std::size_t index);
  static void complete(WebDownload& download, const WebRequest& request, std::string error, std::string body,
                       long httpStatus);

  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::vector<Settled> settled_;
};

}  // namespace pulp
