// The desktop's real "open" through GIO, for addresses that no handler takes. (An address
// that a handler takes would start a real browser, so it is not opened here.)
#include "app/gio_shell.h"

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

TEST(GioShellTest, AnAddressThatTheDesktopCannotOpenIsReportedAsNotOpened) {
  GioShell shell;
  for (const char* address : {"pelterra-test-no-handler:page", "no address at all", ""}) {
    const Status opened = shell.Open(address);
    ASSERT_FALSE(opened.ok()) << address;
    EXPECT_FALSE(opened.error().message.empty()) << address;
  }
}

}  // namespace
}  // namespace pelterra::app
