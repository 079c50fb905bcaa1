// The sites of the site list: the pages that a load's fill may give the item's password.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "text/shared_lines.h"

namespace pelterra::app {

// A page belongs to the list's sites when its address is of the same site (sites::SiteOf) as an
// address that an entry of the list opens: a built-in entry's directory address, an added link,
// or any address that the list opened during this run.
class ListedSites {
 public:
  // `address` is opened by an entry of the list (a built-in entry's address, or one that the list
  // opened): its site is one of the list's for the rest of the run.
  void Add(std::string_view address);
  // The added links as the list shows them now; each link that is a web address is one of the
  // list's sites. Replaces the links given before.
  void SetAddedLinks(std::shared_ptr<const text::SharedLines> links);

  // Whether the page at `page_address` belongs to one of the list's sites. The added links are
  // looked through once for each site asked about, until they change.
  bool Contains(std::string_view page_address);

 private:
  bool AddedLinksContain(const std::string& site) const;

  std::set<std::string> sites_;
  std::shared_ptr<const text::SharedLines> added_links_;
  // What the added links said of each site asked about, for the links as they were then.
  std::map<std::string, bool> answers_;
  const text::SharedLines* answered_links_ = nullptr;
  std::size_t answered_count_ = 0;
};

}  // namespace pelterra::app
