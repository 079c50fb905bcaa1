#include "app/main_window_handlers.h"

#include "app/built_in_sites.h"
#include "app/site_lookup.h"
#include "items/edit_mode.h"
#include "sites/added_links.h"
#include "sites/site_directory.h"

namespace pelterra::app {

Form1Handlers::Form1Handlers(Module1& state, SiteList& list, Browser& browser,
                             std::filesystem::path program_folder)
    : state_(state), list_(list), browser_(browser), program_folder_(std::move(program_folder)) {
  list_.SetSelectionHandler([this] { List1_Click(); });
}

std::vector<std::string> Form1Handlers::Form_Load() {
  std::vector<std::string> unreadable;
  browser_.Navigate((program_folder_ / kHelpPageFileName).string());
  state_.EditMode = items::kEditModeNone;
  ListBuiltInSites(list_);
  list_.Select(0);
  if (!sites::LoadSiteDirectory(program_folder_, state_.SiteUrls).ok()) {
    unreadable.emplace_back(sites::kDirectoryFileName);
  }
  if (!LoadAddedLinks().ok()) unreadable.emplace_back(sites::kAddedLinksFileName);
  return unreadable;
}

void Form1Handlers::List1_Click() {
  if (const auto selected = list_.Selected()) state_.CurrentIndex = *selected;
  OpenSelectedSite();
}

void Form1Handlers::OpenSelectedSite() {
  const std::string address = ResolveSiteUrl(state_.SiteUrls, list_.SelectedText());
  browser_.Stop();
  browser_.Navigate(address);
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
  const auto links = sites::ReadAddedLinks(program_folder_);
  if (!links) return links.error();
  for (const std::string& link : *links) {
    list_.Append(link);
    state_.SiteUrls.Append(link);
  }
  return {};
}

}  // namespace pelterra::app
