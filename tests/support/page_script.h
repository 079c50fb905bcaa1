// Running a script in the page that a browser shows, from a test, and waiting for its answer.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/gtk_test_support.h"

namespace pelterra::test_support {

// Runs `function_body` with `browser.CallScript` (in the program's private world, where the
// page's own scripts cannot colour what the test reads) and returns its answer once the main
// loop has brought it: nothing when the script failed or gave no string.
template <class Browser>
std::optional<std::string> RunPageScript(Browser& browser, const std::string& function_body) {
  bool answered = false;
  std::optional<std::string> result;
  browser.CallScript(function_body, {}, [&](std::optional<std::string> answer) {
    result = std::move(answer);
    answered = true;
  });
  EXPECT_TRUE(RunUntil([&] { return answered; })) << "the page's script did not answer";
  return result;
}

}  // namespace pelterra::test_support
