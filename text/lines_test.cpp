#include "text/lines.h"

#include <gtest/gtest.h>

namespace pelterra::text {
namespace {

struct SplitCase {
  std::string input;
  std::vector<std::string> lines;
};

TEST(SplitLinesTest, LineEnds) {
  const std::vector<SplitCase> cases = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\r\n", {"a\nb"}},
      {"\r\n\r\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.input), c.lines) << "input: " << testing::PrintToString(c.input);
  }
}

}  // namespace
}  // namespace pelterra::text
