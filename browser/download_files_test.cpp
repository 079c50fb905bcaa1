/*
 * Exercises download naming in two stages: cleaning and cutting a suggested name, then creating a
 * file under a free name in a temporary folder. The limits are in bytes, so the expected names are
 * built from counted runs of letters. The file tests also check what must stay untouched, not just
 * what is made.
 */
#include "browser/download_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pelterra::browser {
namespace {

namespace fs = std::filesystem;

TEST(DownloadFilesTest, SuggestedNamesAreMadeSafe) {
  // Only the part after the last slash counts, so "dir/" leaves nothing and becomes "download".
  // With nothing reserved, 300 letters and ".pdf" shrink to 251 + 4 = 255 bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"report.pdf", "report.pdf"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b\nc.txt", "a_b_c.txt"},
      {"", "download"},
      {".", "download"},
      {"..", "download"},
      {"dir/", "download"},
      {std::string(300, 'x') + ".pdf", std::string(251, 'x') + ".pdf"},
  };
  for (const auto& [suggested, safe] : cases) EXPECT_EQ(SafeDownloadName(suggested), safe);
}

// The browser writes a download under its name and ".wkdownload": both must fit a file name of
// 255 bytes, whatever the site suggests.
TEST(DownloadFilesTest, ANameIsCutToLeaveRoomForThePartialFilesEnding) {
  const std::string suffix = ".wkdownload";
  const std::string e_acute = "\xC3\xA9";
  // The ending takes 11 bytes, which leaves 244. In the "a." row the extension alone is too long,
  // so it is cut to 243 bytes to keep one byte of the stem. In the last row the stem may have 240
  // bytes, but byte 240 is the second half of the accented letter, so the cut moves back to 239.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {std::string(250, 'x') + ".pdf", std::string(240, 'x') + ".pdf"},
      {std::string(244, 'x'), std::string(244, 'x')},
      {std::string(245, 'x'), std::string(244, 'x')},
      {"a." + std::string(300, 'z'), "a." + std::string(242, 'z')},
      {std::string(121, 'x') + e_acute + std::string(200, 'y') + ".pdf",
       std::string(121, 'x') + e_acute + std::string(117, 'y') + ".pdf"},
      {std::string(239, 'x') + e_acute + ".pdf", std::string(239, 'x') + ".pdf"},
  };
  for (const auto& [suggested, safe] : cases) {
    const std::string name = SafeDownloadName(suggested, suffix.size());
    EXPECT_EQ(name, safe) << suggested.size();
    EXPECT_LE(name.size() + suffix.size(), 255u);
  }
  test_support::TempFolder folder;
  const std::string longest(240, 'x');
  for (int copy = 0; copy < 3; ++copy) {
    const auto path = ReserveDownloadFile(folder.path(), longest + ".pdf", suffix, 0644);
    ASSERT_TRUE(path.ok()) << path.error().message;
    EXPECT_LE(path->filename().string().size() + suffix.size(), 255u);
  }
  // The third copy's " (2)" and ".pdf" take 8 of the 244 bytes, leaving 236 for the stem.
  EXPECT_TRUE(fs::exists(folder.path() / (std::string(236, 'x') + " (2).pdf")));
}

// A download never replaces or opens a file that is there, nor takes the name of another
// download's partial file.
TEST(DownloadFilesTest, EachDownloadGetsAFreeNameOfItsOwn) {
  test_support::TempFolder folder;
  folder.Write("report.pdf", "the first copy");
  folder.Write("report (2).pdf.wkdownload", "another download under way");
  // Exclusive creation refuses a link even when its target is missing, so this name counts as
  // taken.
  fs::create_symlink("/etc/hostname", folder.path() / "archive.tar.gz");
  // The file is created with 0600 and then given its mode by fchmod(); a zero umask keeps the
  // usual mask out of the permissions checked below.
  const mode_t saved = umask(0);

  std::vector<std::string> made;
  for (const char* name : {"report.pdf", "report.pdf", "report.pdf", "archive.tar.gz", "notes"}) {
    const auto path = ReserveDownloadFile(folder.path(), name, ".wkdownload", 0644);
    ASSERT_TRUE(path.ok()) << name;
    made.push_back(path->filename());
    EXPECT_EQ(fs::file_size(*path), 0u);
    EXPECT_EQ(fs::status(*path).permissions(), fs::perms(0644));
  }
  umask(saved);

  // The first "report.pdf" becomes (1); the second finds (1) taken and (2) blocked by the partial
  // file, so it gets (3). Only the last dot starts the extension, hence "archive.tar (1).gz".
  EXPECT_EQ(made, (std::vector<std::string>{"report (1).pdf", "report (3).pdf", "report (4).pdf",
                                            "archive.tar (1).gz", "notes"}));
  EXPECT_EQ(folder.Read("report.pdf"), "the first copy");
  EXPECT_EQ(folder.Read("report (2).pdf.wkdownload"), "another download under way");
}

TEST(DownloadFilesTest, AFolderThatCannotTakeTheFileIsReported) {
  test_support::TempFolder folder;
  // A missing folder is not a name clash, so the search for a free number stops at the first
  // attempt.
  const auto path = ReserveDownloadFile(folder.path() / "missing", "a.pdf", ".part", 0644);
  ASSERT_FALSE(path.ok());
  EXPECT_EQ(path.error().message, "No such file or directory");
}

}  // namespace
}  // namespace pelterra::browser
