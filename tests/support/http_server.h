// A small HTTP server for tests and benchmarks: serves pages held in memory from 127.0.0.1 on a
// port of its own, from a thread of its own, until it is destroyed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelterra::testing {

class HttpServer {
 public:
  struct Page {
    std::string body;
    std::string content_type = "text/html; charset=utf-8";
    std::chrono::milliseconds delay{0};  // how long the answer waits before it is sent
  };

  // Starts listening on an ephemeral port of 127.0.0.1; throws std::runtime_error on failure.
  HttpServer();
  // Stops listening, cuts short any waiting answer and joins every thread.
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Serves `page` at `path` (which starts with "/"), replacing what was there. A path without a
  // page is answered with 404. Safe to call while the server runs.
  void Add(const std::string& path, Page page);
  void Add(const std::string& path, std::string html) { Add(path, Page{std::move(html)}); }

  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Url(const std::string& path) const;
  // How many requests have asked for `path` so far.
  int RequestCount(const std::string& path) const;

 private:
  void AcceptLoop();
  void Answer(int connection);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_changed_;
  bool stopping_ = false;
  std::map<std::string, Page> pages_;
  std::map<std::string, int> request_counts_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace pelterra::testing
