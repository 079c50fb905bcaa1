// Check Sites against servers of the test on 127.0.0.1: every outcome, from a real libsoup
// session run by the GLib main loop.
#include "campaign/site_check.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include <atomic>
#include <chrono>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include <glib.h>

#include "tests/support/http_server.h"
#include "tests/support/https_server.h"

namespace pelterra::campaign {
namespace {

using test_support::HttpResponse;

// A port of 127.0.0.1 that takes connections and never answers: nothing accepts them.
class SilentServer {
 public:
  SilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), length);
    listen(fd_, 16);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Runs the default main context until `done` holds, for at most `limit`.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

TEST(SiteCheckTest, EveryOutcomeFromRealServers) {
  std::atomic<int> port{0};  // the server's own, known once it listens
  test_support::HttpServer server([&port](const std::string& target) -> HttpResponse {
    if (target == "/gone") return {404, "text/html", "gone"};
    if (target == "/gone-for-good") return {410, "text/html", "gone"};
    if (target == "/broken") return {500, "text/html", "broken"};
    if (target == "/moved") return {302, "text/html", "", "Location: /moved-here\r\n"};
    if (target == "/moved-away") {
      return {302, "text/html", "",
              "Location: http://localhost:" + std::to_string(port.load()) + "/new-home\r\n"};
    }
    return {200, "text/html", "<p>here</p>"};
  });
  port = server.port();
  SilentServer silent;
  test_support::HttpsServer self_signed("/CN=127.0.0.1/O=Self-signed");
  const std::string origin = server.origin();
  const std::map<std::string, std::pair<CheckOutcome, std::string>> expected = {
      {origin + "/", {CheckOutcome::kReachable, "200"}},
      {origin + "/moved", {CheckOutcome::kReachable, "200"}},  // within the same site
      {origin + "/moved-away",
       {CheckOutcome::kMoved, "http://localhost:" + std::to_string(server.port()) + "/new-home"}},
      {origin + "/gone", {CheckOutcome::kGone, "404"}},
      {origin + "/gone-for-good", {CheckOutcome::kGone, "410"}},
      {origin + "/broken", {CheckOutcome::kServerError, "500"}},
      {"http://127.0.0.1:" + std::to_string(test_support::ClosedLocalPort()) + "/",
       {CheckOutcome::kUnreachable, "connection refused"}},
      {"http://127.0.0.1:" + std::to_string(silent.port()) + "/",
       {CheckOutcome::kUnreachable, "no answer in time"}},
      {"javascript:alert(1)", {CheckOutcome::kUnreachable, "not a web address"}},
      // There, and not dead: the browser asks the user about its certificate.
      {self_signed.origin() + "/", {CheckOutcome::kCertificateNotTrusted, ""}},
  };
  std::vector<std::string> addresses;
  for (const auto& [address, outcome] : expected) addresses.push_back(address);

  std::map<std::string, CheckResult> results;
  bool finished = false;
  SiteChecker checker(
      addresses, {std::chrono::seconds(2), 3},
      [&](const CheckResult& result) { results[result.address] = result; },
      [&](CheckEnd end) {
        EXPECT_EQ(end, CheckEnd::kAllChecked);
        finished = true;
      });
  checker.Start();
  ASSERT_TRUE(RunUntil([&] { return finished; }, std::chrono::seconds(30)));

  EXPECT_EQ(checker.done(), addresses.size());
  for (const auto& [address, outcome] : expected) {
    ASSERT_TRUE(results.contains(address)) << address;
    EXPECT_EQ(results[address].outcome, outcome.first) << address;
    EXPECT_EQ(results[address].detail, outcome.second) << address;
  }
}

TEST(SiteCheckTest, StopGivesUpWhatRunsAndWhatWaits) {
  SilentServer silent;
  std::vector<std::string> addresses;
  for (int i = 0; i < 50; ++i) {
    addresses.push_back("http://127.0.0.1:" + std::to_string(silent.port()) + "/" +
                        std::to_string(i));
  }
  int checked = 0;
  std::optional<CheckEnd> stopped;
  SiteChecker checker(
      addresses, {std::chrono::seconds(30), 5}, [&](const CheckResult&) { ++checked; },
      [&](CheckEnd end) { stopped = end; });
  checker.Start();
  RunUntil([] { return false; }, std::chrono::seconds(0));
  g_usleep(200 * 1000);
  checker.Stop();
  EXPECT_EQ(stopped, CheckEnd::kStopped);
  EXPECT_FALSE(checker.running());
  RunUntil([] { return false; }, std::chrono::seconds(1));
  EXPECT_EQ(checked, 0);
}

// The part of the offline test that runs in a network namespace of its own, which has nothing but
// the loopback interface: no route leads anywhere and no name server answers.
constexpr char kOfflineChild[] = "PELTERRA_SITE_CHECK_OFFLINE";

void CheckWithoutANetwork() {
  test_support::HttpServer server(
      [](const std::string&) { return HttpResponse{200, "text/html", "<p>here</p>"}; });
  // The directories beyond this computer are not found dead: the run ends at once, marking none.
  std::vector<CheckResult> results;
  std::optional<CheckEnd> end;
  SiteChecker checker(
      {server.origin() + "/", "http://directory.example/submit", "https://www.refer-it.com/"},
      {std::chrono::seconds(5), 20}, [&](const CheckResult& result) { results.push_back(result); },
      [&](CheckEnd how) { end = how; });
  checker.Start();
  ASSERT_TRUE(RunUntil([&] { return end.has_value(); }, std::chrono::seconds(30)));
  EXPECT_EQ(end, CheckEnd::kOffline);
  EXPECT_TRUE(results.empty()) << results.front().address;

  // Sites of this computer need no network.
  end.reset();
  SiteChecker local({server.origin() + "/"}, {std::chrono::seconds(5), 20},
                    [&](const CheckResult& result) { results.push_back(result); },
                    [&](CheckEnd how) { end = how; });
  local.Start();
  ASSERT_TRUE(RunUntil([&] { return end.has_value(); }, std::chrono::seconds(30)));
  EXPECT_EQ(end, CheckEnd::kAllChecked);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].outcome, CheckOutcome::kReachable);
}

// Brings up the loopback interface of the namespace, for the test's own server.
bool LoopbackUp() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  close(fd);
  return up;
}

TEST(SiteCheckTest, WithoutANetworkNothingIsFoundDead) {
  if (std::getenv(kOfflineChild) != nullptr) {
    CheckWithoutANetwork();
    return;
  }
  // The network monitor reads the namespace it starts in: the check runs in a new process there.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWNET) != 0 || !LoopbackUp()) _exit(77);
    setenv(kOfflineChild, "1", 1);
    execl("/proc/self/exe", "site_check_offline",
          "--gtest_filter=SiteCheckTest.WithoutANetworkNothingIsFoundDead", nullptr);
    _exit(78);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no network namespace may be made here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the check in the namespace failed; its output is above";
}

}  // namespace
}  // namespace pelterra::campaign
