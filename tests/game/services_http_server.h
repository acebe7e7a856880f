/*
 * Runs a small HTTP server inside the test process so that downloads meet real sockets. The
 * constructor binds a port and listens on a second thread, the Serve methods register how a path
 * behaves, and Url gives the address to hand to the client. Handlers run off the test's thread, so
 * the request counts are guarded by a mutex and the stop flag is atomic.
 */
#pragma once
// A loopback HTTP server for the download tests, on a port of its own, run on a thread and
// stopped when the object goes.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace services_test {

class LoopbackServer {
 public:
  LoopbackServer() {
    // Binding comes first, on this thread, so the port is known before the blocking listen call
    // moves to its own thread.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits until the server accepts work, for 500 naps of 2 ms at most, or about a second.
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    // Must be set before stopping: a handler in ServeSlowly watches it and leaves within about 10
    // ms, where the join would otherwise wait out its whole delay.
    isStopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  // GET `path` answers `body` with status 200.
  void Serve(const std::string& path, std::string body) {
    // Path and body are captured by value because the handler lives on after this call returns.
    server_.Get(path, [this, path, body](const httplib::Request&, httplib::Response& res) {
      Count(path);
      res.set_content(body, "video/mp4");
    });
  }
  void ServeStatus(const std::string& path, int status) {
    server_.Get(path, [this, path, status](const httplib::Request&, httplib::Response& res) {
      Count(path);
      res.status = status;
      res.set_content("no", "text/plain");
    });
  }
  // Waits `seconds` before answering (or until the server stops).
  void ServeSlowly(const std::string& path, double seconds) {
    server_.Get(path, [this, path, seconds](const httplib::Request&, httplib::Response& res) {
      Count(path);
      const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
      while (!isStopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.set_content("late", "video/mp4");
    });
  }
  // `size` bytes sent in chunks, without a length ahead.
  void ServeChunked(const std::string& path, std::size_t size) {
    server_.Get(path, [this, path, size](const httplib::Request&, httplib::Response& res) {
      Count(path);
      // Called repeatedly with the offset reached so far. A size of 10000 goes out as 4096, 4096
      // and 1808 bytes, and the call at offset 10000 ends the stream.
      res.set_chunked_content_provider("video/mp4", [size](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= size) {
          sink.done();
          return true;
        }
        const std::string chunk(std::min<std::size_t>(4096, size - offset), 'v');
        sink.write(chunk.data(), chunk.size());
        return true;
      });
    });
  }
  // Announces `announced` bytes, sends `sent` and drops the connection.
  void ServeCutOff(const std::string& path, std::size_t announced, std::size_t sent) {
    server_.Get(path, [this, path, announced, sent](const httplib::Request&, httplib::Response& res) {
      Count(path);
      res.set_content_provider(announced, "video/mp4",
                               [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 // Returning false aborts the response. With 1000 announced and
                                 // 100 sent, the first call writes 100 bytes and the second, at
                                 // offset 100, breaks off, so the client is 900 short. For a cut,
                                 // sent must be below announced.
                                 if (offset >= sent) return false;
                                 const std::string chunk(sent - offset, 'c');
                                 sink.write(chunk.data(), chunk.size());
                                 return true;
                               });
    });
  }

  [[nodiscard]] std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Counts requests that reached a registered handler, including those answered with an error
  // status or cut off. A path without a handler stays at 0.
  [[nodiscard]] int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
  }
  [[nodiscard]] int Port() const noexcept { return port_; }

  // An address where nobody listens.
  [[nodiscard]] static std::string RefusedUrl(const std::string& path) {
    httplib::Server probe;
    const int port = probe.bind_to_any_port("127.0.0.1");
    probe.stop();
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

 private:
  void Count(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++requests_[path];
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> isStopping_{false};
  // Mutable so that the const Requests can lock it.
  mutable std::mutex mutex_;
  std::map<std::string, int> requests_;
};

}  // namespace services_test
