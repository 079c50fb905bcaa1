#include "app/listed_sites.h"

#include <algorithm>

#include "sites/web_address.h"

namespace pelterra::app {
namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `line` may name `site`: it contains the site's name in any letter case, or holds bytes
// beyond ASCII, where an international name may be written in its own letters. Spares parsing
// every other line.
bool MayName(std::string_view line, std::string_view site) {
  const auto found = std::search(line.begin(), line.end(), site.begin(), site.end(),
                                 [](char a, char b) { return LowerAscii(a) == b; });
  if (found != line.end()) return true;
  return std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace

void ListedSites::Add(std::string_view address) {
  if (auto site = sites::SiteOf(address)) sites_.insert(std::move(*site));
}

void ListedSites::SetAddedLinks(std::shared_ptr<const text::SharedLines> links) {
  added_links_ = std::move(links);
}

bool ListedSites::Contains(std::string_view page_address) {
  const std::optional<std::string> site = sites::SiteOf(page_address);
  if (!site) return false;
  if (sites_.contains(*site)) return true;
  if (!added_links_) return false;
  if (answered_links_ != added_links_.get() || answered_count_ != added_links_->size()) {
    answers_.clear();
    answered_links_ = added_links_.get();
    answered_count_ = added_links_->size();
  }
  const auto [answer, added] = answers_.try_emplace(*site, false);
  if (added) answer->second = AddedLinksContain(*site);
  return answer->second;
}

bool ListedSites::AddedLinksContain(const std::string& site) const {
  // A local file's site is its path, which a link may write in other ways (percent-encoded): any
  // file address or absolute path may name it.
  const bool local_file = site.starts_with("file:");
  for (std::size_t i = 0; i < added_links_->size(); ++i) {
    const std::string_view line = (*added_links_)[i];
    const bool may_name =
        local_file ? line.starts_with('/') || MayName(line, "file:") : MayName(line, site);
    if (!may_name) continue;
    if (sites::IsNavigableAddress(line) && sites::SiteOf(line) == site) return true;
  }
  return false;
}

}  // namespace pelterra::app
