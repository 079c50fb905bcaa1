// The fill run end to end in a real WebKitGTK view, from the load-finished event to the last value
// written and the last field marked, side by side with a single script that applies the same rules
// in one pass inside the page. Needs a display (run it under Xvfb). Prints one line per page size.
#include <gio/gio.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glibmm/main.h>

#include "browser/web_browser.h"
#include "autofill/json_text.h"
#include "autofill/page_fill.h"
#include "bench/page_mix.h"
#include "tests/support/browser_page_harness.h"
#include "tests/support/gtk_test_support.h"

GResource* pelterra_bench_get_resource();

namespace pelterra::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundsPerMethod = 11;

std::string SinglePassScript() {
  GBytes* bytes =
      g_resource_lookup_data(pelterra_bench_get_resource(), "/org/pelterra/bench/single_pass.js",
                             G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string text(data, size);
  g_bytes_unref(bytes);
  return text;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

class Bench {
 public:
  explicit Bench(test_support::BrowserPageHarness& page) : browser_(page.browser()) {
    browser_.signal_document_complete().connect([this] { DocumentComplete(); });
  }

  // Loads the page at `url` and times one fill by `method`; returns milliseconds and the fields
  // written.
  std::pair<double, std::size_t> TimeOne(const std::string& url, bool pelterra) {
    pelterra_ = pelterra;
    finished_ = false;
    // The loop blocks until the browser answers, so no polling delay enters the figures.
    sigc::connection give_up = Glib::signal_timeout().connect_seconds(
        [this] {
          loop_->quit();
          return false;
        },
        300);
    browser_.Navigate(url);
    loop_->run();
    give_up.disconnect();
    if (!finished_) std::fprintf(stderr, "timed out: %s\n", url.c_str());
    return {std::chrono::duration<double, std::milli>(end_ - start_).count(), written_};
  }

  // How many fields of the page on screen carry the autofilled mark.
  std::size_t MarkedFields() {
    std::optional<std::string> count;
    bool answered = false;
    browser_.CallScript("return String(document.querySelectorAll(':autofill').length)", {},
                        [&](std::optional<std::string> result) {
                          count = std::move(result);
                          answered = true;
                          loop_->quit();
                        });
    if (!answered) loop_->run();
    return count ? std::stoull(*count) : 0;
  }

 private:
  void DocumentComplete() {
    start_ = Clock::now();
    if (pelterra_) {
      autofill::FillPage(
          [this](const char* name, GVariant* parameters, std::function<void(GVariant*)> done) {
            browser_.SendToPage(name, parameters, std::move(done));
          },
          item_,
          [this](const autofill::FillReply& reply) {
            if (reply.problem != autofill::PageProblem::kNone) {
              std::fprintf(stderr, "the fill did not run: %s\n", reply.message.c_str());
            }
            Finish(reply.changed);
          });
    } else {
      browser_.CallScript(single_pass_, {{"values", values_json_}},
                          [this](std::optional<std::string> written) {
                            Finish(written ? std::stoull(*written) : 0);
                          });
    }
  }

  void Finish(std::size_t written) {
    end_ = Clock::now();
    written_ = written;
    finished_ = true;
    loop_->quit();
  }

  Glib::RefPtr<Glib::MainLoop> loop_ = Glib::MainLoop::create();
  browser::WebBrowser& browser_;
  const items::InfoItem item_ = SampleItem();
  const std::string values_json_ =
      autofill::JsonStringArray(std::vector<std::string>(item_.fields.begin(), item_.fields.end()));
  const std::string single_pass_ = SinglePassScript();
  bool pelterra_ = true;
  bool finished_ = false;
  std::size_t written_ = 0;
  Clock::time_point start_;
  Clock::time_point end_;
};

int Run() {
  // The program's browser, whose fill runs in its web process extension.
  test_support::BrowserPageHarness page;
  const std::vector<std::size_t> sizes = {1'000, 32'768, 100'000};
  for (std::size_t size : sizes)
    page.AddPage("/page-" + std::to_string(size) + ".html", PageMixHtml(size));
  Bench bench(page);
  int load = 0;
  for (std::size_t size : sizes) {
    const std::string url = page.Url("/page-" + std::to_string(size) + ".html?load=");
    std::vector<double> pelterra;
    std::vector<double> single_pass;
    bench.TimeOne(url + std::to_string(++load), true);  // warms both paths up
    if (bench.MarkedFields() == 0) {
      std::fprintf(stderr, "no field marked on %zu elements: is the web extension built?\n", size);
    }
    bench.TimeOne(url + std::to_string(++load), false);
    for (int round = 0; round < kRoundsPerMethod; ++round) {
      // Alternates which goes first, so neither always follows the other.
      for (bool first : {round % 2 == 0, round % 2 != 0}) {
        const auto [ms, written] = bench.TimeOne(url + std::to_string(++load), first);
        (first ? pelterra : single_pass).push_back(ms);
        if (written == 0) std::fprintf(stderr, "no value written on %zu elements\n", size);
      }
    }
    const double x = Median(pelterra);
    const double y = Median(single_pass);
    std::printf("fill %zu elements: pelterra %.1f ms, single-pass script %.1f ms, ratio %.2f\n",
                size, x, y, x / y);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace
}  // namespace pelterra::bench

int main() { return pelterra::bench::Run(); }
