// How long the main window waits on pages built to freeze it: one field name of 150 MB, two
// million elements, a page that reloads itself without end. The real main window with its WebKit
// view under Xvfb, the pages served from 127.0.0.1. A timer of the window beats every 5 ms; the
// longest gap between two beats, from the page's request until its fill has answered (or, for
// the page that reloads itself, for five seconds), is the longest the window waited. Prints one
// line per page; the window's limit is 100 ms.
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
    {"2,000,000 elements", "/many",
     "<input name=title><script>const fragment = document.createDocumentFragment();"
     "for (let i = 0; i < 2000000; ++i) fragment.appendChild(document.createElement('i'));"
     "document.body.appendChild(fragment);</script>"},
    {"a page that reloads itself", "/again",
     "<input name=title><script>addEventListener('load', () => location.reload());</script>"},
};

int Run() {
  test_support::HttpServer server([](const std::string& target) {
    for (const HostilePage& page : kPages) {
      if (target == page.path) {
        return test_support::HttpResponse{200, "text/html",
                                          std::string("<body>") + page.body + "</body>"};
      }
    }
    return test_support::HttpResponse{404, "text/plain", "not found"};
  });
  test_support::MainWindowHarness harness;
  harness.state.active_item[items::Field::Title] = "Sunny Garden";
  harness.StartUp("");
  test_support::RunUntil([&] { return harness.completed > 0; });

  for (const HostilePage& page : kPages) {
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
    const bool reloads = std::string(page.path) == "/again";
    test_support::RunUntil(
        [&] {
          if (reloads) return Clock::now() - start > std::chrono::seconds(5);
          return !harness.window().NoticeText().empty();
        },
        std::chrono::minutes(3));
    const double answered = std::chrono::duration<double>(Clock::now() - start).count();
    beat.disconnect();
    const double longest_ms = std::chrono::duration<double, std::milli>(longest).count();
    std::printf(
        "hostile page, %s: the window waited at most %.1f ms (limit 100 ms); %s after %.1f s\n",
        page.what, longest_ms, reloads ? "watched" : "the fill answered", answered);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace pelterra::bench

int main() { return pelterra::bench::Run(); }
