// What the item dialogs work on, and the entry point that the main window's menu
// Information > "Detail..." calls.
#pragma once

#include <cstdint>
#include <filesystem>

#include "items/info_item.h"
#include "items/secret_store.h"

namespace Gtk {
class Window;
}

namespace pelterra::items {

// EditMode values: what the Information editor's "OK" does.
inline constexpr std::int32_t kEditModeNone = 1;     // set at start-up: "OK" saves nothing
inline constexpr std::int32_t kEditModeCreate = 2;   // "Add...": "OK" creates a new item
inline constexpr std::int32_t kEditModeRewrite = 3;  // "Edit...": "OK" rewrites the selected one

// The program state that the Items dialog and the Information editor use, owned by the main
// window and lent to the dialogs while they are open.
struct ItemsContext {
  std::filesystem::path program_folder;  // the item folder is its "Info"
  InfoItem& active_item;                 // the active item's 19 slots
  std::int32_t& edit_mode;               // EditMode
  SecretStore& secret_store;             // keeps the key of protected passwords
};

// Shows the Items dialog modally over `parent` (may be null) and returns when it closes.
void ShowItemsDialog(Gtk::Window* parent, ItemsContext& context);

}  // namespace pelterra::items
