#include "sites/site_directory.h"

#include <gtest/gtest.h>

#include "sites/directory_cipher.h"
#include "tests/support/temp_folder.h"

namespace pelterra::sites {
namespace {

std::string Encode(std::string_view plain) { return *EncodeDirectoryLine(plain, kDirectoryKey); }

TEST(SiteDirectoryTest, EveryLineBecomesOneEntryInOrder) {
  const std::string file = Encode("alpha.com/") + "\r\n" + "\r\n" + Encode("beta.org/x") + "\r" +
                           Encode("gamma.net");  // lone CR ends a line; last line unterminated
  EXPECT_EQ(DecodeSiteDirectory(file),
            (std::vector<std::string>{"http://www.alpha.com/", "http://www.",
                                      "http://www.beta.org/x", "http://www.gamma.net"}));
}

TEST(SiteDirectoryTest, HighBytesAreKept) {
  const std::string plain = "caf\xE9\x80\xFE";
  EXPECT_EQ(DecodeSiteDirectory(Encode(plain) + "\r\n"),
            std::vector<std::string>{"http://www." + plain});
}

TEST(SiteDirectoryTest, LoadReplacesTheTable) {
  test_support::TempFolder folder;
  folder.Write("aff.txt", Encode("one.com") + "\r\n" + Encode("two.com") + "\r\n");
  SiteTable table;
  table.Append("http://stale");
  ASSERT_TRUE(LoadSiteDirectory(folder.path(), table));
  EXPECT_EQ(table.SiteCount(), 2);
  EXPECT_EQ(table.Entry(1), "http://www.one.com");
  EXPECT_EQ(table.Entry(2), "http://www.two.com");
}

TEST(SiteDirectoryTest, MissingFileGivesAnEmptyTable) {
  test_support::TempFolder folder;
  SiteTable table;
  EXPECT_FALSE(LoadSiteDirectory(folder.path(), table));
  EXPECT_EQ(table.SiteCount(), 0);
}

}  // namespace
}  // namespace pelterra::sites
