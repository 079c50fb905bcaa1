/*
 * Runs the program's start-up without a window and writes the campaign report to a file the user
 * names. WriteReportCommand first has CheckReportFile judge the target, so a refused path ends the
 * command before any data is loaded. StartUp then runs over a local state and site list, and a
 * tracker opened read-only is built on that same list and the handlers' catalogue. Messages go to
 * the error stream as they arise: an unreadable data file is only mentioned, while a refused
 * target, a record problem, an unknown program or a failed write ends with status 1.
 */
#include "app/report_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "app/browser.h"
#include "app/campaign_tracker.h"
#include "app/main_window_handlers.h"
#include "app/shared_state.h"
#include "app/site_list.h"
#include "base/translation.h"
#include "campaign/campaign_record.h"
#include "items/item_folder.h"
#include "sites/added_links.h"
#include "sites/site_directory.h"

namespace pelterra::app {
namespace {

// Start-up shows pages; without a window there is nothing to show them in.
class NoBrowser : public Browser {
 public:
  void Navigate(const std::string&) override {}
  void Stop() override {}
};

}  // namespace

Status CheckReportFile(const std::filesystem::path& file, const Places& places) {
  struct stat found {};
  // lstat looks at a link itself, where stat would follow it and the next test could never see
  // one. When it fails, as for a file that does not exist yet, the type tests are skipped but the
  // comparison with the program's own files still runs.
  if (lstat(file.c_str(), &found) == 0) {
    if (S_ISLNK(found.st_mode)) {
      return Error{ErrorKind::kInvalidName,
                   _("it is a symbolic link; the report is written only to a file of its own")};
    }
    if (!S_ISREG(found.st_mode)) {
      return Error{ErrorKind::kInvalidName, _("it is no regular file")};
    }
  }
  std::error_code ignored;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, ignored);
  const std::string record = (places.data_folder / campaign::kRecordFileName).string();
  const std::array<std::filesystem::path, 7> own = {
      record,
      record + "-wal",
      record + "-shm",
      places.data_folder / sites::kAddedLinksFileName,
      places.program_folder / sites::kDirectoryFileName,
      places.program_folder / kHelpPageFileName,
      places.data_folder / items::kItemFolderName,
  };
  for (const std::filesystem::path& path : own) {
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ignored);
    // The relative path tells whether the target lies below an own path: /d/f/a seen from /d/f is
    // "a", which is inside, while /d/b is "../b", which is not. This is what covers files within
    // the item folder.
    const auto relative = target.lexically_relative(canonical);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    // equivalent also catches an own file reached under another name, such as a hard link. It
    // yields false when the target does not exist, so a new file passes it.
    if (target == canonical || inside || std::filesystem::equivalent(file, path, ignored)) {
      return Error{ErrorKind::kInvalidName, _("it is one of Pelterra's own files")};
    }
  }
  return {};
}

int WriteReportCommand(const Places& places, const std::filesystem::path& file,
                       const std::optional<std::string>& program, std::ostream& errors) {
  if (const Status allowed = CheckReportFile(file, places); !allowed) {
    // TRANSLATORS: %1 is the report's file, %2 why it may not be written.
    errors << "pelterra: "
           << Compose(_("the report is not written to %1: %2."),
                      {file.string(), allowed.error().message})
           << "\n";
    return 1;
  }
  // Declared before the handlers that are built on them, so they are destroyed after them.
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
  CampaignTracker tracker(list, handlers.catalogue(), places.data_folder, CampaignTracker::DefaultClock,
                          campaign::RecordAccess::kReadOnly);
  bool record_unreadable = false;
  tracker.OnProblem([&](const std::string& problem) {
    errors << "pelterra: " << problem << "\n";
    record_unreadable = true;
  });
  // Only problems told by now stop the command; the handler still prints later ones, but the flag
  // is not read again.
  if (record_unreadable) return 1;
  if (program) {
    const std::vector<std::string> recorded = tracker.Programs();
    const std::vector<std::string> items =
        items::ListItemNames(items::ItemFolder(places.data_folder));
    if (std::find(recorded.begin(), recorded.end(), *program) == recorded.end() &&
        std::find(items.begin(), items.end(), *program) == items.end()) {
      // TRANSLATORS: %1 is the title that --program gave.
      errors << "pelterra: "
             << Compose(_("no item is titled \"%1\", and the campaign record holds no program of "
                          "that name."),
                        {*program})
             << "\n";
      return 1;
    }
  }
  if (const Status written = tracker.WriteReport(file, program); !written) {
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
