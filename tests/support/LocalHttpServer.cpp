#include "support/LocalHttpServer.h"

#include <sys/socket.h>

#include <stdexcept>
#include <utility>

namespace pulp::test {
namespace {
using namespace std::chrono_literals;

// How long the server waits for a kept-alive connection to send another request; it bounds how long
// stopping can take while a client still holds a connection open.
constexpr time_t kKeepAliveSeconds = 1;
}  // namespace

LocalHttpServer::LocalHttpServer() {
  server_.set_keep_alive_timeout(kKeepAliveSeconds);
  // The library's default shares ports (SO_REUSEPORT), which could let two suites running side by side
  // end up on one port; plain SO_REUSEADDR keeps every server's port its own.
  server_.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // One catch-all handler reads our own route table, so routes can be added while the server runs.
  server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
    dispatch(request, response);
  });
  addFaultRoutes();
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("LocalHttpServer: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() does nothing until the accept loop runs, so wait for it (the socket already queues clients).
  for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  stopping_.notify_all();
  server_.stop();
  thread_.join();
}

std::string LocalHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void LocalHttpServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(handler);
}

void LocalHttpServer::serve(const std::string& path, std::string body, std::string contentType) {
  route(path, [body = std::move(body), contentType = std::move(contentType)](const httplib::Request&,
                                                                             httplib::Response& response) {
    response.set_content(body, contentType.c_str());
  });
}

void LocalHttpServer::redirect(const std::string& path, std::string location) {
  route(path, [location = std::move(location)](const httplib::Request&, httplib::Response& response) {
    response.set_redirect(location);
  });
}

int LocalHttpServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = hits_.find(path);
  return found == hits_.end() ? 0 : found->second;
}

bool LocalHttpServer::pause(std::chrono::milliseconds duration) const {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, duration, [this] { return stopped_; });
}

void LocalHttpServer::dispatch(const httplib::Request& request, httplib::Response& response) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    ++hits_[request.path];
    const auto found = routes_.find(request.path);
    if (found != routes_.end()) handler = found->second;
  }
  // Handlers run outside the lock: the stalling ones wait on it.
  if (handler) {
    handler(request, response);
  } else {
    response.status = 404;
    response.set_content("no route", "text/plain");
  }
}

void LocalHttpServer::addFaultRoutes() {
  route(kDrip, [this](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider("text/plain", [this](std::size_t, httplib::DataSink& sink) {
      return sink.write("x", 1) && pause(2s);
    });
  });
  route(kSilent, [this](const httplib::Request&, httplib::Response&) { pause(1h); });
  route(kDropHalfWay, [](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(1000, "text/plain",
                                  [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    if (offset >= 500)
                                      return false;  // closes the connection with the body half sent
                                    const std::string half(500, 'h');
                                    return sink.write(half.data(), half.size());
                                  });
  });
  const auto flood = [this](httplib::DataSink& sink) {
    static const std::string chunk(64 * 1024, 'e');
    return pause(0ms) && sink.write(chunk.data(), chunk.size());
  };
  route(kEndless, [flood](const httplib::Request&, httplib::Response& response) {
    response.set_chunked_content_provider(
        "text/plain", [flood](std::size_t, httplib::DataSink& sink) { return flood(sink); });
  });
  route(kHugeLength, [flood](const httplib::Request&, httplib::Response& response) {
    response.set_content_provider(
        999999999, "application/octet-stream",
        [flood](std::size_t, std::size_t, httplib::DataSink& sink) { return flood(sink); });
  });
  serve(kWrongType, "plain text, whatever the label says", "image/png");
  redirect(kRedirectLoop, kRedirectLoop);
  redirect(kRedirectToFile, "file:///etc/passwd");
  route(kNotFound, [](const httplib::Request&, httplib::Response& response) {
    response.status = 404;
    response.set_content("not found", "text/plain");
  });
}

}  // namespace pulp::test
