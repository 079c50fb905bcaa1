#include "sites/site_table.h"

#include <gtest/gtest.h>

namespace pelterra::sites {
namespace {

// The first entry that contains the text, looked for one entry after the other.
std::int32_t FirstContainingOneByOne(const SiteTable& table, std::string_view text) {
  for (std::int32_t i = 1; i <= table.SiteCount(); ++i) {
    if (!table.Entry(i).empty() && table.Entry(i).find(text) != std::string_view::npos) return i;
  }
  return 0;
}

// The added links appended again and again, as the list rebuilds do, the store growing between
// some of the appendings and replaced by a fresh one once: lookups find what a look at every
// entry in turn finds, and SiteCount counts every appended line.
TEST(SiteTableTest, RepeatedAppendsOfSharedLinesFindTheFirstContainingEntry) {
  SiteTable table;
  table.ReplaceAll({"http://www.one.com/", "", "http://www.two.com/"});
  auto links =
      std::make_shared<text::SharedLines>("http://a.example/\r\n\r\nhttp://b.example/\r\n");
  ASSERT_TRUE(table.AppendLines(links));
  ASSERT_TRUE(table.AppendLines(links));
  ASSERT_TRUE(
      links->AddLinesAfter("http://a.example/\r\n\r\nhttp://b.example/\r\nhttp://c.example/"
                           "two.com\r\nhttp://d.example/\r\n"));
  ASSERT_TRUE(table.AppendLines(links));
  table.Append("http://e.example/");
  ASSERT_TRUE(table.AppendLines(links));
  const auto edited =
      std::make_shared<text::SharedLines>("http://f.example/\r\nhttp://a.example/x\r\n");
  ASSERT_TRUE(table.AppendLines(edited));
  ASSERT_TRUE(table.AppendLines(links));

  EXPECT_EQ(table.SiteCount(), 3 + 3 + 3 + 5 + 1 + 5 + 2 + 5);
  for (const char* text : {"", "one", "two.com", "a.example", "b.example", "c.example", "d.example",
                           "e.example", "f.example", "a.example/x", "nowhere", "http://"}) {
    EXPECT_EQ(table.FirstContaining(text), FirstContainingOneByOne(table, text)) << text;
  }
  EXPECT_EQ(table.FirstContaining("d.example"), 3 + 3 + 3 + 5);
  EXPECT_EQ(table.Entry(3 + 3 + 3 + 5), "http://d.example/");
  EXPECT_EQ(table.FirstContaining("a.example/x"), 3 + 3 + 3 + 5 + 1 + 5 + 2);
}

}  // namespace
}  // namespace pelterra::sites
