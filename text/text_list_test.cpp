/*
 * Builds lists that alternate own texts with runs of a shared store, then reads them back by
 * position. The runs differ in length, so the tests show that each one keeps to its own count
 * while the store is shared or grows.
 */
#include "text/text_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace pelterra::text {
namespace {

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
  // "a", then x y, then "b" and "c" together, then x, then x y z: the append of zero lines made no
  // run.
  EXPECT_EQ(list.runs().size(), 5u);

  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.runs().empty());
}

// The longest texts are found from what each store keeps, within the lines that each run shows.
TEST(TextListTest, TheLongestTextsAcrossRuns) {
  auto store = std::make_shared<SharedLines>("a\r\nbbbbbbbbbb\r\ncc\r\n");
  TextList list;
  list.Append("own");
  list.AppendLines(store, 2);  // "a", "bbbbbbbbbb"
  list.Append("own and longer");
  list.AppendLines(store, 3);

  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[0], "own");
  EXPECT_EQ(list[2], "bbbbbbbbbb");
  EXPECT_EQ(list[3], "own and longer");
  EXPECT_EQ(list[6], "cc");

  std::vector<std::size_t> longest = list.Longest();
  std::sort(longest.begin(), longest.end());
  // The store has fewer lines than it keeps as longest, so they all come back. The first run shows
  // two of them and drops "cc"; the second starts at 4 and puts it at 4 + 2 = 6.
  EXPECT_EQ(longest, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));

  list.Clear();
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.Longest().empty());
}

}  // namespace
}  // namespace pelterra::text
