// The campaign record on a real SQLite file in a folder of the test's.
#include "campaign/campaign_record.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace pelterra::campaign {
namespace {

namespace fs = std::filesystem;
constexpr std::time_t kNow = 1'797'500'000;  // 2026-12-16

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CampaignRecordTest, EveryStateOutlivesARestart) {
  test_support::TempFolder folder;
  const fs::path data = folder.path() / "pelterra";
  {
    CampaignRecord record(data);
    EXPECT_FALSE(fs::exists(data)) << "nothing is made before the first change";
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kFilled, "", kNow + 1).ok());
    ASSERT_TRUE(
        record.Note("http://a.example/", SiteState::kSubmitted, "http://a.example/sent", kNow + 2));
    ASSERT_TRUE(record.NoteAnswerTitle("http://a.example/", "Thank you"));
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow + 3).ok());
    ASSERT_TRUE(record.Note("http://b.example/", SiteState::kFailed, "refused", kNow).ok());
    ASSERT_TRUE(record.Mark({"http://c.example/", "http://d.example/"}, SiteState::kSkipped, kNow));
    ASSERT_TRUE(record.NoteCheck("http://b.example/", CheckOutcome::kGone, "404", kNow + 9));
  }
  EXPECT_EQ(fs::status(data).permissions(), fs::perms::owner_all);

  CampaignRecord again(data);
  const auto a = again.Get("http://a.example/");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->state, SiteState::kSubmitted) << "opened again, a submitted site stays submitted";
  EXPECT_EQ(a->changed, kNow + 2);
  EXPECT_EQ(a->submitted_to, "http://a.example/sent");
  EXPECT_EQ(a->answer_title, "Thank you");
  EXPECT_EQ(again.BriefOf("http://b.example/").state, SiteState::kFailed);
  EXPECT_EQ(again.Get("http://b.example/")->failure, "refused");
  EXPECT_EQ(again.BriefOf("http://b.example/").check, CheckOutcome::kGone);
  EXPECT_EQ(again.BriefOf("http://d.example/").state, SiteState::kSkipped);
  EXPECT_EQ(again.BriefOf("http://never.example/").state, SiteState::kNotVisited);
  EXPECT_EQ(again.CountSites(), 4u);
  ASSERT_TRUE(again.Mark({"http://c.example/"}, SiteState::kNotVisited, kNow));
  EXPECT_EQ(again.BriefOf("http://c.example/").state, SiteState::kNotVisited);
  EXPECT_EQ(again.All()->size(), 4u);
}

// A file that is no record of the program's, damaged or another program's database, is moved
// aside whole, and a fresh record begun.
TEST(CampaignRecordTest, ADamagedOrForeignFileIsMovedAsideAndANewRecordBegun) {
  test_support::TempFolder damaged;
  damaged.Write(kRecordFileName, std::string(5000, '\x7f') + "not a database");
  std::string told;
  {
    CampaignRecord record(damaged.path(), &told);
    EXPECT_NE(told.find("moved aside"), std::string::npos) << told;
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
  }
  const auto files = FilesIn(damaged.path());
  ASSERT_EQ(files.size(), 2u) << testing::PrintToString(files);
  EXPECT_EQ(files[0], kRecordFileName);
  EXPECT_TRUE(files[1].starts_with(std::string(kRecordFileName) + ".unreadable-")) << files[1];
  EXPECT_EQ(damaged.Read(files[1]), std::string(5000, '\x7f') + "not a database");

  test_support::TempFolder foreign;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((foreign.path() / kRecordFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE mine (x); INSERT INTO mine VALUES (1);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  told.clear();
  CampaignRecord record(foreign.path(), &told);
  EXPECT_NE(told.find("another program"), std::string::npos) << told;
  EXPECT_EQ(FilesIn(foreign.path()).size(), 1u);
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
  EXPECT_EQ(FilesIn(foreign.path()).size(), 4u) << "the record and its journal beside the old one";
}

// A record that cannot be written says why; the program goes on with what it shows.
TEST(CampaignRecordTest, ARecordThatCannotBeWrittenSaysWhyAndTheListStillShowsTheChange) {
  test_support::TempFolder folder;
  CampaignRecord record(folder.path());
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());

  // Another program holds the record: the change waits a moment, then is told.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / kRecordFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Status held = record.Note("http://a.example/", SiteState::kFilled, "", kNow);
  ASSERT_FALSE(held.ok());
  EXPECT_NE(held.error().message.find("locked"), std::string::npos) << held.error().message;
  EXPECT_EQ(record.BriefOf("http://a.example/").state, SiteState::kFilled);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(record.Note("http://a.example/", SiteState::kSubmitted, "x", kNow).ok());

  // A folder that cannot be written.
  test_support::TempFolder read_only;
  fs::permissions(read_only.path(), fs::perms(0500));
  if (access(read_only.path().c_str(), W_OK) == 0) return;  // root writes anyway
  CampaignRecord unwritable(read_only.path() / "data");
  const Status written = unwritable.Note("http://a.example/", SiteState::kOpened, "", kNow);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(unwritable.BriefOf("http://a.example/").state, SiteState::kOpened);
}

// A kill at any moment loses at most the change under way: every change committed before it is
// there, and the record reads whole.
TEST(CampaignRecordTest, AKillAtAnyMomentLosesAtMostTheChangeUnderWay) {
  test_support::TempFolder folder;
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipe_fds[0]);
    CampaignRecord record(folder.path());
    for (int i = 0;; ++i) {
      const std::string address = "http://site" + std::to_string(i) + ".example/";
      if (!record.Note(address, SiteState::kOpened, "", kNow).ok()) _exit(1);
      const char done = 'x';
      if (write(pipe_fds[1], &done, 1) != 1) _exit(1);
    }
  }
  close(pipe_fds[1]);
  int committed = 0;
  char done;
  while (committed < 300 && read(pipe_fds[0], &done, 1) == 1) ++committed;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  while (read(pipe_fds[0], &done, 1) == 1) ++committed;
  close(pipe_fds[0]);

  std::string told;
  CampaignRecord record(folder.path(), &told);
  EXPECT_EQ(told, "");
  const auto all = record.All();
  ASSERT_TRUE(all.ok());
  EXPECT_GE(static_cast<int>(all->size()), committed);
  EXPECT_LE(static_cast<int>(all->size()), committed + 1);
  for (int i = 0; i < committed; ++i) {
    EXPECT_EQ(record.BriefOf("http://site" + std::to_string(i) + ".example/").state,
              SiteState::kOpened)
        << i;
  }
}

}  // namespace
}  // namespace pelterra::campaign
