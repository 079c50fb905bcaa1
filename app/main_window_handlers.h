// MainWindow's start-up and site navigation, apart from the widgets that show them.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/browser.h"
#include "app/entry_catalogue.h"
#include "app/places.h"
#include "app/shared_state.h"
#include "app/site_list.h"
#include "base/result.h"
#include "text/shared_lines.h"

namespace pelterra::app {

inline constexpr char kHelpPageFileName[] = "pelterrahelp.html";

// The help page in the user's language: help/LANGUAGE/pelterrahelp.html in `program_folder` where
// the program ships a translation of it, else the English page beside the program.
std::filesystem::path HelpPagePath(const std::filesystem::path& program_folder);

// A data file that start-up could not read, and why, in the user's words.
struct UnreadableFile {
  std::filesystem::path path;
  std::string reason;

  bool operator==(const UnreadableFile&) const = default;
};

class MainWindowHandlers {
 public:
  // Installs OnSiteSelected as the list's selection handler.
  MainWindowHandlers(SharedState& state, SiteList& list, Browser& browser, Places places);

  // Start-up: shows the help page, lists the sites, selects the first entry and loads the
  // site directory and the added links. Returns the files that could not be read, so that the
  // window can tell the user; start-up goes on without them. An installed program's added-links
  // file that does not exist yet holds no links; a portable program folder always has one.
  std::vector<UnreadableFile> StartUp();

  // Shows the local help page from the program's folder (start-up, and F1 in the browser). A
  // help page that is there but no regular file (a named pipe, a device) is not opened: the
  // error says so. One that is missing is opened, and the browser says it is missing.
  Status ShowHelpPage();

  // The selected entry changed.
  void OnSiteSelected();
  // "Next": selects the entry after the one selected last. On the last entry, or past the
  // end of a list that was rebuilt shorter, nothing happens.
  void OnNextClicked();
  // Rebuilds the list after the added links changed: built-in entries, then the added
  // links, which are appended to the site table once more. Leaves no entry selected and
  // current_index as it was. An error when the added links could not be read.
  Status RebuildSiteList();

  // Looks up the selected entry and sends the browser a Stop and a Navigate to its address. An
  // entry whose only address cannot be opened (a script line) navigates to nothing, and the
  // handler set by OnSiteRefused hears of it.
  void OpenSelectedSite();
  using SiteRefusedHandler = std::function<void(std::string_view label, std::string_view address)>;
  void OnSiteRefused(SiteRefusedHandler handler) { site_refused_ = std::move(handler); }
  // Hears of each entry that the list opens (or tries to), by its position, before its load.
  void OnSiteOpened(std::function<void(int position)> handler) {
    site_opened_ = std::move(handler);
  }

  // What each entry of the list opens, kept up to date with the list.
  EntryCatalogue& catalogue() { return catalogue_; }
  // Appends each added link to the list and to the site table. An error when the file could
  // not be read; nothing is appended then.
  Status LoadAddedLinks();

 private:
  SharedState& state_;
  SiteList& list_;
  Browser& browser_;
  Places places_;
  // The added links as read last: the list and the table share their text.
  std::shared_ptr<text::SharedLines> added_links_;
  EntryCatalogue catalogue_;
  SiteRefusedHandler site_refused_;
  std::function<void(int)> site_opened_;
};

}  // namespace pelterra::app
