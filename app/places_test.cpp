/*
 * Lays out temporary folders and checks what the places code makes of them. The parameterized
 * cases vary what lies beside the program, and the later tests call the locale lookup and the
 * write check directly. The write check is tried on missing, writable, blocked and refusing
 * folders.
 */
#include "app/places.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;

// What lies beside the program decides where the user's data goes.
struct LocateCase {
  // Also becomes the test's name, once the characters gtest does not accept are replaced.
  const char* what;
  void (*lay_out)(const fs::path& program_folder);
  bool portable;
};

class LocatePlacesTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocatePlacesTest, InfoFolderBesideTheProgramMeansPortable) {
  // The two folders are separate, so the data folder found shows which layout was chosen.
  test_support::TempFolder program;
  test_support::TempFolder user_data;
  GetParam().lay_out(program.path());

  const Places places = LocatePlaces(program.path(), user_data.path());

  EXPECT_EQ(places.program_folder, program.path());
  EXPECT_EQ(places.portable, GetParam().portable);
  EXPECT_EQ(places.data_folder,
            GetParam().portable ? program.path() : user_data.path() / "pelterra");
  EXPECT_FALSE(fs::exists(user_data.path() / "pelterra")) << "locating creates nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LocatePlacesTest,
    ::testing::Values(
        LocateCase{"an Info folder", [](const fs::path& p) { fs::create_directory(p / "Info"); },
                   true},
        LocateCase{"a link to a folder named Info",
                   [](const fs::path& p) {
                     fs::create_directory(p / "items");
                     // The link's target is relative to the folder that holds the link, so it
                     // leads to p / "items". The directory check follows links, so this counts as
                     // portable.
                     fs::create_directory_symlink("items", p / "Info");
                   },
                   true},
        LocateCase{"no Info", [](const fs::path&) {}, false},
        LocateCase{"a file named Info",
                   [](const fs::path& p) { std::ofstream(p / "Info") << "not a folder"; }, false},
        LocateCase{"only the data files",
                   [](const fs::path& p) {
                     std::ofstream(p / "aff.txt");
                     std::ofstream(p / "addedlinks.txt");
                   },
                   false}),
    [](const auto& tested) {
      // gtest takes only letters, digits and underscores here: "an Info folder" becomes
      // "an_Info_folder". The names must also differ from each other.
      std::string name;
      for (const char* c = tested.param.what; *c; ++c) name += std::isalnum(*c) ? *c : '_';
      return name;
    });

// The write check reads only the data folder, so the program folder here need not exist.
Places InstalledWithDataIn(const fs::path& data_folder) { return {"/nowhere", data_folder, false}; }

// Translations come from the program folder's own "locale" when it has one, else from the
// system's folder beside an installed program's lib/pelterra.
TEST(LocaleFolderTest, TheProgramFoldersOwnElseTheSystems) {
  test_support::TempFolder root;
  const fs::path installed = root.path() / "usr" / "lib" / "pelterra";
  fs::create_directories(installed);
  // No "locale" exists in the program folder yet, so the path goes up from usr/lib/pelterra to
  // usr. The result is only computed: share/locale is never created here.
  EXPECT_EQ(LocaleFolder(installed), root.path() / "usr" / "share" / "locale");
  fs::create_directory(installed / "locale");
  EXPECT_EQ(LocaleFolder(installed), installed / "locale");
}

TEST(UnwritableDataFoldersTest, NothingToReportForWritableOrMissingFolders) {
  test_support::TempFolder user_data;
  // Nothing exists at this path yet, so neither folder is probed.
  EXPECT_TRUE(UnwritableDataFolders(InstalledWithDataIn(user_data.path() / "pelterra")).empty());
  fs::create_directories(user_data.path() / "pelterra" / "Info");
  EXPECT_TRUE(UnwritableDataFolders(InstalledWithDataIn(user_data.path() / "pelterra")).empty());
  // Both folders were just probed with a real file, and a count of 0 shows that the one in "Info"
  // was removed again.
  EXPECT_EQ(std::distance(fs::directory_iterator(user_data.path() / "pelterra" / "Info"),
                          fs::directory_iterator()),
            0)
      << "checking leaves nothing behind";
}

TEST(UnwritableDataFoldersTest, AFileInTheFolderPlaceIsReported) {
  test_support::TempFolder user_data;
  user_data.Write("pelterra", "a file, not a folder");
  // Only the file itself is reported: nothing can exist below a file, so the "Info" path inside it
  // is skipped as missing.
  EXPECT_EQ(UnwritableDataFolders(InstalledWithDataIn(user_data.path() / "pelterra")),
            std::vector<fs::path>{user_data.path() / "pelterra"});

  fs::create_directory(user_data.path() / "data");
  user_data.Write("data/Info", "a file, not a folder");
  // Here the data folder takes the probe file and only its "Info" fails, which shows that the two
  // are checked separately.
  EXPECT_EQ(UnwritableDataFolders(InstalledWithDataIn(user_data.path() / "data")),
            std::vector<fs::path>{user_data.path() / "data" / "Info"});
}

// A folder that refuses new files even to root: the check asks the file system, not the
// permission bits.
TEST(UnwritableDataFoldersTest, AFolderThatRefusesNewFilesIsReported) {
  ASSERT_TRUE(fs::is_directory("/proc/self"));
  // There is no "Info" below /proc/self, so the list holds the data folder alone.
  EXPECT_EQ(UnwritableDataFolders(InstalledWithDataIn("/proc/self")),
            std::vector<fs::path>{"/proc/self"});
}

}  // namespace
}  // namespace pelterra::app
