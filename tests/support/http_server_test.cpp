/*
 * Checks the HTTP server from outside, over raw loopback sockets, so that the exact bytes of an
 * answer can be compared. Get writes a minimal request and Fetch sends it, then reads until the
 * connection ends. The tests cover page type and length, the answers to unknown or malformed
 * requests, and how fast the server stops while an answer is held back.
 */
#include "tests/support/http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pelterra::testing {
namespace {

// Sends one raw request to the server's port and returns the whole answer.
std::string Fetch(const HttpServer& server, const std::string& request) {
  const std::string url = server.Url("");
  // The port is what follows the last colon; stoi stops at the first character that is not a
  // digit.
  const int port = std::stoi(url.substr(url.rfind(':') + 1));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  ::shutdown(fd, SHUT_WR);
  // The loop below ends only when recv reports the end of the connection or an error, so the
  // server must close it for Fetch to return.
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  ::close(fd);
  return answer;
}

std::string Get(const HttpServer& server, const std::string& path) {
  return Fetch(server, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST(HttpServerTest, ServesPagesWithTheirTypeAndLength) {
  HttpServer server;
  // Far larger than the 4096-byte buffer in Fetch, so the answer has to be put together from many
  // reads.
  const std::string big(300'000, 'x');
  server.Add("/form.html", "<input name=email>");
  server.Add("/big.txt", HttpServer::Page{big, "text/plain"});

  const std::string form = Get(server, "/form.html?query=1");
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(form.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << form;
  EXPECT_NE(form.find("Content-Type: text/html; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(form.find("Content-Length: 18\r\n"), std::string::npos);
  EXPECT_EQ(form.substr(form.find("\r\n\r\n") + 4), "<input name=email>");

  const std::string text = Get(server, "/big.txt");
  EXPECT_NE(text.find("Content-Type: text/plain\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), big);
  // The request carried "?query=1", yet it is expected to count under the bare path.
  EXPECT_EQ(server.RequestCount("/form.html"), 1);
}

TEST(HttpServerTest, AnswersUnknownPathsAndBadRequestsWith404) {
  HttpServer server;
  // An unknown path, a head with no request line, and text with neither a target nor a line end.
  for (const std::string request : {"GET /none HTTP/1.1\r\n\r\n", "\r\n\r\n", "GARBAGE"}) {
    EXPECT_EQ(Fetch(server, request).rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << request;
  }
  EXPECT_EQ(server.RequestCount("/none"), 1);
}

TEST(HttpServerTest, StopsAtOnceEvenWithADelayedAnswerPending) {
  // Held in an optional so that reset() can run the destructor at a chosen moment, between the two
  // clock readings.
  std::optional<HttpServer> server(std::in_place);
  server->Add("/slow.html", HttpServer::Page{"late", "text/html", std::chrono::minutes(10)});
  std::thread client([&] { Get(*server, "/slow.html"); });
  while (server->RequestCount("/slow.html") == 0) std::this_thread::yield();
  const auto start = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Joined only after the reset, since the client stays in recv until its connection ends.
  client.join();
}

}  // namespace
}  // namespace pelterra::testing
