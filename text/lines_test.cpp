/*
 * Checks line splitting and the two line break conversions with tables of inputs and expected
 * results, so a new edge case is one more row.
 */
#include "text/lines.h"

#include <gtest/gtest.h>

namespace pelterra::text {
namespace {

struct SplitCase {
  std::string input;
  std::vector<std::string> lines;
};

TEST(SplitLinesTest, LineEnds) {
  // A lone LF stays inside its line, while CR CR LF is two line ends and so gives two empty lines.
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

TEST(LineBreaksTest, TypedTextGetsCrLfForEveryKindOfBreakButEditorValuesKeepLoneCr) {
  struct Case {
    std::string input, every_break_crlf, lone_lf_crlf;
  };
  // The last row tells the two functions apart: the first CR becomes a break of its own in one and
  // stays a bare CR in the other.
  const std::vector<Case> cases = {
      {"", "", ""},
      {"a\nb", "a\r\nb", "a\r\nb"},
      {"a\r\nb", "a\r\nb", "a\r\nb"},
      {"a\rb", "a\r\nb", "a\rb"},
      {"\n\n", "\r\n\r\n", "\r\n\r\n"},
      {"a\r\r\nb\n", "a\r\n\r\nb\r\n", "a\r\r\nb\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithCrLfLineBreaks(c.input), c.every_break_crlf) << c.input;
    EXPECT_EQ(WithLoneLfAsCrLf(c.input), c.lone_lf_crlf) << c.input;
  }
}

}  // namespace
}  // namespace pelterra::text
