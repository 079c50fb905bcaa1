// SharedState: the state that the main window shares with the dialogs and the auto-fill. Built
// afresh at every start and never saved.
#pragma once

#include <cstdint>

#include "items/info_item.h"
#include "sites/site_table.h"

namespace pelterra::app {

struct SharedState {
  // Full site addresses: the decoded directory first, then the added links. Its SiteCount()
  // is the number of filled entries.
  sites::SiteTable site_urls;
  // Position in the site list of the entry selected last; "Next" moves one past it.
  std::int32_t current_index = 0;
  // The fields of the activated item; empty until an item is activated.
  items::InfoItem active_item;
  // What the Information editor's "OK" does (items::kEditModeNone, ...Create, ...Rewrite).
  std::int32_t edit_mode = 0;
};

}  // namespace pelterra::app
