#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace pelterra::testing {
namespace {

constexpr std::size_t kMaxRequestHead = 64 * 1024;

bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// The path of a request's first line "GET /path?query HTTP/1.1", without the query.
std::string RequestPath(const std::string& head) {
  const std::size_t start = head.find(' ');
  if (start == std::string::npos) return {};
  const std::size_t end = head.find_first_of(" ?#\r\n", start + 1);
  return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

}  // namespace

HttpServer::HttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 64) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&HttpServer::AcceptLoop, this);
}

HttpServer::~HttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_changed_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  acceptor_.join();
  ::close(listener_);
  for (std::thread& connection : connections_) connection.join();
}

void HttpServer::Add(const std::string& path, Page page) {
  std::lock_guard lock(mutex_);
  pages_[path] = std::move(page);
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int HttpServer::RequestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = request_counts_.find(path);
  return found == request_counts_.end() ? 0 : found->second;
}

void HttpServer::AcceptLoop() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // the listener was shut down
    }
    std::lock_guard lock(mutex_);
    if (stopping_) {
      ::close(connection);
      return;
    }
    connections_.emplace_back(&HttpServer::Answer, this, connection);
  }
}

void HttpServer::Answer(int connection) {
  // One request per connection: every answer says "Connection: close".
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestHead) {
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::string path = RequestPath(head);

  std::string status = "404 Not Found";
  Page page{"not found", "text/plain; charset=utf-8"};
  {
    std::unique_lock lock(mutex_);
    ++request_counts_[path];
    const auto found = pages_.find(path);
    if (found != pages_.end()) {
      status = "200 OK";
      page = found->second;
    }
    if (page.delay.count() > 0) {
      stopping_changed_.wait_for(lock, page.delay, [this] { return stopping_; });
    }
  }
  const bool head_only = head.rfind("HEAD ", 0) == 0;
  std::string answer = "HTTP/1.1 " + status + "\r\nContent-Type: " + page.content_type +
                       "\r\nContent-Length: " + std::to_string(page.body.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
  if (!head_only) answer += page.body;
  SendAll(connection, answer);
  ::shutdown(connection, SHUT_WR);
  ::close(connection);
}

}  // namespace pelterra::testing
