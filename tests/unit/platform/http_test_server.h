#pragma once
// A loopback HTTP server run by the test itself, and a loop that polls a client until its
// request ends.
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/http_client.h"

class LoopbackServer {
 public:
  // One request a connection, so that stopping never waits for an idle client.
  LoopbackServer() { server_.set_keep_alive_max_count(1); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() { Stop(); }

  httplib::Server& Routes() { return server_; }
  // Binds a free port and serves from a thread; routes must be added before.
  void Start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void Stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

// A loopback port with nobody listening: bound once, then released.
inline int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t length = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  close(fd);
  return ntohs(addr.sin_port);
}

// Polls until the request ends; the bound only keeps a broken test from hanging.
inline bool PollUntilDone(engine::HttpClient& client, const engine::HttpClient::Request& request,
                          std::chrono::seconds bound = std::chrono::seconds(20)) {
  const auto giveUp = std::chrono::steady_clock::now() + bound;
  while (!request.IsDone() && std::chrono::steady_clock::now() < giveUp) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.Poll();  // handlers of requests that ended in the last round
  return request.IsDone();
}
