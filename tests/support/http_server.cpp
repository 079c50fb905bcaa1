/*
 * Runs a loopback HTTP server for tests. The constructor opens the listening socket and starts one
 * serving thread, which accepts connections and gives each a worker thread. A worker reads the
 * request head, records the target, asks the handler for a response and sends it in one or two
 * parts. The accept, read and stall loops look at stopping_ between short waits, and the mutex
 * guards the targets that workers add and callers copy.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace pelterra::test_support {
namespace {

const char* ReasonPhrase(int status) { return status == 200 ? "OK" : "Not Found"; }

// One send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL makes a
// client that has gone away a false result here; otherwise SIGPIPE could end the whole test
// program.
bool SendAll(int client, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HttpServer::HttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port stays 0, so bind lets the system choose a free one, and getsockname then reads the
  // chosen port back into `address`.
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("test HTTP server could not listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  // Started last, because Serve polls listener_ from its first step.
  thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
  stopping_ = true;
  // Serve joins its workers before it returns, so after this join no thread uses the listener or
  // the members any more.
  thread_.join();
  close(listener_);
}

std::string HttpServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> HttpServer::targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

void HttpServer::Serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 50) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    workers_.emplace_back([this, client] {
      Answer(client);
      close(client);
    });
  }
  for (std::thread& worker : workers_) worker.join();
}

// One request per connection: the answer says "Connection: close".
void HttpServer::Answer(int client) {
  std::string request;
  char buffer[4096];
  // Only what came since the last look is searched: a request line may be many megabytes long.
  std::size_t searched = 0;
  while (request.find("\r\n\r\n", searched) == std::string::npos) {
    // Steps back three bytes, since the blank line may be split between two reads. With 100 bytes
    // ending in "\r\n\r", the next search starts at 97 and finds the whole mark once "\n" has
    // come.
    searched = request.size() < 3 ? 0 : request.size() - 3;
    pollfd waiting{client, POLLIN, 0};
    if (stopping_ || poll(&waiting, 1, 100) < 0) return;
    if (!(waiting.revents & POLLIN)) continue;
    const ssize_t received = recv(client, buffer, sizeof buffer, 0);
    if (received <= 0) return;
    request.append(buffer, static_cast<std::size_t>(received));
  }
  // For "GET /a?b=1 HTTP/1.1" the start is 4 and the end 10, which gives "/a?b=1". Without a
  // space, npos + 1 wraps to 0 and the whole head becomes the target.
  const std::size_t target_start = request.find(' ') + 1;
  const std::size_t target_end = request.find(' ', target_start);
  const std::string target = request.substr(target_start, target_end - target_start);
  {
    // Recorded before the handler runs, so a test can see the request while its answer is pending.
    // The lock ends with this block, so a slow handler does not hold up targets().
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
  }
  const HttpResponse response = handler_(target);
  // A body of 5 bytes with a declared length of 100 announces 100; with the default of 0 it
  // announces 5.
  const std::size_t length = std::max(response.body.size(), response.declared_length);
  const std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " +
                           ReasonPhrase(response.status) +
                           "\r\nContent-Type: " + response.content_type +
                           "\r\nContent-Length: " + std::to_string(length) +
                           "\r\nConnection: close\r\n" + response.headers + "\r\n";
  // The limit keeps both substr calls within the body.
  const std::size_t first = std::min(response.stall_after, response.body.size());
  if (!SendAll(client, head + response.body.substr(0, first))) return;
  const auto rest_at = std::chrono::steady_clock::now() + response.stall;
  // Sleeps in short slices so that the destructor does not have to wait out a long stall.
  while (!stopping_ && std::chrono::steady_clock::now() < rest_at) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  SendAll(client, response.body.substr(first));
}

int ClosedLocalPort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(probe, reinterpret_cast<sockaddr*>(&address), length);
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

}  // namespace pelterra::test_support
