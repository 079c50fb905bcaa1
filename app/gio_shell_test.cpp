// The desktop's real "open" through GIO, for addresses that no handler takes. (An address
// that a handler takes would start a real browser, so it is not opened here.)
#include "app/gio_shell.h"

#include <gtest/gtest.h>

#include <optional>

namespace pelterra::app {
namespace {

// The answer of the shell, from the main loop, which runs meanwhile.
template <class Call>
std::optional<Status> Answer(Call call) {
  std::optional<Status> answer;
  call([&](Status status) { answer = std::move(status); });
  for (int turn = 0; turn < 60'000 && !answer; ++turn) {
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return answer;
}

TEST(GioShellTest, AnAddressThatTheDesktopCannotOpenIsReportedAsNotOpened) {
  GioShell shell;
  for (const char* address : {"pelterra-test-no-handler:page", "no address at all", ""}) {
    const std::optional<Status> opened =
        Answer([&](Shell::Done done) { shell.Open(address, std::move(done)); });
    ASSERT_TRUE(opened.has_value()) << address;
    ASSERT_FALSE(opened->ok()) << address;
    EXPECT_FALSE(opened->error().message.empty()) << address;
  }
}

// No answer comes once the shell has gone.
TEST(GioShellTest, NoAnswerComesAfterTheShellHasGone) {
  bool answered = false;
  {
    GioShell shell;
    shell.Open("pelterra-test-no-handler:page", [&](Status) { answered = true; });
  }
  for (int turn = 0; turn < 200; ++turn) g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace pelterra::app
