// How long the main window waits on pages built to freeze it: one field name of 150 MB, two
// million elements, pages that load themselves again without end with a field name or an address
// of 64 MiB. The real main window with its WebKit view under Xvfb, the pages served from
// 127.0.0.1, the accessibility bus on as screen-reader users run it. A timer of the window beats
// every 5 ms; the longest gap between two beats, from the page's request until its fill has
// answered (or, for the pages that load again, for five seconds), is the longest the window
// waited. Prints one line per page; the window's limit is 100 ms. `pelterra-hostile-bench PATH`
// measures the page at PATH alone ("/long-name-again").
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include <glibmm/main.h>

#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"

namespace pelterra::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct HostilePage {
  const char* what;
  const char* path;
  const char* body;
};

constexpr HostilePage kPages[] = {
    {"one field name of 150 MB", "/long-name",
     "<input name=title><script>"
     "document.querySelector('input').name = 'x'.repeat(150 * 1024 * 1024);</script>"},
    {"a page that reloads itself", "/again",
     "<input name=title><script>addEventListener('load', () => location.reload());</script>"},
    {"one field named by 64 MiB, reloading itself", "/long-name-again",
     "<input name=title><script>document.querySelector('input').name = "
     "'x'.repeat(64 * 1024 * 1024); addEventListener('load', () => location.reload());"
     "</script>"},
    {"64 MiB in a data attribute, reloading itself", "/long-data-again",
     "<input name=title><script>document.querySelector('input').dataset.x = "
     "'x'.repeat(64 * 1024 * 1024); addEventListener('load', () => location.reload());"
     "</script>"},
    {"one field named by 64 MiB, sending its form to itself", "/long-name-sent-again",
     "<form><input name=title value=x></form><script>document.querySelector('input').name = "
     "'x'.repeat(64 * 1024 * 1024); addEventListener('load', () => "
     "setTimeout(() => document.forms[0].submit(), 100));</script>"},
    {"a link to an address of 64 MiB, followed", "/long-address",
     "<script>addEventListener('load', () => setTimeout(() => location.href = "
     "'/long-address?' + 'x'.repeat(64 * 1024 * 1024), 100));</script>"},
    {"2,000,000 elements", "/many",
     "<input name=title><script>const fragment = document.createDocumentFragment();"
     "for (let i = 0; i < 2000000; ++i) fragment.appendChild(document.createElement('i'));"
     "document.body.appendChild(fragment);</script>"},
};

int Run(const char* only) {
  test_support::HttpServer server([](const std::string& target) {
    for (const HostilePage& page : kPages) {
      if (target == page.path || target.starts_with(std::string(page.path) + "?")) {
        return test_support::HttpResponse{200, "text/html",
                                          std::string("<body>") + page.body + "</body>"};
      }
    }
    return test_support::HttpResponse{404, "text/plain", "not found"};
  });
  for (const HostilePage& page : kPages) {
    if (only != nullptr && std::string(page.path) != only) continue;
    // A window of its own for each page: what the page before left its web process busy with
    // does not count against this one.
    test_support::MainWindowHarness harness;
    harness.state.active_item[items::Field::kTitle] = "Sunny Garden";
    harness.StartUp("");
    test_support::RunUntil([&] { return harness.completed > 0; });
    // The fill of this page has answered when the notice bar tells its end, or the page filled.
    harness.window().notices().Hide("fill");
    const Clock::time_point start = Clock::now();
    Clock::time_point last_beat = Clock::now();
    Clock::duration longest{};
    sigc::connection beat = Glib::signal_timeout().connect(
        [&] {
          const Clock::time_point now = Clock::now();
          longest = std::max(longest, now - last_beat);
          last_beat = now;
          return true;
        },
        5);
    harness.browser().Navigate(server.origin() + page.path);
    // Pages that load again and again are watched for a while; the others until their fill
    // has answered.
    const bool watched = std::string(page.path) != "/long-name" && std::string(page.path) != "/many";
    test_support::RunUntil(
        [&] {
          if (watched) return Clock::now() - start > std::chrono::seconds(5);
          return !harness.window().NoticeText().empty();
        },
        std::chrono::minutes(3));
    const double answered = std::chrono::duration<double>(Clock::now() - start).count();
    beat.disconnect();
    const double longest_ms = std::chrono::duration<double, std::milli>(longest).count();
    std::printf(
        "hostile page, %s: the window waited at most %.1f ms (limit 100 ms); %s after %.1f s\n",
        page.what, longest_ms, watched ? "watched" : "the fill answered", answered);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace pelterra::bench

int main(int argc, char* argv[]) { return pelterra::bench::Run(argc > 1 ? argv[1] : nullptr); }
