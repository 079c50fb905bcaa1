/*
 * Checks SharedLines against SplitLines: a store that grew piece by piece must hold the same lines
 * as the whole text split at once. The cases vary how the held text ends and how the later one
 * goes on, above all where CR and LF fall into different pieces. Further tests cover the stability
 * of views and the bounded set of longest lines.
 */
#include "text/shared_lines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "text/lines.h"

namespace pelterra::text {
namespace {

std::vector<std::string> Lines(const SharedLines& lines) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < lines.size(); ++i) all.emplace_back(lines[i]);
  return all;
}

TEST(SharedLinesTest, LaterTextAddsItsNewLinesOnlyWhenItContinuesTheHeldOne) {
  struct Case {
    std::string earlier, later;
    bool continues;
  };
  const Case cases[] = {
      {"", "a\r\nb", true},      {"a\r\n", "a\r\nb\r\n", true},
      {"a\r\n", "a\r\n", true},  {"a\rb\r", "a\rb\r\r\n", true},
      {"a\r", "a\r\nb", true},  // the LF joins the held CR into one line end
      {"a\r", "a\r\r\nb", true}, {"a", "a", true},
      {"a", "ab\r\n", false},  // the last line grew
      {"a\n", "a\nb", false},  // a lone LF ends no line
      {"a\r\n", "b\r\n", false}, {"a\r\nb\r\n", "a\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.earlier) + " -> " + testing::PrintToString(c.later));
    SharedLines lines(c.earlier);
    EXPECT_EQ(Lines(lines), SplitLines(c.earlier));
    EXPECT_EQ(lines.AddLinesAfter(c.later), c.continues);
    // A refused text must leave the store as it was, so the earlier lines are expected then.
    EXPECT_EQ(Lines(lines), SplitLines(c.continues ? c.later : c.earlier));
  }
}

TEST(SharedLinesTest, HeldLinesKeepTheirTextAcrossManyAdditions) {
  std::string text = "first\r";
  SharedLines lines(text);
  const std::string_view first = lines[0];
  for (int i = 0; i < 1000; ++i) {
    // Even rounds start with an LF that joins the held CR; odd ones start with a CR LF of their
    // own, which adds an empty line. The text goes "first\r\n0\r", then "first\r\n0\r\r\n1\r".
    text += (i % 2 ? "\r\n" : "\n") + std::to_string(i) + "\r";
    ASSERT_TRUE(lines.AddLinesAfter(text)) << i;
  }
  EXPECT_EQ(Lines(lines), SplitLines(text));
  EXPECT_EQ(lines[0].data(), first.data());
  EXPECT_EQ(first, "first");
}

// The longest lines are known as the lines arrive, whatever is added later.
TEST(SharedLinesTest, TheLongestLinesAreKeptAsTheyArrive) {
  std::string text;
  // Lengths run from 0 to 36 twice, then from 0 to 25, so 29 to 36 occur twice each: exactly the
  // sixteen longest.
  for (int i = 0; i < 100; ++i) text += std::string(static_cast<std::size_t>(i % 37), 'x') + "\r\n";
  SharedLines lines(text);
  const auto lengths = [&lines] {
    std::vector<std::size_t> found;
    for (const std::size_t line : lines.Longest()) found.push_back(lines[line].size());
    std::sort(found.rbegin(), found.rend());
    return found;
  };
  EXPECT_EQ(lengths(), (std::vector<std::size_t>{36, 36, 35, 35, 34, 34, 33, 33, 32, 32, 31, 31, 30,
                                                 30, 29, 29}));
  // The set is full, so the new line of 50 bytes pushes out one of the two with 29.
  ASSERT_TRUE(lines.AddLinesAfter(text + std::string(50, 'y') + "\r\n"));
  EXPECT_EQ(lengths().front(), 50u);
  EXPECT_EQ(lines.Longest().size(), SharedLines::kLongestKept);
}

}  // namespace
}  // namespace pelterra::text
