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

#include "tests/support/private_mounts.h"
#include "tests/support/temp_folder.h"

namespace pelterra::campaign {
namespace {

namespace fs = std::filesystem;
constexpr std::time_t kNow = 1'797'500'000;  // 2026-12-16

// The bytes of the record and its journal's files, as they lie on the disk.
std::string RecordBytes(const fs::path& folder) {
  std::string bytes;
  for (const char* ending : {"", "-wal", "-shm"}) {
    std::ifstream in(folder / (std::string(kRecordFileName) + ending), std::ios::binary);
    bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return bytes;
}

// Runs `sql` on the record file in `folder` through a connection of its own.
void RunSql(const fs::path& folder, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder / kRecordFileName).c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
      << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// The one number that `sql` answers about the record in `folder`.
std::int64_t QuerySql(const fs::path& folder, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open((folder / kRecordFileName).c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  const std::int64_t number =
      sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return number;
}

// The SQL that makes an empty record of an earlier version (1 or 2: one campaign for every
// program, the checks beside the states).
std::string EarlierRecordSql(int version) {
  return "PRAGMA application_id=1348824180; PRAGMA user_version=" + std::to_string(version) +
         ";"
         "CREATE TABLE sites (address TEXT PRIMARY KEY NOT NULL, state INTEGER NOT NULL, changed "
         "INTEGER NOT NULL, submitted_to TEXT NOT NULL DEFAULT '', answer_title TEXT NOT NULL "
         "DEFAULT '', failure TEXT NOT NULL DEFAULT '', check_outcome INTEGER NOT NULL DEFAULT 0, "
         "check_detail TEXT NOT NULL DEFAULT '', checked INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;"
         "CREATE TABLE history (address TEXT NOT NULL, state INTEGER NOT NULL, time INTEGER NOT "
         "NULL, detail TEXT NOT NULL DEFAULT '');";
}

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

// What a form sent by GET carries in its address (a password, an e-mail address) never reaches
// the record's files; its scheme, host, port and path are kept.
TEST(CampaignRecordTest, WhatAFormSentNeverReachesTheRecord) {
  test_support::TempFolder folder;
  CampaignRecord record(folder.path());
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kSubmitted,
                          "http://me:pw@a.example:8080/send?email=me%40x.org&password=hunter2#end",
                          kNow));
  EXPECT_EQ(record.Get("http://a.example/")->submitted_to, "http://a.example:8080/send");
  const std::string bytes = RecordBytes(folder.path());
  EXPECT_NE(bytes.find("a.example:8080/send"), std::string::npos);
  for (const char* secret : {"hunter2", "me%40x.org", "pw@"}) {
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  }
}

// A record of the first version, whose addresses hold what forms sent, is brought up to date in
// one go: both tables scrubbed, the history cut to the last changes of each site, nothing else
// lost, and no old page left in the files.
TEST(CampaignRecordTest, ARecordOfTheFirstVersionIsScrubbedAndKeptWhole) {
  test_support::TempFolder folder;
  std::string sql =
      "PRAGMA journal_mode=WAL;" + EarlierRecordSql(1) +
      "INSERT INTO sites VALUES ('http://a.example/', 3, 1797500000, "
      "'http://a.example/send?password=hunter2', 'Thanks', '', 0, '', 0);"
      "INSERT INTO sites VALUES ('http://b.example/', 5, 1797500000, '', '', 'refused', 3, "
      "'404', 1797500100);";
  for (int i = 0; i < 30; ++i) {
    sql += "INSERT INTO history VALUES ('http://a.example/', 3, " + std::to_string(kNow + i) +
           ", 'http://a.example/send?password=hunter2');";
  }
  sql += "INSERT INTO history VALUES ('http://b.example/', 5, 1797500000, 'refused');";
  RunSql(folder.path(), sql);

  std::string told;
  {
    CampaignRecord record(folder.path(), &told);
    EXPECT_EQ(told, "");
    const auto a = record.Get("http://a.example/");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->state, SiteState::kSubmitted);
    EXPECT_EQ(a->submitted_to, "http://a.example/send");
    EXPECT_EQ(a->answer_title, "Thanks");
    EXPECT_EQ(record.Get("http://b.example/")->failure, "refused");
    EXPECT_EQ(record.BriefOf("http://b.example/").check, CheckOutcome::kGone);
    EXPECT_EQ(RecordBytes(folder.path()).find("hunter2"), std::string::npos);
  }
  EXPECT_EQ(QuerySql(folder.path(), "PRAGMA user_version"), 3);
  EXPECT_EQ(QuerySql(folder.path(), "SELECT count(*) FROM history WHERE address = "
                                    "'http://a.example/'"),
            kHistoryPerSite);
  EXPECT_EQ(QuerySql(folder.path(), "SELECT min(time) FROM history WHERE address = "
                                    "'http://a.example/'"),
            kNow + 30 - kHistoryPerSite)
      << "the last changes are kept";
  EXPECT_EQ(QuerySql(folder.path(), "SELECT count(*) FROM history WHERE detail = "
                                    "'http://a.example/send'"),
            kHistoryPerSite);
  EXPECT_EQ(QuerySql(folder.path(), "SELECT count(*) FROM history WHERE address = "
                                    "'http://b.example/'"),
            1);
  EXPECT_EQ(RecordBytes(folder.path()).find("hunter2"), std::string::npos);
}

// The history keeps each site's last changes of state, and a check is no change of state.
TEST(CampaignRecordTest, TheHistoryKeepsTheLastChangesOfEachSite) {
  test_support::TempFolder folder;
  {
    CampaignRecord record(folder.path());
    for (int i = 0; i < 30; ++i) {
      ASSERT_TRUE(record.Mark({"http://a.example/"},
                              i % 2 ? SiteState::kSkipped : SiteState::kNotVisited, kNow + i));
      ASSERT_TRUE(record.NoteCheck("http://a.example/", CheckOutcome::kReachable, "200", kNow));
    }
  }
  EXPECT_EQ(QuerySql(folder.path(), "SELECT count(*) FROM history"), kHistoryPerSite);
}

// "Mark Not Done" says there is work to do at a site: a dead mark goes until the next check.
TEST(CampaignRecordTest, MarkingASiteNotDoneClearsItsDeadMark) {
  test_support::TempFolder folder;
  CampaignRecord record(folder.path());
  ASSERT_TRUE(record.NoteCheck("http://a.example/", CheckOutcome::kUnreachable, "refused", kNow));
  ASSERT_TRUE(record.NoteCheck("http://b.example/", CheckOutcome::kGone, "404", kNow));
  ASSERT_TRUE(record.Mark({"http://a.example/"}, SiteState::kNotVisited, kNow));
  ASSERT_TRUE(record.Mark({"http://b.example/"}, SiteState::kSkipped, kNow));
  EXPECT_EQ(record.BriefOf("http://a.example/").check, CheckOutcome::kNotChecked);
  EXPECT_EQ(record.BriefOf("http://b.example/").check, CheckOutcome::kGone);
  ASSERT_TRUE(record.NoteCheck("http://a.example/", CheckOutcome::kGone, "410", kNow));
  EXPECT_EQ(record.BriefOf("http://a.example/").check, CheckOutcome::kGone);
}

// The record and its journal's files are the user's alone, whatever the umask; a record made
// before with the umask's mode is made theirs alone when it is opened.
TEST(CampaignRecordTest, TheRecordsFilesAreTheUsersAloneWhateverTheUmask) {
  test_support::TempFolder folder;
  const mode_t umask_before = umask(0);
  {
    CampaignRecord record(folder.path());
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
    for (const char* ending : {"", "-wal", "-shm"}) {
      const fs::path file = folder.path() / (std::string(kRecordFileName) + ending);
      EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600)) << file;
    }
  }
  fs::permissions(folder.path() / kRecordFileName, fs::perms(0644));
  CampaignRecord again(folder.path());
  umask(umask_before);
  EXPECT_EQ(fs::status(folder.path() / kRecordFileName).permissions(), fs::perms(0600));
}

// A record that another program holds is the user's work: it stays where it is, and the changes
// wait until it can be written.
TEST(CampaignRecordTest, ARecordHeldByAnotherProgramIsKeptAndTheChangesWait) {
  test_support::TempFolder folder;
  {
    CampaignRecord record(folder.path());
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / kRecordFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                         "UPDATE sites SET changed = changed;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string told;
  CampaignRecord held(folder.path(), &told);
  EXPECT_NE(told.find("locked"), std::string::npos) << told;
  EXPECT_EQ(held.BriefOf("http://a.example/").state, SiteState::kOpened) << told;
  EXPECT_FALSE(held.Note("http://b.example/", SiteState::kSkipped, "", kNow).ok());
  EXPECT_FALSE(held.Mark({"http://b.example/"}, SiteState::kSkipped, kNow).ok());
  EXPECT_EQ(held.BriefOf("http://b.example/").state, SiteState::kSkipped);
  EXPECT_TRUE(held.HasUnwrittenChanges());

  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{kRecordFileName});
  ASSERT_TRUE(held.WriteUnwritten().ok());
  EXPECT_FALSE(held.HasUnwrittenChanges());
  EXPECT_EQ(held.BriefOf("http://a.example/").state, SiteState::kOpened) << "read again";
  CampaignRecord again(folder.path());
  EXPECT_EQ(again.BriefOf("http://a.example/").state, SiteState::kOpened);
  EXPECT_EQ(again.BriefOf("http://b.example/").state, SiteState::kSkipped);
}

// A record in a folder that cannot be written is read and shown; the changes wait, and a reader
// reads it as it lies. A full disk keeps the record as it was, and takes the changes once there
// is room.
TEST(CampaignRecordTest, AReadOnlyFolderOrAFullDiskKeepsTheRecordWhole) {
  test_support::TempFolder folder;
  {
    CampaignRecord record(folder.path());
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
    ASSERT_TRUE(record.Note("http://b.example/", SiteState::kSubmitted, "http://b.example/s", kNow));
  }
  const std::string before = RecordBytes(folder.path());
  const bool ran = test_support::RunInOwnMounts(
      [&] { return test_support::MountReadOnly(folder.path()); },
      [&] {
        std::string told;
        CampaignRecord record(folder.path(), &told);
        EXPECT_NE(told.find("cannot be written"), std::string::npos) << told;
        EXPECT_EQ(record.BriefOf("http://a.example/").state, SiteState::kOpened);
        EXPECT_EQ(record.Get("http://b.example/")->submitted_to, "http://b.example/s");
        EXPECT_FALSE(record.Note("http://c.example/", SiteState::kFilled, "", kNow).ok());
        EXPECT_EQ(record.BriefOf("http://c.example/").state, SiteState::kFilled);
        EXPECT_EQ(record.All()->size(), 3u);

        std::string reader_told;
        CampaignRecord reader(folder.path(), &reader_told, RecordAccess::kReadOnly);
        EXPECT_EQ(reader_told, "");
        EXPECT_EQ(reader.All()->size(), 2u);
      });
  if (!ran) GTEST_SKIP() << "no mount namespace may be made here";
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{kRecordFileName});
  EXPECT_TRUE(RecordBytes(folder.path()) == before) << "the record's bytes are as they were";

  test_support::TempFolder disk;
  test_support::RunInOwnMounts(
      [&] { return test_support::MountSmallDisk(disk.path(), 512 * 1024); },
      [&] {
        const fs::path data = disk.path() / "data";
        CampaignRecord record(data);
        ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
        {
          std::ofstream filler(disk.path() / "filler", std::ios::binary);
          const std::string block(4096, 'x');
          while (filler.write(block.data(), block.size())) {
          }
        }
        const std::string reason(64 * 1024, 'r');
        Status written;
        for (int i = 0; i < 20 && written.ok(); ++i) {
          written = record.Note("http://site" + std::to_string(i) + ".example/",
                                SiteState::kFailed, reason, kNow);
        }
        ASSERT_FALSE(written.ok());
        EXPECT_NE(written.error().message.find("full"), std::string::npos)
            << written.error().message;
        EXPECT_EQ(FilesIn(data), (std::vector<std::string>{kRecordFileName,
                                                            std::string(kRecordFileName) + "-shm",
                                                            std::string(kRecordFileName) + "-wal"}));
        fs::remove(disk.path() / "filler");
        ASSERT_TRUE(record.WriteUnwritten().ok());
        const std::size_t count = record.CountSites();
        CampaignRecord again(data);
        EXPECT_EQ(again.All()->size(), count);
        EXPECT_EQ(again.BriefOf("http://a.example/").state, SiteState::kOpened);
      });
}

// A record of a newer version is left exactly as it is: neither read nor written.
TEST(CampaignRecordTest, ARecordOfANewerVersionIsLeftAsItIs) {
  test_support::TempFolder folder;
  RunSql(folder.path(),
         "PRAGMA application_id=1348824180; PRAGMA user_version=99; CREATE TABLE future (x);");
  const std::string before = RecordBytes(folder.path());
  std::string told;
  CampaignRecord record(folder.path(), &told);
  EXPECT_NE(told.find("newer version"), std::string::npos) << told;
  EXPECT_FALSE(record.Note("http://a.example/", SiteState::kOpened, "", kNow).ok());
  EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{kRecordFileName});
  EXPECT_TRUE(RecordBytes(folder.path()) == before) << "the record's bytes are as they were";
}

}  // namespace
}  // namespace pelterra::campaign

namespace pelterra::campaign {
namespace {

// Each program (the item in use) keeps its own campaign; what Check Sites found is every
// program's; renaming a program carries its campaign, and where both had a site, the newer
// state stays.
TEST(CampaignRecordTest, EachProgramKeepsItsOwnCampaign) {
  test_support::TempFolder folder;
  {
    CampaignRecord record(folder.path());
    record.UseProgram("Alpha");
    ASSERT_TRUE(record.Note("http://d.example/", SiteState::kSubmitted, "http://d.example/s", kNow));
    ASSERT_TRUE(record.NoteCheck("http://gone.example/", CheckOutcome::kGone, "404", kNow));
    record.UseProgram("Beta");
    EXPECT_EQ(record.BriefOf("http://d.example/").state, SiteState::kNotVisited);
    EXPECT_EQ(record.BriefOf("http://gone.example/").check, CheckOutcome::kGone);
    ASSERT_TRUE(record.Note("http://d.example/", SiteState::kOpened, "", kNow + 1));
    ASSERT_TRUE(record.Mark({"http://e.example/"}, SiteState::kSkipped, kNow + 2));
  }
  CampaignRecord record(folder.path());
  EXPECT_EQ(record.BriefOf("http://d.example/").state, SiteState::kNotVisited) << "no item";
  EXPECT_EQ(record.Programs(), (std::vector<std::string>{"Alpha", "Beta"}));
  record.UseProgram("Alpha");
  EXPECT_EQ(record.BriefOf("http://d.example/").state, SiteState::kSubmitted);
  EXPECT_EQ(record.Get("Beta", "http://d.example/")->state, SiteState::kOpened);
  EXPECT_EQ(record.Get("Beta", "http://gone.example/")->check, CheckOutcome::kGone);

  // Alpha's d.example is older than Beta's: Beta's stays; Alpha's e.example is new to Beta.
  ASSERT_TRUE(record.Note("http://f.example/", SiteState::kOpened, "", kNow + 3));
  ASSERT_TRUE(record.RenameProgram("Alpha", "Beta"));
  EXPECT_EQ(record.program(), "Beta");
  EXPECT_EQ(record.BriefOf("http://d.example/").state, SiteState::kOpened);
  EXPECT_EQ(record.BriefOf("http://e.example/").state, SiteState::kSkipped);
  EXPECT_EQ(record.BriefOf("http://f.example/").state, SiteState::kOpened);
  EXPECT_EQ(record.Programs(), (std::vector<std::string>{"Beta"}));
  EXPECT_EQ(record.History("http://f.example/").size(), 1u) << "the history goes along";
}

// A site's history in the program in use, newest first, each change with its time and detail.
TEST(CampaignRecordTest, TheHistoryTellsTheChangesNewestFirst) {
  test_support::TempFolder folder;
  CampaignRecord record(folder.path());
  record.UseProgram("Alpha");
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow));
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kSubmitted, "http://a.example/s?x=1",
                          kNow + 5));
  record.UseProgram("Beta");
  ASSERT_TRUE(record.Note("http://a.example/", SiteState::kFailed, "refused", kNow + 9));
  record.UseProgram("Alpha");
  const std::vector<HistoryEntry> expected = {{SiteState::kSubmitted, kNow + 5,
                                               "http://a.example/s"},
                                              {SiteState::kOpened, kNow, ""}};
  EXPECT_EQ(record.History("http://a.example/"), expected);
  EXPECT_TRUE(record.History("http://never.example/").empty());
}

// The records that earlier versions wrote (one campaign for every program) are upgraded in one
// go: their states are no item's until the first item is used, which takes them, once, and says
// so; what Check Sites found stays every program's.
TEST(CampaignRecordTest, ARecordOfAnEarlierVersionBelongsToTheFirstItemUsed) {
  for (const int version : {1, 2}) {
    SCOPED_TRACE(version);
    test_support::TempFolder folder;
    std::string sql =
        EarlierRecordSql(version) +
        "INSERT INTO sites VALUES ('http://a.example/', 3, 1797500000, 'http://a.example/send', "
        "'Thanks', '', 0, '', 0);"
        "INSERT INTO sites VALUES ('http://b.example/', 0, 0, '', '', '', 3, '404', 1797500100);"
        "INSERT INTO history VALUES ('http://a.example/', 3, 1797500000, 'http://a.example/send');";
    if (version == 2) sql += "CREATE INDEX history_by_address ON history (address);";
    RunSql(folder.path(), sql);

    {
      std::string told;
      CampaignRecord record(folder.path(), &told);
      EXPECT_EQ(told, "");
      EXPECT_EQ(record.BriefOf("http://a.example/").state, SiteState::kSubmitted)
          << "shown where they were made until an item is used";
      record.UseProgram("My Program", &told);
      EXPECT_NE(told.find("My Program"), std::string::npos) << told;
      EXPECT_EQ(record.Get("http://a.example/")->answer_title, "Thanks");
      EXPECT_EQ(record.BriefOf("http://b.example/").check, CheckOutcome::kGone);
      EXPECT_EQ(record.History("http://a.example/").size(), 1u);
      std::string told_again;
      record.UseProgram("Another", &told_again);
      EXPECT_EQ(told_again, "");
      EXPECT_EQ(record.BriefOf("http://a.example/").state, SiteState::kNotVisited);
      EXPECT_EQ(record.BriefOf("http://b.example/").check, CheckOutcome::kGone);
    }
    EXPECT_EQ(QuerySql(folder.path(), "PRAGMA user_version"), 3);
    std::string told;
    CampaignRecord again(folder.path());
    again.UseProgram("Another", &told);
    EXPECT_EQ(told, "") << "told once";
    EXPECT_EQ(again.Programs(), (std::vector<std::string>{"My Program"}));
  }
}

// A renamed program whose record cannot be written yet shows its states under its new title,
// and the states still never go back; the newer state of a site stays when both titles had one.
TEST(CampaignRecordTest, ARenameThatWaitsShowsTheStatesUnderTheNewTitle) {
  test_support::TempFolder folder;
  {
    CampaignRecord record(folder.path());
    record.UseProgram("Alpha");
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kSubmitted, "http://a.example/s", kNow));
    record.UseProgram("Beta");
    ASSERT_TRUE(record.Note("http://a.example/", SiteState::kOpened, "", kNow - 5));
    ASSERT_TRUE(record.Mark({"http://b.example/"}, SiteState::kSkipped, kNow));
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder.path() / kRecordFileName).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                "UPDATE sites SET changed = changed;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    CampaignRecord held(folder.path());
    held.UseProgram("Alpha");
    EXPECT_FALSE(held.RenameProgram("Alpha", "Gamma").ok());
    EXPECT_EQ(held.program(), "Gamma");
    EXPECT_EQ(held.BriefOf("http://a.example/").state, SiteState::kSubmitted);
    EXPECT_EQ(held.Programs(), (std::vector<std::string>{"Beta", "Gamma"}));
    held.Note("http://a.example/", SiteState::kOpened, "", kNow + 9).IgnoreError();
    EXPECT_EQ(held.BriefOf("http://a.example/").state, SiteState::kSubmitted) << "never back";
    EXPECT_FALSE(held.Mark({"http://c.example/"}, SiteState::kSkipped, kNow + 9).ok());
    EXPECT_FALSE(held.RenameProgram("Beta", "Gamma").ok());
    EXPECT_EQ(held.BriefOf("http://a.example/").state, SiteState::kSubmitted) << "the newer";
    EXPECT_EQ(held.BriefOf("http://b.example/").state, SiteState::kSkipped);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(held.WriteUnwritten().ok());
  }
  CampaignRecord again(folder.path());
  again.UseProgram("Gamma");
  EXPECT_EQ(again.BriefOf("http://a.example/").state, SiteState::kSubmitted);
  EXPECT_EQ(again.Get("http://a.example/")->submitted_to, "http://a.example/s");
  EXPECT_EQ(again.BriefOf("http://b.example/").state, SiteState::kSkipped);
  EXPECT_EQ(again.BriefOf("http://c.example/").state, SiteState::kSkipped);
  EXPECT_EQ(again.Programs(), (std::vector<std::string>{"Gamma"}));
}

// A record of an earlier version that may only be read (a reader's, or in a folder that cannot be
// written) is read through an upgraded copy in memory: its states show, and the file is left
// exactly as it was.
TEST(CampaignRecordTest, ARecordOfAnEarlierVersionIsReadWithoutWritingIt) {
  test_support::TempFolder folder;
  RunSql(folder.path(),
         EarlierRecordSql(2) +
         "INSERT INTO sites VALUES ('http://a.example/', 4, 1797500000, '', '', '', 3, '404', 1);");
  const std::string before = RecordBytes(folder.path());
  std::string told;
  CampaignRecord reader(folder.path(), &told, RecordAccess::kReadOnly);
  EXPECT_EQ(told, "");
  EXPECT_EQ(reader.BriefOf("http://a.example/").state, SiteState::kSkipped);
  EXPECT_EQ(reader.BriefOf("http://a.example/").check, CheckOutcome::kGone);
  EXPECT_EQ(reader.Programs(), std::vector<std::string>{""});
  EXPECT_EQ(RecordBytes(folder.path()), before);
  EXPECT_EQ(QuerySql(folder.path(), "PRAGMA user_version"), 2);
}

}  // namespace
}  // namespace pelterra::campaign
