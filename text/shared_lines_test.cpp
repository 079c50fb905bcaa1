#include "text/shared_lines.h"

#include <gtest/gtest.h>

#include "text/lines.h"
#include "text/text_list.h"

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
    EXPECT_EQ(Lines(lines), SplitLines(c.continues ? c.later : c.earlier));
  }
}

TEST(SharedLinesTest, HeldLinesKeepTheirTextAcrossManyAdditions) {
  std::string text = "first\r";
  SharedLines lines(text);
  const std::string_view first = lines[0];
  for (int i = 0; i < 1000; ++i) {
    text += (i % 2 ? "\r\n" : "\n") + std::to_string(i) + "\r";
    ASSERT_TRUE(lines.AddLinesAfter(text)) << i;
  }
  EXPECT_EQ(Lines(lines), SplitLines(text));
  EXPECT_EQ(lines[0].data(), first.data());
  EXPECT_EQ(first, "first");
}

TEST(TextListTest, OwnTextsAndSharedRunsInOrder) {
  auto shared = std::make_shared<SharedLines>("x\r\ny\r\n");
  TextList list;
  list.Append("a");
  list.AppendLines(shared, 2);
  list.Append("b");
  list.Append("c");
  list.AppendLines(shared, 1);
  list.AppendLines(shared, 0);
  ASSERT_TRUE(shared->AddLinesAfter("x\r\ny\r\nz\r\n"));  // a run keeps the count it was given
  list.AppendLines(shared, 3);

  std::vector<std::string> texts;
  for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(list[i]);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "x", "y", "b", "c", "x", "x", "y", "z"}));
  EXPECT_EQ(list.runs().size(), 5u);

  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.runs().empty());
}

}  // namespace
}  // namespace pelterra::text
