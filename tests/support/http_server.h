// A small HTTP/1.1 server for tests: serves pages from a handler on 127.0.0.1 at an
// ephemeral port, from a thread of its own, and records the request targets it received.
// It also answers requests made through it as a proxy (absolute-form targets).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pelterra::test_support {

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  // Further header lines, each ending in "\r\n" (a Set-Cookie, say).
  std::string headers = {};
  // A Content-Length larger than the body: the connection closes before the whole of it came.
  std::size_t declared_length = 0;
  // The body stops for `stall` after its first `stall_after` bytes, as a slow site's does.
  std::size_t stall_after = 0;
  std::chrono::milliseconds stall = {};
};

// A port of 127.0.0.1 on which nothing listens: a connection to it is refused.
int ClosedLocalPort();

class HttpServer {
 public:
  // `handler` receives the request target as sent: "/path?query", or "http://host/path"
  // when the request came through the server as a proxy. It runs on the server's threads,
  // one for each connection, so it must be safe to call from several at once.
  using Handler = std::function<HttpResponse(const std::string& target)>;
  explicit HttpServer(Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string origin() const;
  std::vector<std::string> targets() const;

 private:
  void Serve();
  void Answer(int client);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::thread thread_;
  std::vector<std::thread> workers_;  // used by the server's thread only
};

}  // namespace pelterra::test_support
