// Driving the Items dialog and the Information editor that it opens, in tests on a display.
#pragma once

#include <chrono>

#include "items/items_dialog.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"

namespace pelterra::test_support {

// Lets `driver` act on the Information editor that a click opened over `dialog`, then waits for
// the editor to close: its save may go on after the last action, while the keyring works.
inline void FinishEditing(DialogDriver& driver, items::ItemsDialog& dialog) {
  driver.Finish();
  RunUntil([&] { return dialog.editor() == nullptr; }, std::chrono::seconds(30));
}

}  // namespace pelterra::test_support
