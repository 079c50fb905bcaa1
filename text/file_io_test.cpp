#include "text/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pelterra::text {
namespace {

namespace fs = std::filesystem;

TEST(CreateFoldersTest, MakesWhatIsMissingPrivateAndLeavesWhatExists) {
  test_support::TempFolder folder;
  fs::permissions(folder.path(), fs::perms(0755));
  const fs::path wanted = folder.path() / "share" / "pelterra";

  EXPECT_TRUE(CreateFolders(wanted).ok());
  EXPECT_TRUE(CreateFolders(wanted).ok()) << "a folder that exists is no error";

  EXPECT_EQ(fs::status(wanted).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(wanted.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder.path()).permissions(), fs::perms(0755));
}

TEST(CreateFoldersTest, AFileInTheWayIsReported) {
  test_support::TempFolder folder;
  folder.Write("share", "a file");
  for (const fs::path& wanted : {folder.path() / "share", folder.path() / "share" / "pelterra"}) {
    const Status made = CreateFolders(wanted);
    ASSERT_FALSE(made.ok()) << wanted;
    EXPECT_EQ(made.error().kind, ErrorKind::kIo);
    EXPECT_FALSE(made.error().message.empty());
  }
  EXPECT_EQ(folder.Read("share"), "a file");
}

// A file the program reads at start-up may be anything the user's folder holds: a named pipe with
// no writer, or a link to a device that never ends, must be refused at once rather than wait or
// read for ever.
TEST(ReadWholeFileTest, OnlyRegularFilesOfASaneSizeAreRead) {
  test_support::TempFolder folder;
  folder.Write("links.txt", "http://a.example/\r\n");
  ASSERT_EQ(mkfifo((folder.path() / "pipe.txt").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.path() / "zero.txt");
  fs::create_directory(folder.path() / "folder.txt");
  {
    // A sparse file a byte over the limit, which takes no room on the disk.
    std::ofstream big(folder.path() / "big.txt", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(kMaxReadSize));
    big.put('x');
  }

  EXPECT_EQ(ReadWholeFile(folder.path() / "links.txt"), std::string("http://a.example/\r\n"));
  EXPECT_TRUE(CheckReadableFile(folder.path() / "links.txt").ok());
  const std::vector<std::pair<std::string, std::string>> refused = {
      {"pipe.txt", "it is not a regular file"},     {"zero.txt", "it is not a regular file"},
      {"folder.txt", "it is a folder, not a file"}, {"big.txt", "it is larger than 256 MiB"},
      {"missing.txt", "No such file or directory"},
  };
  for (const auto& [name, why] : refused) {
    const auto read = ReadWholeFile(folder.path() / name);
    ASSERT_FALSE(read.ok()) << name;
    EXPECT_EQ(read.error().message, why) << name;
    EXPECT_FALSE(CheckReadableFile(folder.path() / name).ok()) << name;
  }
}

// Whatever the umask, a new file gets the mode asked for and a new folder is the owner's alone;
// a file that exists keeps its mode, and a named pipe is never written.
TEST(AppendToFileTest, NewFilesAndFoldersGetExplicitModesWhateverTheUmask) {
  test_support::TempFolder folder;
  const mode_t saved = umask(0);
  const Status made = CreateFolders(folder.path() / "data");
  const Status shared = AppendToFile(folder.path() / "shared.txt", "a\r\n", 0644);
  const Status own = AppendToFile(folder.path() / "data" / "own.txt", "b\r\n");
  umask(0777);
  const Status masked = CreateFolders(folder.path() / "masked");
  umask(saved);
  ASSERT_TRUE(made.ok() && shared.ok() && own.ok() && masked.ok());

  EXPECT_EQ(fs::status(folder.path() / "data").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder.path() / "masked").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(folder.path() / "shared.txt").permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(folder.path() / "data" / "own.txt").permissions(), fs::perms(0600));

  fs::permissions(folder.path() / "shared.txt", fs::perms(0640));
  ASSERT_TRUE(AppendToFile(folder.path() / "shared.txt", "c\r\n", 0644).ok());
  EXPECT_EQ(fs::status(folder.path() / "shared.txt").permissions(), fs::perms(0640));
  EXPECT_EQ(folder.Read("shared.txt"), "a\r\nc\r\n");

  ASSERT_EQ(mkfifo((folder.path() / "pipe.txt").c_str(), 0600), 0);
  EXPECT_FALSE(AppendToFile(folder.path() / "pipe.txt", "d\r\n").ok());
}

}  // namespace
}  // namespace pelterra::text
