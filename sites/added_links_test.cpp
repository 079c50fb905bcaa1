#include "sites/added_links.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace pelterra::sites {
namespace {

TEST(AddedLinksTest, ReadsEveryLineUnchanged) {
  testing::TempFolder folder;
  folder.Write("addedlinks.txt", "http://a.example/ \r\n\r\nb.example\rhttp://c.example");
  EXPECT_EQ(ReadAddedLinks(folder.path()),
            (std::vector<std::string>{"http://a.example/ ", "", "b.example", "http://c.example"}));
}

TEST(AddedLinksTest, EmptyFileHasNoLinksAndMissingFileIsReported) {
  testing::TempFolder folder;
  EXPECT_FALSE(ReadAddedLinks(folder.path()).has_value());
  folder.Write("addedlinks.txt", "");
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{});
}

TEST(AddedLinksTest, Windows1252FileReadsAsText) {
  testing::TempFolder folder;
  folder.Write("addedlinks.txt", "http://caf\xE9.example/\r\n");
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{"http://caf\xC3\xA9.example/"});
}

}  // namespace
}  // namespace pelterra::sites
