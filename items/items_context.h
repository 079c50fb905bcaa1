// What the item dialogs work on: the program state that the main window owns and lends to the
// Items dialog and the Information editor while they are open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "items/edit_mode.h"
#include "items/info_item.h"
#include "items/secret_store.h"

namespace pelterra::items {

struct ItemsContext {
  std::filesystem::path data_folder;  // the user's data folder; the item folder is its "Info"
  InfoItem& active_item;              // the active item's 19 slots
  std::int32_t& edit_mode;            // edit_mode
  SecretStore& secret_store;          // keeps the key of protected passwords
  // An item was activated: active_item holds its slots.
  std::function<void()> item_activated = {};
  // The item titled `from` was saved titled `to`.
  std::function<void(const std::string& from, const std::string& to)> item_renamed = {};
};

}  // namespace pelterra::items
