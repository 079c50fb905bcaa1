/*
 * Runs the handlers against a real list, site table and temporary files, with a browser that only
 * records its calls. Tests write the data files first, since StartUp and RebuildSiteList are what
 * read them, then act through UserSelected or OnNextClicked and compare the recorded calls. The
 * list starts with 10 built-in entries, so the first added link is at position 10. The site table
 * counts from 1 and keeps earlier copies of the links across rebuilds, so its size and the list's
 * differ.
 */
#include "app/main_window_handlers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "items/edit_mode.h"
#include "sites/added_links.h"
#include "sites/directory_cipher.h"
#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

// Records the calls the program makes to its browser, in order.
class RecordingBrowser : public Browser {
 public:
  void Navigate(const std::string& address) override { calls.push_back("Navigate " + address); }
  void Stop() override { calls.push_back("Stop"); }
  std::vector<std::string> calls;
};

// A portable program: one folder serves as both program and data folder, so a missing added-links
// file is an error here.
class MainWindowHandlersTest : public ::testing::Test {
 protected:
  // Writes the site directory in its encoded form, one CRLF-ended line per address. The result of
  // encoding is dereferenced unchecked, so each line must be one that can be encoded.
  void WriteDirectory(const std::vector<std::string>& plain_lines) {
    std::string file;
    for (const auto& line : plain_lines) {
      file += *sites::EncodeDirectoryLine(line, sites::kDirectoryKey) + "\r\n";
    }
    folder_.Write("aff.txt", file);
  }

  test_support::TempFolder folder_;
  SharedState state_;
  SiteList list_;
  RecordingBrowser browser_;
  // Declared last because it keeps references to the state, list and browser above.
  MainWindowHandlers handlers_{state_, list_, browser_,
                               Places{folder_.path(), folder_.path(), true}};
};

TEST_F(MainWindowHandlersTest, StartUpInOrder) {
  WriteDirectory({"associateprograms.com/", "affiliateseeking.com/", "refer-it.com/"});
  folder_.Write("addedlinks.txt", "http://a.example/\r\nhttp://b.example/\r\n");

  EXPECT_TRUE(handlers_.StartUp().empty());

  // The help page is opened though the folder has none. The empty address after "Stop" comes from
  // selecting entry 0 while the table is still empty.
  EXPECT_EQ(browser_.calls,
            (std::vector<std::string>{"Navigate " + (folder_.path() / "pelterrahelp.html").string(),
                                      "Stop", "Navigate "}));
  EXPECT_EQ(state_.site_urls.SiteCount(), 3 + 2);
  EXPECT_EQ(state_.site_urls.Entry(1), "http://www.associateprograms.com/");
  // Three directory lines fill entries 1 to 3, so the first added link is entry 4.
  EXPECT_EQ(state_.site_urls.Entry(4), "http://a.example/");
  EXPECT_EQ(list_.Count(), 10 + 2);
  EXPECT_EQ(list_.Text(0), "associateprograms");
  EXPECT_EQ(list_.Text(10), "http://a.example/");
  EXPECT_EQ(list_.Selected(), 0);
  EXPECT_EQ(state_.current_index, 0);
  EXPECT_EQ(state_.edit_mode, items::kEditModeNone);

  browser_.calls.clear();
  handlers_.OnNextClicked();  // the first "Next" opens the second entry
  EXPECT_EQ(list_.Selected(), 1);
  EXPECT_EQ(state_.current_index, 1);
  EXPECT_EQ(browser_.calls,
            (std::vector<std::string>{"Stop", "Navigate http://www.affiliateseeking.com/"}));
}

TEST_F(MainWindowHandlersTest, MissingFilesAreReportedAndStartUpGoesOn) {
  const auto unreadable = handlers_.StartUp();
  // The missing help page is not in this list: ShowHelpPage leaves that to the browser. The other
  // two come in the order in which they are loaded.
  EXPECT_EQ(unreadable, (std::vector<UnreadableFile>{
                            {folder_.path() / "aff.txt", "No such file or directory"},
                            {folder_.path() / "addedlinks.txt", "No such file or directory"}}));
  EXPECT_EQ(list_.Count(), 10);
  EXPECT_EQ(state_.site_urls.SiteCount(), 0);
}

// Anything but a regular file in a data file's place (a folder, a named pipe that would keep
// start-up waiting, a link to a device that never ends) is refused at once, and start-up goes on.
TEST_F(MainWindowHandlersTest, WhatIsNoRegularFileIsReportedAndStartUpGoesOn) {
  std::filesystem::create_directory(folder_.path() / "aff.txt");
  ASSERT_EQ(mkfifo((folder_.path() / "addedlinks.txt").c_str(), 0600), 0);
  // The existence check follows the link to the device, so the page counts as present and is then
  // refused as no regular file.
  std::filesystem::create_symlink("/dev/zero", folder_.path() / "pelterrahelp.html");
  EXPECT_EQ(handlers_.StartUp(),
            (std::vector<UnreadableFile>{
                {folder_.path() / "pelterrahelp.html", "it is not a regular file"},
                {folder_.path() / "aff.txt", "it is a folder, not a file"},
                {folder_.path() / "addedlinks.txt", "it is not a regular file"}}));
  EXPECT_EQ(list_.Count(), 10);
  // No call for the help page: ShowHelpPage returned its error before navigating. These two come
  // from selecting the first entry.
  EXPECT_EQ(browser_.calls, (std::vector<std::string>{"Stop", "Navigate "}));
  // The pipe is still in place, so reading the links fails again.
  EXPECT_FALSE(handlers_.RebuildSiteList());
}

TEST_F(MainWindowHandlersTest, NextStopsAtTheLastEntry) {
  WriteDirectory({"refer-it.com/"});
  // The line has no line end and still counts as a link, at position 10, the last of 11 entries.
  folder_.Write("addedlinks.txt", "http://last.example/");
  handlers_.StartUp();
  list_.UserSelected(10);
  EXPECT_EQ(browser_.calls.back(), "Navigate http://last.example/");
  browser_.calls.clear();
  handlers_.OnNextClicked();
  EXPECT_EQ(list_.Selected(), 10);
  EXPECT_EQ(state_.current_index, 10);
  EXPECT_TRUE(browser_.calls.empty());
}

TEST_F(MainWindowHandlersTest, RebuildKeepsPositionAndAppendsLinksAgain) {
  WriteDirectory({"refer-it.com/"});
  folder_.Write("addedlinks.txt", "http://a.example/\r\n");
  handlers_.StartUp();
  list_.UserSelected(4);
  folder_.Write("addedlinks.txt", "http://a.example/\r\nhttp://b.example/\r\n");
  browser_.calls.clear();

  EXPECT_TRUE(handlers_.RebuildSiteList());

  EXPECT_EQ(list_.Count(), 12);
  EXPECT_FALSE(list_.Selected().has_value());
  EXPECT_EQ(state_.current_index, 4);
  // One directory line, one link from start-up, then both links again from the rebuild: 4 entries
  // for a file of two links.
  EXPECT_EQ(state_.site_urls.SiteCount(), 1 + 1 + 2);
  EXPECT_TRUE(browser_.calls.empty());
  // Nothing is selected now, so this shows that "Next" counts from current_index: 4 becomes 5.
  handlers_.OnNextClicked();
  EXPECT_EQ(list_.Selected(), 5);
}

// A link's list entry opens the first table entry that contains its text: a link added twice
// opens the first copy's address, and an empty line the first non-empty entry.
TEST_F(MainWindowHandlersTest, AddedLinksOpenTheFirstTableEntryThatHoldsTheirText) {
  WriteDirectory({"refer-it.com/"});
  folder_.Write("addedlinks.txt", "http://a.example/\r\n\r\nhttp://a.example/\r\n");
  handlers_.StartUp();
  ASSERT_EQ(list_.Count(), 13);
  EXPECT_EQ(list_.Text(11), "");
  // Position 12 holds the second copy of the link. The blank line at 11 is contained in any text,
  // so it opens the directory's entry, the first in the table.
  for (const auto& [position, address] :
       std::vector<std::pair<int, std::string>>{{10, "http://a.example/"},
                                                {12, "http://a.example/"},
                                                {11, "http://www.refer-it.com/"}}) {
    browser_.calls.clear();
    list_.UserSelected(position);
    EXPECT_EQ(browser_.calls, (std::vector<std::string>{"Stop", "Navigate " + address}))
        << position;
  }
}

TEST_F(MainWindowHandlersTest, NextPastTheEndOfAShorterListDoesNothing) {
  folder_.Write("addedlinks.txt", "x\r\ny\r\nz\r\n");
  handlers_.StartUp();
  list_.UserSelected(12);
  // An empty file is read as no links and is no error, unlike a missing one. The list shrinks from
  // 13 entries to 10 while current_index stays at 12.
  folder_.Write("addedlinks.txt", "");
  ASSERT_TRUE(handlers_.RebuildSiteList().ok());
  browser_.calls.clear();
  handlers_.OnNextClicked();
  EXPECT_FALSE(list_.Selected().has_value());
  EXPECT_EQ(state_.current_index, 12);
  EXPECT_TRUE(browser_.calls.empty());
}

TEST_F(MainWindowHandlersTest, TheTableGrowsPastThreeThousandEntries) {
  std::string links;
  for (int i = 0; i < 1600; ++i) links += "http://site" + std::to_string(i) + ".example/\r\n";
  folder_.Write("addedlinks.txt", links);
  handlers_.StartUp();
  ASSERT_TRUE(handlers_.RebuildSiteList().ok());
  // No directory was written, so the table holds just the links: 1600 from start-up and 1600 from
  // the rebuild.
  EXPECT_EQ(state_.site_urls.SiteCount(), 3200);
  list_.UserSelected(10 + 1599);
  EXPECT_EQ(browser_.calls.back(), "Navigate http://site1599.example/");
}

// A million added links: the last one opens its own address, "Next" stops there, and after the
// file grew and the list was rebuilt, "Next" goes on to the new link while every copy in the
// table counts.
TEST_F(MainWindowHandlersTest, AMillionAddedLinksAreAllReachable) {
  constexpr int kLinks = 1000000;
  WriteDirectory({"refer-it.com/"});
  std::string links;
  for (int i = 0; i < kLinks; ++i) links += "http://site" + std::to_string(i) + ".example/\r\n";
  folder_.Write("addedlinks.txt", links);
  ASSERT_TRUE(handlers_.StartUp().empty());
  ASSERT_EQ(list_.Count(), 10 + kLinks);
  EXPECT_EQ(state_.site_urls.SiteCount(), 1 + kLinks);

  // Position 1000009: the built-in entries take 0 to 9.
  const int last = 10 + kLinks - 1;
  list_.UserSelected(last);
  EXPECT_EQ(browser_.calls.back(), "Navigate http://site999999.example/");
  browser_.calls.clear();
  handlers_.OnNextClicked();
  EXPECT_EQ(list_.Selected(), last);
  EXPECT_TRUE(browser_.calls.empty());

  ASSERT_TRUE(sites::AppendAddedLinks(folder_.path(), "http://new.example/"));
  ASSERT_TRUE(handlers_.RebuildSiteList());
  EXPECT_EQ(list_.Count(), 10 + kLinks + 1);
  // The directory line, the first million links, then the million and one of the grown file:
  // 2000002 entries.
  EXPECT_EQ(state_.site_urls.SiteCount(), 1 + kLinks + kLinks + 1);
  // The rebuild left current_index at the old last entry, so one step reaches the link just added.
  handlers_.OnNextClicked();
  EXPECT_EQ(list_.Selected(), last + 1);
  EXPECT_EQ(browser_.calls, (std::vector<std::string>{"Stop", "Navigate http://new.example/"}));
  browser_.calls.clear();
  handlers_.OnNextClicked();
  EXPECT_TRUE(browser_.calls.empty());
  // The table now holds this link twice, and its list entry still opens the right address.
  list_.UserSelected(10);
  EXPECT_EQ(browser_.calls.back(), "Navigate http://site0.example/");
}

// An installed program reads its own files from its folder and the user's links from the data
// folder, which need not exist yet.
class InstalledStartUpTest : public MainWindowHandlersTest {
 protected:
  // A folder inside the temporary one that is not created here, so each test decides whether it
  // exists.
  std::filesystem::path data_folder() const { return data_.path() / "pelterra"; }

  // Must be declared before installed_, whose initialiser calls data_folder() and so reads this
  // member.
  test_support::TempFolder data_;
  // Shares the list with handlers_ and is built after it, so its selection handler is the one set
  // last.
  MainWindowHandlers installed_{state_, list_, browser_,
                                Places{folder_.path(), data_folder(), false}};
};

TEST_F(InstalledStartUpTest, FirstStartWithoutADataFolderReportsNothing) {
  WriteDirectory({"refer-it.com/"});
  EXPECT_TRUE(installed_.StartUp().empty());
  EXPECT_EQ(browser_.calls.front(), "Navigate " + (folder_.path() / "pelterrahelp.html").string());
  EXPECT_EQ(state_.site_urls.SiteCount(), 1);
  EXPECT_EQ(list_.Count(), 10);
  // The links file is still missing, and for an installed program that again means no links, not
  // an error.
  EXPECT_TRUE(installed_.RebuildSiteList());
  EXPECT_FALSE(std::filesystem::exists(data_folder())) << "reading creates nothing";
}

TEST_F(InstalledStartUpTest, LinksComeFromTheDataFolderOnly) {
  WriteDirectory({"refer-it.com/"});
  folder_.Write("addedlinks.txt", "http://beside-the-program.example/\r\n");
  std::filesystem::create_directory(data_folder());
  data_.Write("pelterra/addedlinks.txt", "http://mine.example/\r\n");
  EXPECT_TRUE(installed_.StartUp().empty());
  EXPECT_EQ(list_.Count(), 11);
  EXPECT_EQ(list_.Text(10), "http://mine.example/");
  // Entry 1 is the directory line. The link beside the program reaches neither the list nor the
  // table.
  EXPECT_EQ(state_.site_urls.Entry(2), "http://mine.example/");
}

TEST_F(InstalledStartUpTest, AnUnreadableLinksFileIsReportedWhereItIs) {
  WriteDirectory({"refer-it.com/"});
  // A folder of that name makes the path exist, so the allowance for a file not yet written does
  // not apply and the read error is reported.
  std::filesystem::create_directories(data_folder() / "addedlinks.txt");  // not a file
  EXPECT_EQ(installed_.StartUp(), (std::vector<UnreadableFile>{{data_folder() / "addedlinks.txt",
                                                                "it is a folder, not a file"}}));
  EXPECT_FALSE(installed_.RebuildSiteList());
}

}  // namespace
}  // namespace pelterra::app
