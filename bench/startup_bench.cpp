// The program's start-up beside a bare WebKitGTK window's (bare_webkit_window.cpp): the time from
// starting the process to its first page loaded whole, and the peak memory of the process with its
// web processes by then. Both show the same first page, the program's help page in a copy of the
// program folder, which tells a server of the benchmark's on 127.0.0.1 when its load event comes.
// Each run starts with empty data and cache folders. Prints the medians of alternating runs and
// their ratios. Run it in a test session (an X display, the accessibility bus).
// Usage: pelterra-startup-bench PROGRAM_FOLDER BARE_WINDOW [RUNS]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/http_server.h"
#include "tests/support/temp_folder.h"

namespace pelterra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The resident set's peak of process `pid`, in kilobytes; 0 when it is gone.
long PeakKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

// The processes of the session `session` (the process that leads it and all it started).
std::vector<pid_t> SessionProcesses(pid_t session) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = std::stoi(name);
    if (getsid(pid) == session) found.push_back(pid);
  }
  return found;
}

struct Run {
  double seconds = 0;
  double megabytes = 0;
};

// Starts `argv` in a session of its own with fresh data and cache folders, waits until the first
// page has loaded (`loaded` counts up), measures, and ends the session.
Run Measure(const std::vector<std::string>& argv, const std::atomic<int>& loaded) {
  test_support::TempFolder home;
  const int loaded_before = loaded;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    for (const char* name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
      const fs::path folder = home.path() / name;
      fs::create_directories(folder);
      setenv(name, folder.c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  Run run;
  while (loaded == loaded_before && Clock::now() - start < std::chrono::minutes(2)) {
    usleep(1000);
  }
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  long kilobytes = 0;
  for (const pid_t pid : SessionProcesses(child)) kilobytes += PeakKilobytes(pid);
  run.megabytes = static_cast<double>(kilobytes) / 1024.0;
  kill(-child, SIGTERM);
  usleep(200 * 1000);
  kill(-child, SIGKILL);
  waitpid(child, nullptr, 0);
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

int Main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM_FOLDER BARE_WINDOW [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 3 ? std::atoi(argv[3]) : 7;
  std::atomic<int> loaded{0};
  test_support::HttpServer server([&loaded](const std::string& target) {
    if (target == "/loaded") ++loaded;
    return test_support::HttpResponse{204, "text/plain", ""};
  });
  // A portable copy of the program folder, whose help page tells the server when it has loaded.
  test_support::TempFolder folder;
  fs::copy(argv[1], folder.path(), fs::copy_options::recursive);
  fs::remove_all(folder.path() / "Info");
  fs::create_directories(folder.path() / "Info");
  std::ofstream(folder.path() / "addedlinks.txt", std::ios::trunc);
  const fs::path page = folder.path() / "pelterrahelp.html";
  std::ifstream help(page);
  std::stringstream text;
  text << help.rdbuf();
  help.close();
  std::string html = text.str();
  const std::string beacon = "<script>addEventListener('load', () => { new Image().src = '" +
                             server.origin() + "/loaded'; });</script></body>";
  const std::size_t end = html.rfind("</body>");
  html.replace(end == std::string::npos ? html.size() : end, 7, beacon);
  std::ofstream(page, std::ios::trunc) << html;

  const std::vector<std::string> program = {(folder.path() / "pelterra").string()};
  const std::vector<std::string> bare = {argv[2], "file://" + page.string()};
  Measure(program, loaded);  // the first start of each warms the disk's cache
  Measure(bare, loaded);
  std::vector<double> program_seconds, bare_seconds, program_mb, bare_mb;
  for (int i = 0; i < runs; ++i) {
    // Alternating which goes first, so that neither always follows the other.
    for (const bool first : {i % 2 == 0, i % 2 != 0}) {
      const Run run = Measure(first ? program : bare, loaded);
      (first ? program_seconds : bare_seconds).push_back(run.seconds);
      (first ? program_mb : bare_mb).push_back(run.megabytes);
    }
  }
  const double program_time = Median(program_seconds), bare_time = Median(bare_seconds);
  const double program_memory = Median(program_mb), bare_memory = Median(bare_mb);
  std::printf("start-up to the first page, median of %d: pelterra %.3f s, bare WebKitGTK window "
              "%.3f s, ratio %.2f (limit 1.05)\n",
              runs, program_time, bare_time, program_time / bare_time);
  std::printf("peak memory by then, median of %d: pelterra %.1f MB, bare WebKitGTK window %.1f "
              "MB, ratio %.2f (limit 1.15)\n",
              runs, program_memory, bare_memory, program_memory / bare_memory);
  return 0;
}

}  // namespace
}  // namespace pelterra::bench

int main(int argc, char* argv[]) { return pelterra::bench::Main(argc, argv); }
