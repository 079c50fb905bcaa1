// edit_mode: what the Information editor's "OK" does. Shared by the main window, which sets it
// at start-up, and the item dialogs, which set it before opening the editor.
#pragma once

#include <cstdint>

namespace pelterra::items {

inline constexpr std::int32_t kEditModeNone = 1;     // set at start-up: "OK" saves nothing
inline constexpr std::int32_t kEditModeCreate = 2;   // "Add...": "OK" creates a new item
inline constexpr std::int32_t kEditModeRewrite = 3;  // "Edit...": "OK" rewrites the selected one

}  // namespace pelterra::items
