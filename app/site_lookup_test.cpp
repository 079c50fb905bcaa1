#include "app/site_lookup.h"

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

sites::SiteTable Table(std::vector<std::string> entries) {
  sites::SiteTable table;
  table.ReplaceAll(std::move(entries));
  return table;
}

TEST(SiteLookupTest, FirstContainingEntryWins) {
  const auto table = Table({"", "http://www.affiliateseeking.com/", "http://www.Refer-It.com/",
                            "http://www.refer-it.com/", "http://refer-it.example/mine"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"affiliateseeking", "http://www.affiliateseeking.com/"},
      {"refer-it", "http://www.refer-it.com/"},  // case counts: the earlier Refer-It misses
      {"Refer-It", "http://www.Refer-It.com/"},
      {"REFER-IT", ""},
      {"http://refer-it.example/mine", "http://refer-it.example/mine"},
      {"", "http://www.affiliateseeking.com/"},  // empty text: first non-empty entry
      {"seeking.com/ ", ""},                     // no trimming
      {"nowhere", ""},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(ResolveSiteUrl(table, text), address) << text;
}

TEST(SiteLookupTest, DirectoryBeforeAddedLinks) {
  auto table = Table({"http://www.clickquick.com/"});
  table.Append("http://clickquick.example/submit");
  EXPECT_EQ(ResolveSiteUrl(table, "clickquick"), "http://www.clickquick.com/");
  EXPECT_EQ(ResolveSiteUrl(table, "http://clickquick.example/submit"),
            "http://clickquick.example/submit");
}

TEST(SiteLookupTest, EmptyTableAndEmptyEntriesMatchNothing) {
  EXPECT_EQ(ResolveSiteUrl(Table({}), ""), "");
  EXPECT_EQ(ResolveSiteUrl(Table({"", ""}), ""), "");
}

}  // namespace
}  // namespace pelterra::app
