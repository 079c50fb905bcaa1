// Module1: the state that the main window shares with the dialogs and the auto-fill. Built afresh
// at every start and never saved.
#pragma once

#include <cstdint>

#include "items/info_item.h"
#include "sites/site_table.h"

namespace pelterra::app {

struct Module1 {
  // Full site addresses: the decoded directory first, then the added links. Its SiteCount()
  // is the number of filled entries.
  sites::SiteTable SiteUrls;
  // Position in the site list of the entry selected last; "Next" moves one past it.
  std::int32_t CurrentIndex = 0;
  // The fields of the activated item; empty until an item is activated.
  items::InfoItem ActiveItem;
  // What the Information editor's "OK" does (items::kEditModeNone, ...Create, ...Rewrite).
  std::int32_t EditMode = 0;
};

}  // namespace pelterra::app
