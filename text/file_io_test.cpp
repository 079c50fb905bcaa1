#include "text/file_io.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pelterra::text
