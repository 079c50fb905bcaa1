#include "app/entry_catalogue.h"

#include <algorithm>

#include "app/site_lookup.h"
#include "sites/web_address.h"

namespace pelterra::app {
namespace {

// A label that begins so is found wherever an entry holds it at one of the places where the entry
// holds these letters: the index keeps the entries' text from each such place on.
constexpr std::string_view kIndexedStart = "http";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `address` may be of `site`: it holds the site's name in any letter case, or bytes beyond
// ASCII, where an international name may be written in its own letters. A local file's site is
// its path, which an address may write in other ways (percent-encoded). Spares parsing every other
// address.
bool MayName(std::string_view address, std::string_view site) {
  if (site.starts_with("file:")) return address.starts_with('/') || address.starts_with("file:");
  const auto found = std::search(address.begin(), address.end(), site.begin(), site.end(),
                                 [](char a, char b) { return LowerAscii(a) == b; });
  if (found != address.end()) return true;
  return std::any_of(address.begin(), address.end(), [](char c) { return (c & 0x80) != 0; });
}

}  // namespace

EntryCatalogue::EntryCatalogue(const SiteList& list, const sites::SiteTable& table)
    : list_(list), table_(table) {}

void EntryCatalogue::EntriesChanged() { found_for_list_size_ = -1; }

void EntryCatalogue::Refresh() const {
  if (found_for_table_size_ == table_.SiteCount() && found_for_list_size_ == list_.Count()) {
    return;
  }
  found_.assign(static_cast<std::size_t>(list_.Count()), kUnknown);
  found_.shrink_to_fit();
  found_for_table_size_ = table_.SiteCount();
  found_for_list_size_ = list_.Count();
  sites_asked_.clear();
  FindWebAddresses();
}

void EntryCatalogue::FindWebAddresses() const {
  const bool any = [&] {
    for (int position = 0; position < list_.Count(); ++position) {
      if (list_.Text(position).starts_with(kIndexedStart)) return true;
    }
    return false;
  }();
  if (!any) return;
  // Each place where an entry holds kIndexedStart, with the entry's text from there on.
  struct Place {
    std::string_view text;
    std::int32_t number;
  };
  std::vector<Place> places;
  places.reserve(static_cast<std::size_t>(table_.SiteCount()));
  table_.VisitFirstCopies([&](std::int32_t number, std::string_view entry) {
    for (auto at = entry.find(kIndexedStart); at != std::string_view::npos;
         at = entry.find(kIndexedStart, at + 1)) {
      places.push_back({entry.substr(at), number});
    }
    return true;
  });
  std::sort(places.begin(), places.end(),
            [](const Place& a, const Place& b) { return a.text < b.text; });
  for (int position = 0; position < list_.Count(); ++position) {
    const std::string_view label = list_.Text(position);
    if (!label.starts_with(kIndexedStart)) continue;
    // The entries that hold the label are those whose text from one of their places on begins
    // with it: one run of the sorted places. The first of them that may be opened is the one.
    std::int32_t first = 0;
    auto place = std::lower_bound(places.begin(), places.end(), label,
                                  [](const Place& a, std::string_view b) { return a.text < b; });
    for (; place != places.end() && place->text.starts_with(label); ++place) {
      if ((first == 0 || place->number < first) &&
          sites::IsNavigableAddress(table_.Entry(place->number))) {
        first = place->number;
      }
    }
    found_[static_cast<std::size_t>(position)] = first;
  }
}

std::string_view EntryCatalogue::AddressOf(int position) const {
  Refresh();
  if (position < 0 || position >= list_.Count()) return {};
  std::int32_t& found = found_[static_cast<std::size_t>(position)];
  if (found == kUnknown) found = table_.FirstContaining(list_.Text(position), sites::IsNavigableAddress);
  return found > 0 ? table_.Entry(found) : std::string_view();
}

std::string EntryCatalogue::SiteOf(int position) const {
  const std::string_view address = AddressOf(position);
  return address.empty() ? std::string() : sites::SiteOf(address).value_or(std::string());
}

std::string EntryCatalogue::RefusedAddressOf(int position) const {
  if (position < 0 || position >= list_.Count() || !AddressOf(position).empty()) return {};
  return RefusedSiteUrl(table_, list_.Text(position));
}

bool EntryCatalogue::HasSite(std::string_view page_address) const {
  const std::optional<std::string> site = sites::SiteOf(page_address);
  if (!site) return false;
  if (opened_sites_.contains(*site)) return true;
  Refresh();
  const auto [answer, added] = sites_asked_.try_emplace(*site, false);
  if (added) answer->second = SiteIsListed(*site);
  return answer->second;
}

bool EntryCatalogue::SiteIsListed(const std::string& site) const {
  for (int position = 0; position < list_.Count(); ++position) {
    const std::string_view address = AddressOf(position);
    if (!address.empty() && MayName(address, site) && sites::SiteOf(address) == site) return true;
  }
  return false;
}

void EntryCatalogue::Opened(std::string_view address) {
  if (auto site = sites::SiteOf(address)) opened_sites_.insert(std::move(*site));
}

}  // namespace pelterra::app
