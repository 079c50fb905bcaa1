// The site list at scale: the real main window, with 10, 100,000 and 1,000,000 added links,
// driven through the X server as a user would (xdotool moves the real pointer and types the real
// keys). Each size runs in a process of its own, so that its memory is its own. Prints one line
// per size: how long start-up took to read and list the sites, and when after the program
// started the window appeared; when a click on an entry was answered (the entry's page
// requested), and that time less the time with 10 links; how long "Next" and End (then a click
// on the last entry) took to open their entries; how long a closing of Add Links took until the
// rebuilt list answered a click; the longest time the window did not answer in its first three
// seconds; the resident memory, that memory less the memory with 10 links per added link, and
// the memory after the rebuild. A last line runs 1,000,000 links again with a campaign record that
// holds a state for every link, and prints the memory that the states add per entry. Needs a
// display (run it under Xvfb).
// Usage: pelterra-list-bench [--links N --folder DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glibmm/main.h>
#include <glibmm/spawn.h>

#include "app/main_window.h"
#include "app/site_list_view.h"
#include "campaign/campaign_record.h"
#include "sites/add_links_dialog.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/program_files.h"
#include "tests/support/temp_folder.h"

namespace pelterra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStarted = Clock::now();
constexpr int kSizes[] = {10, 100000, 1000000};

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The added link at `position` of the file: addresses of the usual length, all different, none
// inside another, reached through the benchmark's own server as a proxy.
std::string Link(int position) {
  char link[80];
  std::snprintf(link, sizeof link, "http://www.directory-site-%07d.example/submit/listing.php",
                position);
  return link;
}

long ResidentKibibytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

// Sends the real pointer or keyboard through xdotool, without waiting for it, so that the
// window's own main loop has to answer.
void Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Glib::spawn_async("", argv, Glib::SPAWN_SEARCH_PATH);
}

void ClickOnScreen(Gtk::Widget& widget, int x, int y) {
  int left = 0, top = 0, at_x = 0, at_y = 0;
  widget.get_toplevel()->get_window()->get_origin(left, top);
  widget.translate_coordinates(*widget.get_toplevel(), x, y, at_x, at_y);
  Xdotool({"mousemove", "--sync", std::to_string(left + at_x), std::to_string(top + at_y), "click",
           "1"});
}

void ClickMiddle(Gtk::Widget& widget) {
  ClickOnScreen(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2);
}

void ClickRow(app::SiteRows& rows, int position) {
  const Gdk::Rectangle area = rows.RowArea(position);
  ClickOnScreen(rows, 20, area.get_y() + area.get_height() / 2);
}

// Clicks where the entry will be once the list is rebuilt, which starts again from its top.
void ClickRowOfRebuiltList(app::SiteRows& rows, int position) {
  const int row_height = rows.RowArea(1).get_y() - rows.RowArea(0).get_y();
  ClickOnScreen(rows, 20, position * row_height + row_height / 2);
}

// One size, in this process: prints "key=value" pairs for the parent to read.
int RunOneSize(int links, const fs::path& folder) {
  test_support::MainWindowHarness harness(folder);
  test_support::HttpServer proxy([](const std::string& target) {
    return test_support::HttpResponse{200, "text/html", "<html><body>" + target + "</body></html>"};
  });
  app::MainWindow& form = harness.MakeWindow();
  form.web_browser().UseHttpProxy(proxy.origin());
  const auto requested = [&](const std::string& address) {
    const auto targets = proxy.targets();
    return std::find(targets.begin(), targets.end(), address) != targets.end();
  };
  const auto wait = [](const std::function<bool()>& done, const char* what) {
    if (!test_support::RunUntil(done, std::chrono::seconds(120))) {
      std::fprintf(stderr, "%s: not within two minutes\n", what);
      std::exit(1);
    }
  };

  // The longest time the main loop went without running a 10 ms timer, from the window's first
  // appearance on.
  Clock::time_point shown_at{};
  Clock::time_point last_tick{};
  double longest_stall = 0;
  sigc::connection ticker;
  form.signal_map_event().connect(
      [&](GdkEventAny*) {
        shown_at = last_tick = Clock::now();
        ticker = Glib::signal_timeout().connect(
            [&] {
              longest_stall = std::max(longest_stall, SecondsSince(last_tick));
              last_tick = Clock::now();
              return true;
            },
            10);
        return false;
      },
      false);

  const Clock::time_point load_start = Clock::now();
  form.StartUp();
  const double load = SecondsSince(load_start);
  form.show();
  wait([&] { return shown_at != Clock::time_point{}; }, "the window to appear");
  const double shown = std::chrono::duration<double>(shown_at - kStarted).count();

  auto* rows = dynamic_cast<app::SiteRows*>(test_support::FindByAccessibleName(form, "Sites"));
  auto* next = test_support::FindByAccessibleName(form, "Next");
  auto* add_links = test_support::FindByAccessibleName(form, "Add Links");
  wait([&] { return rows->get_allocated_height() > 100; }, "the list to take its size");

  // A click on an entry as soon as the window is there.
  ClickRow(*rows, 10);
  wait([&] { return requested(Link(0)); }, "a click on the first link to open it");
  const double click = SecondsSince(kStarted);

  Clock::time_point step = Clock::now();
  ClickMiddle(*next);
  wait([&] { return requested(Link(1)); }, "\"Next\" to open the second link");
  const double next_seconds = SecondsSince(step);

  // The focus back in the list (a click on the entry already selected opens nothing), then End.
  ClickRow(*rows, 11);
  wait([&] { return rows->has_focus(); }, "the list to take the focus");
  step = Clock::now();
  Xdotool({"key", "End"});
  wait([&] { return form.site_list().Selected() == form.site_list().Count() - 1; },
       "End to select the last entry");
  ClickRow(*rows, form.site_list().Count() - 1);
  wait([&] { return requested(Link(links - 1)); }, "the last link to open");
  const double end_seconds = SecondsSince(step);

  // Keep watching the window for a while after it appeared.
  wait([&] { return SecondsSince(shown_at) > 3; }, "three seconds");
  const double stall = longest_stall;
  const long resident = ResidentKibibytes();

  // Add Links, closed with Cancel, then a click on an entry not opened before.
  double rebuild = 0;
  sigc::connection watch = Glib::signal_timeout().connect(
      [&] {
        for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
          auto* dialog = dynamic_cast<sites::AddLinksDialog*>(window);
          if (!dialog || !dialog->get_mapped() ||
              dialog->cancel_button().get_allocated_height() < 2) {
            continue;
          }
          step = Clock::now();
          ClickMiddle(dialog->cancel_button());
          ClickRowOfRebuiltList(*rows, 12);
          return false;
        }
        return true;
      },
      20);
  ClickMiddle(*add_links);
  wait([&] { return requested(Link(2)); }, "the rebuilt list to open the third link");
  rebuild = SecondsSince(step);
  watch.disconnect();
  const long resident_after_rebuild = ResidentKibibytes();
  ticker.disconnect();

  std::printf(
      "load=%.3f shown=%.3f click=%.3f next=%.3f end=%.3f rebuild=%.3f stall=%.3f rss=%ld "
      "rss_rebuilt=%ld\n",
      load, shown, click, next_seconds, end_seconds, rebuild, stall, resident,
      resident_after_rebuild);
  return 0;
}

fs::path MakeProgramFolder(const test_support::TempFolder& temp, int links, bool with_record) {
  test_support::CopyProgramFiles(PELTERRA_PROGRAM_DIR, temp.path());
  fs::create_directory(temp.path() / "Info");
  std::ofstream out(temp.path() / "addedlinks.txt", std::ios::binary);
  for (int i = 0; i < links; ++i) out << Link(i) << "\r\n";
  if (with_record) {
    // A state for every link, of each kind in turn.
    campaign::CampaignRecord record(temp.path());
    const campaign::SiteState states[] = {campaign::SiteState::kSubmitted,
                                          campaign::SiteState::kSkipped,
                                          campaign::SiteState::kOpened};
    for (int state = 0; state < 3; ++state) {
      std::vector<std::string> addresses;
      for (int i = state; i < links; i += 3) addresses.push_back(Link(i));
      if (!record.Mark(addresses, states[state], std::time(nullptr))) {
        std::fprintf(stderr, "the campaign record could not be written\n");
        std::exit(1);
      }
    }
  }
  return temp.path();
}

std::map<std::string, double> RunChild(const char* self, int links, bool with_record = false) {
  test_support::TempFolder temp;
  const fs::path folder = MakeProgramFolder(temp, links, with_record);
  const std::string command = std::string(self) + " --links " + std::to_string(links) +
                              " --folder '" + folder.string() + "'";
  std::map<std::string, double> figures;
  FILE* child = popen(command.c_str(), "r");
  char line[512];
  while (child && std::fgets(line, sizeof line, child)) {
    std::istringstream pairs(line);
    std::string pair;
    while (pairs >> pair) {
      const auto equals = pair.find('=');
      if (equals != std::string::npos) {
        figures[pair.substr(0, equals)] = std::strtod(pair.c_str() + equals + 1, nullptr);
      }
    }
  }
  if (!child || pclose(child) != 0 || figures.empty()) {
    std::fprintf(stderr, "the run with %d links failed\n", links);
    std::exit(1);
  }
  return figures;
}

int RunAllSizes(const char* self) {
  std::printf("%9s %7s %8s %8s %8s %8s %8s %9s %8s %10s %11s %10s\n", "links", "load_s", "shown_s",
              "click_s", "late_s", "next_s", "end_s", "rebuild_s", "stall_s", "rss_MiB",
              "B_per_link", "rebuilt_MiB");
  std::map<std::string, double> baseline;
  std::map<std::string, double> largest;
  for (const int links : kSizes) {
    const auto f = RunChild(self, links);
    if (links == kSizes[0]) baseline = f;
    largest = f;
    const double per_link =
        links == kSizes[0] ? 0 : (f.at("rss") - baseline.at("rss")) * 1024.0 / (links - kSizes[0]);
    std::printf("%9d %7.3f %8.3f %8.3f %8.3f %8.3f %8.3f %9.3f %8.3f %10.1f %11.0f %10.1f\n", links,
                f.at("load"), f.at("shown"), f.at("click"), f.at("click") - baseline.at("click"),
                f.at("next"), f.at("end"), f.at("rebuild"), f.at("stall"), f.at("rss") / 1024.0,
                per_link, f.at("rss_rebuilt") / 1024.0);
    std::fflush(stdout);
  }
  // The largest size again, with a state recorded for every link.
  const int links = kSizes[std::size(kSizes) - 1];
  const auto f = RunChild(self, links, /*with_record=*/true);
  std::printf(
      "%d links, each with a state in the campaign record: click answered %.3f s later than with "
      "10 links (limit 2 s), next %.3f s, end %.3f s, rebuild %.3f s, stall %.3f s, RSS %.1f MiB, "
      "the states %.0f bytes per entry (limit 50)\n",
      links, f.at("click") - baseline.at("click"), f.at("next"), f.at("end"), f.at("rebuild"),
      f.at("stall"), f.at("rss") / 1024.0, (f.at("rss") - largest.at("rss")) * 1024.0 / links);
  return 0;
}

}  // namespace
}  // namespace pelterra::bench

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--links" && std::string(argv[3]) == "--folder") {
    return pelterra::bench::RunOneSize(std::atoi(argv[2]), argv[4]);
  }
  return pelterra::bench::RunAllSizes(argv[0]);
}
