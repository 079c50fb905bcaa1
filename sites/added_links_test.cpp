#include "sites/added_links.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace pelterra::sites {
namespace {

TEST(AddedLinksTest, ReadsEveryLineUnchanged) {
  test_support::TempFolder folder;
  folder.Write("addedlinks.txt", "http://a.example/ \r\n\r\nb.example\rhttp://c.example");
  EXPECT_EQ(ReadAddedLinks(folder.path()),
            (std::vector<std::string>{"http://a.example/ ", "", "b.example", "http://c.example"}));
}

TEST(AddedLinksTest, EmptyFileHasNoLinksAndMissingFileIsReported) {
  test_support::TempFolder folder;
  EXPECT_FALSE(ReadAddedLinks(folder.path()).ok());
  folder.Write("addedlinks.txt", "");
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{});
}

TEST(AddedLinksTest, Windows1252FileReadsAsText) {
  test_support::TempFolder folder;
  folder.Write("addedlinks.txt", "http://caf\xE9.example/\r\n");
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{"http://caf\xC3\xA9.example/"});
}

// What OK appends for the text typed into the Add Links box, and the links read back after.
TEST(AddedLinksTest, AppendWritesTheTypedLinesWithCrLf) {
  struct Case {
    const char* what;
    std::string before, typed, after;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"k lines, the last unterminated",
       "",
       "http://a.example/\nhttp://b.example/",
       "http://a.example/\r\nhttp://b.example/\r\n",
       {"http://a.example/", "http://b.example/"}},
      {"a trailing break adds an empty line",
       "",
       "http://a.example/\n",
       "http://a.example/\r\n\r\n",
       {"http://a.example/", ""}},
      {"empty text appends one empty line", "x\r\n", "", "x\r\n\r\n", {"x", ""}},
      {"pasted CR LF and lone CR become CR LF",
       "",
       "a\r\nb\rc",
       "a\r\nb\r\nc\r\n",
       {"a", "b", "c"}},
      {"nothing is checked or trimmed",
       "",
       " www.a.example ",
       " www.a.example \r\n",
       {" www.a.example "}},
      {"a Windows-1252 file takes new links in its own encoding",
       "http://caf\xE9.example/\r\n",
       "http://na\xC3\xAFve.example/",
       "http://caf\xE9.example/\r\nhttp://na\xEFve.example/\r\n",
       {"http://caf\xC3\xA9.example/", "http://na\xC3\xAFve.example/"}},
      {"a UTF-8 file stays UTF-8",
       "http://caf\xC3\xA9.example/\r\n",
       "http://na\xC3\xAFve.example/",
       "http://caf\xC3\xA9.example/\r\nhttp://na\xC3\xAFve.example/\r\n",
       {"http://caf\xC3\xA9.example/", "http://na\xC3\xAFve.example/"}},
      {"an unterminated last line joins the first new link",
       "http://old.example/",
       "http://new.example/",
       "http://old.example/http://new.example/\r\n",
       {"http://old.example/http://new.example/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    if (!c.before.empty()) folder.Write("addedlinks.txt", c.before);
    ASSERT_TRUE(AppendAddedLinks(folder.path(), c.typed));
    EXPECT_EQ(folder.Read("addedlinks.txt"), c.after);
    EXPECT_EQ(ReadAddedLinks(folder.path()), c.links);
  }
}

// An installed program's first link makes the user's data folder.
TEST(AddedLinksTest, AppendMakesAMissingFolder) {
  test_support::TempFolder folder;
  const auto data_folder = folder.path() / "share" / "pelterra";
  ASSERT_TRUE(AppendAddedLinks(data_folder, "http://a.example/").ok());
  EXPECT_EQ(ReadAddedLinks(data_folder), std::vector<std::string>{"http://a.example/"});
  EXPECT_EQ(std::filesystem::status(data_folder).permissions(), std::filesystem::perms::owner_all);
}

TEST(AddedLinksTest, AppendToAFolderThatCannotBeWrittenFails) {
  test_support::TempFolder folder;
  folder.Write("data", "a file where the folder belongs");
  EXPECT_FALSE(AppendAddedLinks(folder.path() / "data", "http://a.example/").ok());
  EXPECT_EQ(folder.Read("data"), "a file where the folder belongs");
  std::filesystem::create_directory(folder.path() / "addedlinks.txt");  // not a file
  EXPECT_FALSE(AppendAddedLinks(folder.path(), "http://a.example/"));
}

}  // namespace
}  // namespace pelterra::sites
