#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pulp::test {

// An HTTP server on 127.0.0.1 at a free port, for tests that download. It listens on its own thread from
// construction until destruction. Routes (exact paths, GET) can be added at any time, also while it runs.
// Ready-made fault routes mimic the bad servers that downloads must survive; their paths are below.
class LocalHttpServer {
 public:
  using Handler = httplib::Server::Handler;

  // Sends one byte every 2 s, for ever (a server that never finishes in time).
  static constexpr const char* kDrip = "/fault/drip";
  // Accepts the request and never answers, not even with headers.
  static constexpr const char* kSilent = "/fault/silent";
  // Announces 1000 bytes, sends 500, then closes the connection.
  static constexpr const char* kDropHalfWay = "/fault/drop";
  // A chunked body without end.
  static constexpr const char* kEndless = "/fault/endless";
  // Announces a 999999999-byte body.
  static constexpr const char* kHugeLength = "/fault/huge-length";
  // Plain text labelled image/png.
  static constexpr const char* kWrongType = "/fault/wrong-type";
  // Redirects to itself.
  static constexpr const char* kRedirectLoop = "/fault/loop";
  // Redirects to file:///etc/passwd.
  static constexpr const char* kRedirectToFile = "/fault/to-file";
  // Always 404 with a short body.
  static constexpr const char* kNotFound = "/fault/missing";

  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port><path>"; path starts with '/'.
  std::string url(std::string_view path) const;

  // Adds or replaces the handler for GET `path`. The handler runs on a server thread.
  void route(const std::string& path, Handler handler);
  // Serves a fixed body at `path`.
  void serve(const std::string& path, std::string body, std::string contentType = "text/plain");
  // Answers `path` with a 302 to `location`.
  void redirect(const std::string& path, std::string location);

  // How many GET requests have reached `path` so far (routed or not).
  int hits(const std::string& path) const;

  // Waits for `duration` or until the server stops; false once it is stopping. For handlers that stall.
  bool pause(std::chrono::milliseconds duration) const;

 private:
  void dispatch(const httplib::Request& request, httplib::Response& response);
  void addFaultRoutes();

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  mutable std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, Handler> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace pulp::test
