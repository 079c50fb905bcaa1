#include "app/main_window_handlers.h"

#include "app/built_in_sites.h"
#include "app/site_lookup.h"
#include "items/edit_mode.h"
#include "sites/added_links.h"
#include "sites/site_directory.h"
#include "text/file_io.h"

namespace pelterra::app {

Form1Handlers::Form1Handlers(Module1& state, SiteList& list, Browser& browser, Places places)
    : state_(state), list_(list), browser_(browser), places_(std::move(places)) {
  list_.SetSelectionHandler([this] { List1_Click(); });
}

std::vector<UnreadableFile> Form1Handlers::Form_Load() {
  std::vector<UnreadableFile> unreadable;
  if (const Status shown = ShowHelpPage(); !shown) {
    unreadable.push_back({places_.program_folder / kHelpPageFileName, shown.error().message});
  }
  state_.EditMode = items::kEditModeNone;
  ListBuiltInSites(list_);
  list_.Select(0);
  if (const Status loaded = sites::LoadSiteDirectory(places_.program_folder, state_.SiteUrls);
      !loaded) {
    unreadable.push_back(
        {places_.program_folder / sites::kDirectoryFileName, loaded.error().message});
  }
  for (const std::string_view label : kBuiltInSiteLabels) {
    listed_sites_.Add(ResolveSiteUrl(state_.SiteUrls, label));
  }
  if (const Status loaded = LoadAddedLinks(); !loaded) {
    unreadable.push_back(
        {places_.data_folder / sites::kAddedLinksFileName, loaded.error().message});
  }
  return unreadable;
}

Status Form1Handlers::ShowHelpPage() {
  const std::filesystem::path help_page = places_.program_folder / kHelpPageFileName;
  std::error_code error;
  if (std::filesystem::exists(help_page, error)) {
    // The browser would wait on a named pipe for ever.
    if (Status readable = text::CheckReadableFile(help_page); !readable) return readable;
  }
  browser_.Navigate(help_page.string());
  return {};
}

void Form1Handlers::List1_Click() {
  if (const auto selected = list_.Selected()) state_.CurrentIndex = *selected;
  OpenSelectedSite();
}

void Form1Handlers::OpenSelectedSite() {
  const std::string_view label = list_.SelectedText();
  const std::string address = ResolveSiteUrl(state_.SiteUrls, label);
  listed_sites_.Add(address);
  browser_.Stop();
  browser_.Navigate(address);
  if (address.empty() && site_refused_) {
    if (const std::string refused = RefusedSiteUrl(state_.SiteUrls, label); !refused.empty()) {
      site_refused_(label, refused);
    }
  }
}

void Form1Handlers::Command1_Click() {
  if (state_.CurrentIndex + 1 >= list_.Count()) return;
  ++state_.CurrentIndex;
  list_.Select(state_.CurrentIndex);
}

Status Form1Handlers::RebuildSiteList() {
  list_.Clear();
  ListBuiltInSites(list_);
  return LoadAddedLinks();
}

Status Form1Handlers::LoadAddedLinks() {
  if (const Status read = sites::ReadAddedLinks(places_.data_folder, added_links_); !read) {
    std::error_code error;
    const bool never_written =
        !std::filesystem::exists(places_.data_folder / sites::kAddedLinksFileName, error) && !error;
    if (places_.portable || !never_written) return read;
    // An installed program's first start: no link added yet.
    added_links_ = std::make_shared<text::SharedLines>();
  }
  list_.AppendLines(added_links_);
  listed_sites_.SetAddedLinks(added_links_);
  // A table that is full takes no more; its earlier copies of the links still open them.
  state_.SiteUrls.AppendLines(added_links_);
  return {};
}

}  // namespace pelterra::app
