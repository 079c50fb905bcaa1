#include "app/report_command.h"

#include "app/browser.h"
#include "app/campaign_tracker.h"
#include "app/main_window_handlers.h"
#include "app/shared_state.h"
#include "app/site_list.h"
#include "base/translation.h"

namespace pelterra::app {
namespace {

// Start-up shows pages; without a window there is nothing to show them in.
class NoBrowser : public Browser {
 public:
  void Navigate(const std::string&) override {}
  void Stop() override {}
};

}  // namespace

int WriteReportCommand(const Places& places, const std::filesystem::path& file,
                       std::ostream& errors) {
  SharedState state;
  SiteList list;
  NoBrowser browser;
  MainWindowHandlers handlers(state, list, browser, places);
  for (const UnreadableFile& unreadable : handlers.StartUp()) {
    if (unreadable.path.filename() == kHelpPageFileName) continue;  // no page is shown
    // TRANSLATORS: %1 is a file, %2 why it could not be read.
    errors << "pelterra: "
           << Compose(_("%1 could not be read (%2); the report lists what could be read."),
                      {unreadable.path.string(), unreadable.reason})
           << "\n";
  }
  CampaignTracker tracker(list, state.site_urls, places.data_folder);
  bool record_unreadable = false;
  tracker.OnProblem([&](const std::string& problem) {
    errors << "pelterra: " << problem << "\n";
    record_unreadable = true;
  });
  if (record_unreadable) return 1;
  if (const Status written = tracker.WriteReport(file); !written) {
    // TRANSLATORS: %1 is the report's file, %2 the system's reason.
    errors << "pelterra: "
           << Compose(_("the report could not be written to %1 (%2)."),
                      {file.string(), written.error().message})
           << "\n";
    return 1;
  }
  return 0;
}

}  // namespace pelterra::app
