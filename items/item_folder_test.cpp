/*
 * Checks the item folder functions: listing, removal, finding an item's file, judging a name and
 * choosing the entry to preselect. The first four tests put files with chosen names into a
 * temporary folder and look at what the functions make of them; the last two call functions on
 * plain strings and touch no folder.
 */
#include "items/item_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_folder.h"

namespace pelterra::items {
namespace {

namespace fs = std::filesystem;

TEST(ItemFolderTest, ListsItemFilesByNameWithoutRegardToCase) {
  test_support::TempFolder folder;
  // The case of the ending does not matter, and ".txt" alone counts as the item with the empty
  // name. Sorting by bytes would put "Best Shop" before "apple".
  for (const char* file : {"shop.txt", "Best Shop.TXT", ".txt", "apple.Txt", "notes.md", "txt",
                           "a.txt.bak", ".pelterra-write-abc123"}) {
    folder.Write(file, "");
  }
  // A folder is no item, whatever its ending.
  fs::create_directory(folder.path() / "folder.txt");
  EXPECT_EQ(ListItemNames(folder.path()),
            (std::vector<std::string>{"", "apple", "Best Shop", "shop"}));
  EXPECT_EQ(ListItemNames(folder.path() / "missing"), std::vector<std::string>{});
}

TEST(ItemFolderTest, ListsAllFilesBeyondFiveHundredAndOne) {
  test_support::TempFolder folder;
  for (int i = 0; i < 620; ++i) {
    char name[16];
    // The zero padding makes name order equal number order, so position 501 must hold item0501.
    std::snprintf(name, sizeof name, "item%04d.txt", i);
    folder.Write(name, "");
  }
  const std::vector<std::string> names = ListItemNames(folder.path());
  ASSERT_EQ(names.size(), 620u);
  EXPECT_EQ(names[501], "item0501");
  EXPECT_EQ(names.back(), "item0619");
}

TEST(ItemFolderTest, RemovesExactlyTheOneFileNamedLiterally) {
  test_support::TempFolder folder;
  // Read as patterns, "*" and "[a]" would also match a.txt, so its survival shows that names are
  // taken literally.
  for (const char* file : {"*.txt", "a.txt", "[a].txt", "b.TXT"}) folder.Write(file, "x");
  EXPECT_TRUE(RemoveItemFile(folder.path(), "*").ok());
  EXPECT_TRUE(RemoveItemFile(folder.path(), "[a]").ok());
  EXPECT_TRUE(RemoveItemFile(folder.path(), "b").ok());
  EXPECT_TRUE(RemoveItemFile(folder.path(), "already gone").ok());
  EXPECT_EQ(ListItemNames(folder.path()), std::vector<std::string>{"a"});
  EXPECT_FALSE(RemoveItemFile(folder.path(), "../a").ok());
}

TEST(ItemFolderTest, ItemFilePathPrefersTheExactNameThenACaseVariant) {
  test_support::TempFolder folder;
  EXPECT_EQ(ItemFilePath(folder.path(), "Shop"), folder.path() / "Shop.txt");
  folder.Write("Shop.TXT", "");
  EXPECT_EQ(ItemFilePath(folder.path(), "Shop"), folder.path() / "Shop.TXT");
  EXPECT_TRUE(ItemExists(folder.path(), "Shop"));
  // Only the ending may differ in case; the name itself must match exactly.
  EXPECT_FALSE(ItemExists(folder.path(), "shop"));
  folder.Write("Shop.txt", "");
  EXPECT_EQ(ItemFilePath(folder.path(), "Shop"), folder.path() / "Shop.txt");
  EXPECT_EQ(ItemFilePath(folder.path(), "a/b"), std::nullopt);
}

TEST(ItemFolderTest, CheckItemNameRefusesOnlyNamesThatLeaveTheFolder) {
  EXPECT_EQ(CheckItemName(""), NameProblem::kNone);
  EXPECT_EQ(CheckItemName("..."), NameProblem::kNone);
  EXPECT_EQ(CheckItemName("a\\b:c*"), NameProblem::kNone);
  EXPECT_EQ(CheckItemName("a/b"), NameProblem::kHasSlash);
  // The explicit length carries the NUL into the string; a plain literal would end at it.
  EXPECT_EQ(CheckItemName(std::string("a\0b", 3)), NameProblem::kHasNul);
  EXPECT_EQ(CheckItemName("."), NameProblem::kDotName);
  EXPECT_EQ(CheckItemName(".."), NameProblem::kDotName);
}

TEST(ItemFolderTest, PreselectsTheFirstEntryThatContainsTheActiveTitle) {
  struct Case {
    std::vector<std::string> names;
    std::string title;
    std::optional<std::size_t> expected;
  };
  // With no match the first entry is taken; an empty title prefers a non-empty entry.
  for (const Case& c : std::vector<Case>{
           {{"Best Shop", "Shop"}, "Shop", 0},
           {{"Alpha", "Shop"}, "Shop", 1},
           {{"Alpha", "Beta"}, "shop", 0},
           {{"", "Alpha"}, "", 1},
           {{"", ""}, "", 0},
           {{"Alpha"}, "", 0},
           {{}, "Shop", std::nullopt},
       }) {
    EXPECT_EQ(PreselectedPosition(c.names, c.title), c.expected) << c.title;
  }
}

}  // namespace
}  // namespace pelterra::items
