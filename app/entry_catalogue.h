// What each entry of the site list stands for: the address that a click on it opens (the first
// entry of the site table that contains its label and may be opened, site_lookup.h) and that
// address's site. Navigation, the campaign record, the password's scope, Check Sites and the
// report all ask here, so that they can never disagree about an entry.
//
// Built once for each list and table: an entry whose label begins "http" is found through a
// sorted index of the table's text from each place where an entry holds "http" (where any such
// label must begin), built in one go and dropped once every such entry is known; any other entry
// is looked up in the table the first time it is asked about. Four bytes an entry are kept.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/site_list.h"
#include "sites/site_table.h"

namespace pelterra::app {

class EntryCatalogue {
 public:
  // Both must outlive the catalogue.
  EntryCatalogue(const SiteList& list, const sites::SiteTable& table);

  // The list's entries changed: everything is found again when next asked. A table that grew is
  // noticed without this.
  void EntriesChanged();

  // The address that a click on the entry at `position` opens; empty when it opens nothing.
  // Valid until the list or the table next changes.
  std::string_view AddressOf(int position) const;
  // The site of AddressOf(position) (sites::SiteOf); empty when it opens nothing.
  std::string SiteOf(int position) const;
  // The address that the entry at `position` found but may not open (a script line), which says
  // why it opens nothing; empty when it found none, or one that opens.
  std::string RefusedAddressOf(int position) const;

  // Whether the page at `page_address` is of the site of an address that an entry opens, or that
  // the list opened during this run (Opened). Each site asked about is looked for once, until the
  // list or the table changes.
  bool HasSite(std::string_view page_address) const;
  // The list opened `address`: its site is one of the list's for the rest of the run.
  void Opened(std::string_view address);

 private:
  // Forgets what was found when the list or the table is not the one it was found for.
  void Refresh() const;
  // Finds every entry whose label is a web address at once.
  void FindWebAddresses() const;
  bool SiteIsListed(const std::string& site) const;

  const SiteList& list_;
  const sites::SiteTable& table_;
  // By position: the number of the table entry that the entry opens; 0: none; kUnknown: not
  // looked up yet.
  static constexpr std::int32_t kUnknown = -1;
  mutable std::vector<std::int32_t> found_;
  mutable std::int32_t found_for_table_size_ = -1;
  mutable int found_for_list_size_ = -1;
  // Whether each site asked about is the site of an entry's address.
  mutable std::map<std::string, bool> sites_asked_;
  std::set<std::string> opened_sites_;
};

}  // namespace pelterra::app
