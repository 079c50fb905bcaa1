// Set-up for tests and benchmarks that show the program's web browser.
#pragma once

#include <filesystem>

#include "browser/web_context.h"
#include "base/program_constants.h"
#include "tests/support/gtk_test_support.h"

namespace pelterra::test_support {

// Initialises GTK and has every web process load the program's web process extension, which
// fills the pages, from the built program folder. Call it before the first browser is made; the
// target must be registered with pelterra_add_test(... PROGRAM).
inline void InitBrowserTests() {
  InitGtk();
  static const bool loaded = [] {
    browser::LoadWebExtensionFrom(std::filesystem::path(PELTERRA_PROGRAM_DIR) /
                                  pelterra::kWebExtensionFolder);
    return true;
  }();
  (void)loaded;
}

}  // namespace pelterra::test_support
