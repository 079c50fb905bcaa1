/*
 * Drives the site list, the site table and the browser from start-up on. A selection, whether by
 * the user or through Select, runs the handler installed at construction, which records the
 * position in the shared state and opens the entry's address. "Next" counts on from that recorded
 * position, so it still works after a rebuild has left nothing selected.
 */
#include "app/main_window_handlers.h"

#include <algorithm>
#include <cctype>

#include "app/built_in_sites.h"
#include "app/site_lookup.h"
#include "base/translation.h"
#include "items/edit_mode.h"
#include "sites/added_links.h"
#include "sites/site_directory.h"
#include "text/file_io.h"

namespace pelterra::app {

MainWindowHandlers::MainWindowHandlers(SharedState& state, SiteList& list, Browser& browser,
                                       Places places)
    : state_(state),
      list_(list),
      browser_(browser),
      places_(std::move(places)),
      catalogue_(list_, state_.site_urls) {
  list_.SetSelectionHandler([this] { OnSiteSelected(); });
}

std::vector<UnreadableFile> MainWindowHandlers::StartUp() {
  std::vector<UnreadableFile> unreadable;
  if (const Status shown = ShowHelpPage(); !shown) {
    unreadable.push_back({HelpPagePath(places_.program_folder), shown.error().message});
  }
  state_.edit_mode = items::kEditModeNone;
  ListBuiltInSites(list_);
  // Must come before the site table is filled: Select runs OpenSelectedSite, which finds no
  // address yet and navigates to nothing, so the help page stays shown.
  list_.Select(0);
  if (const Status loaded = sites::LoadSiteDirectory(places_.program_folder, state_.site_urls);
      !loaded) {
    unreadable.push_back(
        {places_.program_folder / sites::kDirectoryFileName, loaded.error().message});
  }
  if (const Status loaded = LoadAddedLinks(); !loaded) {
    unreadable.push_back(
        {places_.data_folder / sites::kAddedLinksFileName, loaded.error().message});
  }
  return unreadable;
}

std::filesystem::path HelpPagePath(const std::filesystem::path& program_folder) {
  // The catalogue names its language as a web page does ("de"); English has no folder of its own.
  const std::string_view language = Translate("en");
  // The language becomes a folder name, so dots and slashes are refused: "de" gives help/de, while
  // "../x" falls back to the English page.
  const bool plain = !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (plain && language != "en") {
    const std::filesystem::path translated =
        program_folder / "help" / std::string(language) / kHelpPageFileName;
    std::error_code error;
    if (std::filesystem::exists(translated, error)) return translated;
  }
  return program_folder / kHelpPageFileName;
}

Status MainWindowHandlers::ShowHelpPage() {
  const std::filesystem::path help_page = HelpPagePath(places_.program_folder);
  std::error_code error;
  if (std::filesystem::exists(help_page, error)) {
    // The browser would wait on a named pipe for ever.
    if (Status readable = text::CheckReadableFile(help_page); !readable) return readable;
  }
  browser_.Navigate(help_page.string());
  return {};
}

void MainWindowHandlers::OnSiteSelected() {
  // With nothing selected the old index stays, and "Next" can go on from it.
  if (const auto selected = list_.Selected()) state_.current_index = *selected;
  OpenSelectedSite();
}

void MainWindowHandlers::OpenSelectedSite() {
  const std::optional<int> selected = list_.Selected();
  // With no entry selected the lookup is of the empty text: the table's first address.
  const std::string address = selected ? std::string(catalogue_.AddressOf(*selected))
                                       : ResolveSiteUrl(state_.site_urls, "");
  catalogue_.Opened(address);
  if (selected && site_opened_) site_opened_(*selected);
  browser_.Stop();
  browser_.Navigate(address);
  // An empty address alone is no refusal: at start-up the table is simply empty. Only an entry
  // with a refused address is reported.
  if (address.empty() && selected && site_refused_) {
    if (const std::string refused = catalogue_.RefusedAddressOf(*selected); !refused.empty()) {
      site_refused_(list_.Text(*selected), refused);
    }
  }
}

void MainWindowHandlers::OnNextClicked() {
  // With 11 entries and index 10, 11 >= 11 stops here; so does index 12 after a rebuild to 10
  // entries.
  if (state_.current_index + 1 >= list_.Count()) return;
  ++state_.current_index;
  list_.Select(state_.current_index);
}

Status MainWindowHandlers::RebuildSiteList() {
  // Needed besides the call in LoadAddedLinks, which returns before reaching its own when the file
  // cannot be read, though the list has changed by then.
  catalogue_.EntriesChanged();
  list_.Clear();
  ListBuiltInSites(list_);
  return LoadAddedLinks();
}

Status MainWindowHandlers::LoadAddedLinks() {
  if (const Status read = sites::ReadAddedLinks(places_.data_folder, added_links_); !read) {
    std::error_code error;
    // When the check itself fails, nothing shows that the file is missing, so the read error is
    // returned.
    const bool never_written =
        !std::filesystem::exists(places_.data_folder / sites::kAddedLinksFileName, error) && !error;
    if (places_.portable || !never_written) return read;
    // An installed program's first start: no link added yet.
    added_links_ = std::make_shared<text::SharedLines>();
  }
  list_.AppendLines(added_links_);
  catalogue_.EntriesChanged();
  // A table that is full takes no more; its earlier copies of the links still open them.
  state_.site_urls.AppendLines(added_links_);
  return {};
}

}  // namespace pelterra::app
