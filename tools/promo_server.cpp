// promo_server: serves a folder on 127.0.0.1 over HTTP, for trying the promotion downloads by hand.
//   promo_server --root DIR --port N     (N = 0 picks a free port)
// Prints "listening on <port>", then one line per request; stops on SIGINT or SIGTERM.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void logRequest(const httplib::Request& request, const httplib::Response& response) {
  std::printf("%s %s %d %zu\n", request.method.c_str(), request.path.c_str(), response.status,
              response.body.size());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Serves a folder on 127.0.0.1 over HTTP"};
  std::string root;
  int port = 0;
  app.add_option("--root", root, "Folder to serve")->required()->check(CLI::ExistingDirectory);
  app.add_option("--port", port, "Port to listen on; 0 picks a free one")->check(CLI::Range(0, 65535));
  CLI11_PARSE(app, argc, argv);

  // Block the stop signals in every thread; one thread takes them with sigwait and stops the server
  // outside any signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  httplib::Server server;
  if (!server.set_mount_point("/", root)) {
    std::fprintf(stderr, "promo_server: cannot serve %s\n", root.c_str());
    return 1;
  }
  server.set_logger(logRequest);
  // The library's default shares the port (SO_REUSEPORT), so a second server on a busy port would start
  // quietly; plain SO_REUSEADDR makes that a clear failure.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const int bound =
      port == 0 ? server.bind_to_any_port("127.0.0.1") : (server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) {
    std::fprintf(stderr, "promo_server: cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("listening on %d\n", bound);
  std::fflush(stdout);

  std::atomic<bool> listenEnded{false};
  std::thread stopper([&server, &listenEnded, stopSignals] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // The accept loop may not have started yet; stop() only takes effect once it runs.
    while (!listenEnded && !server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server.stop();
  });
  const bool listened = server.listen_after_bind();
  listenEnded = true;
  pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the stopper when the server ended by itself
  stopper.join();
  if (!listened) {
    std::fprintf(stderr, "promo_server: server failed\n");
    return 1;
  }
  std::printf("stopped\n");
  return 0;
}
