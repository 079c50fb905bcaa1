// Check Sites at scale: 1,000 addresses of a server on 127.0.0.1 that answers each request after
// 200 ms, checked with the program's own limits (20 at a time). Prints how long the whole check
// took, the memory it added at its peak, and how long after a Stop (given halfway through a second
// check) its connections were all closed. The limits: 15 s, 50 MB and 1 s. The server runs in a
// process of its own, so that its threads' memory is not counted.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "campaign/site_check.h"
#include "tests/support/http_server.h"

namespace pelterra::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAddresses = 1000;
constexpr auto kAnswerDelay = std::chrono::milliseconds(200);

long StatusKibibytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
  }
  return -1;
}

// The sockets this process holds open.
int OpenSockets() {
  int sockets = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind("socket:", 0) == 0) ++sockets;
  }
  return sockets;
}

// Starts the slow server in a child process; returns its port. It ends when `keep_alive` closes.
int StartServer(int& keep_alive, pid_t& child) {
  int port_pipe[2], life_pipe[2];
  if (pipe(port_pipe) != 0 || pipe(life_pipe) != 0) return -1;
  child = fork();
  if (child == 0) {
    close(port_pipe[0]);
    close(life_pipe[1]);
    test_support::HttpServer server([](const std::string& target) {
      std::this_thread::sleep_for(kAnswerDelay);
      return test_support::HttpResponse{200, "text/html", "<title>" + target + "</title>"};
    });
    const int port = server.port();
    if (write(port_pipe[1], &port, sizeof port) != sizeof port) _exit(1);
    char byte;
    while (read(life_pipe[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(port_pipe[1]);
  close(life_pipe[0]);
  keep_alive = life_pipe[1];
  int port = -1;
  if (read(port_pipe[0], &port, sizeof port) != sizeof port) return -1;
  close(port_pipe[0]);
  return port;
}

void RunUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

int Run() {
  int keep_alive = -1;
  pid_t child = 0;
  const int port = StartServer(keep_alive, child);
  if (port < 0) {
    std::fprintf(stderr, "the server did not start\n");
    return 1;
  }
  std::vector<std::string> addresses;
  for (int i = 0; i < kAddresses; ++i) {
    addresses.push_back("http://127.0.0.1:" + std::to_string(port) + "/directory-" +
                        std::to_string(i) + "/submit.php");
  }
  const int sockets_before = OpenSockets();

  // The whole check, with its peak memory beyond what the process held before.
  const long resident_before = StatusKibibytes("VmRSS:");
  long peak = resident_before;
  std::size_t reachable = 0;
  bool finished = false;
  campaign::SiteChecker whole(
      addresses, {},
      [&](const campaign::CheckResult& result) {
        if (result.outcome == campaign::CheckOutcome::kReachable) ++reachable;
        peak = std::max(peak, StatusKibibytes("VmRSS:"));
      },
      [&](campaign::CheckEnd) { finished = true; });
  const Clock::time_point start = Clock::now();
  whole.Start();
  RunUntil([&] { return finished; });
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  // A second check, stopped halfway: how long until its connections are all closed.
  finished = false;
  std::size_t checked = 0;
  campaign::SiteChecker stopped(
      addresses, {}, [&](const campaign::CheckResult&) { ++checked; },
      [&](campaign::CheckEnd) { finished = true; });
  stopped.Start();
  RunUntil([&] { return checked >= kAddresses / 2; });
  const Clock::time_point stop = Clock::now();
  stopped.Stop();
  RunUntil([&] {
    g_usleep(1000);
    return OpenSockets() <= sockets_before ||
           Clock::now() - stop > std::chrono::seconds(10);
  });
  const double stop_seconds = std::chrono::duration<double>(Clock::now() - stop).count();

  close(keep_alive);
  waitpid(child, nullptr, 0);
  std::printf(
      "Check Sites over %d addresses answered after %lld ms: %.2f s (limit 15 s), %zu reachable, "
      "%.1f MiB added at the peak (limit 50 MB); stopped halfway, connections closed %.3f s after "
      "Stop (limit 1 s)\n",
      kAddresses, static_cast<long long>(kAnswerDelay.count()), seconds, reachable,
      (peak - resident_before) / 1024.0, stop_seconds);
  return reachable == static_cast<std::size_t>(kAddresses) ? 0 : 1;
}

}  // namespace
}  // namespace pelterra::bench

int main() { return pelterra::bench::Run(); }
