/*
 * Drives a CampaignTracker directly, with no window, and checks the states, totals, history and
 * CSV report it gives for the entries of a list. An entry's position is resolved through the
 * catalogue and the site table to an address, and the state is kept under that address for the
 * program in use. Tests feed in browser events, marks or check results, then read the state back
 * by position. The fixture owns the list, the table, a temporary data folder and a clock that the
 * tests move by hand; a tracker opened again on the same folder stands for a restart.
 */
#include "app/campaign_tracker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>

#include "tests/support/temp_folder.h"
#include "text/local_time.h"

namespace pelterra::app {
namespace {

using campaign::CheckOutcome;
using campaign::SiteState;

constexpr std::time_t kNow = 1'797'000'000;  // 2026-12-11

class CampaignTrackerTest : public ::testing::Test {
 protected:
  CampaignTrackerTest() {
    // The directory, then the added links, as the program's table holds them.
    table_.ReplaceAll({"http://www.directory.org/submit.php", "http://a.example/",
                       "http://b.example/", "http://c.example/", "not an address"});
    // Positions matter to the tests: 0 is a label found within the directory's address, 1 to 3 are
    // links, 4 resolves to nothing, and 5 repeats the address of 1. Changing this list changes the
    // totals "of 6" and the expected positions below.
    for (const char* entry : {"directory", "http://a.example/", "http://b.example/",
                              "http://c.example/", "nowhere", "http://a.example/"}) {
      list_.Append(entry);
    }
  }
  std::unique_ptr<CampaignTracker> Open() {
    // The clock is a callback that reads now_ at each call, so a test can move time on after the
    // tracker is open.
    auto tracker = std::make_unique<CampaignTracker>(list_, catalogue_, folder_.path() / "data",
                                                     [this] { return now_; });
    tracker->OnProblem([this](const std::string& problem) { problems_.push_back(problem); });
    return tracker;
  }

  test_support::TempFolder folder_;
  sites::SiteTable table_;
  SiteList list_;
  // Members are initialised in the order they are declared, so list_ and table_ must stay above
  // the catalogue that is built from them.
  EntryCatalogue catalogue_{list_, table_};
  std::time_t now_ = kNow;
  std::vector<std::string> problems_;
};

TEST_F(CampaignTrackerTest, EntriesAreRecordedByTheAddressTheyOpen) {
  auto tracker = Open();
  EXPECT_EQ(tracker->AddressOf(0), "http://www.directory.org/submit.php");
  EXPECT_EQ(tracker->AddressOf(1), "http://a.example/");
  EXPECT_EQ(tracker->AddressOf(4), "") << "an entry that opens nothing has no record";
  // The same tracker is asked again, so the answer for position 0 must come from the table's
  // present contents.
  table_.ReplaceAll({"http://new.example/directory"});
  EXPECT_EQ(tracker->AddressOf(0), "http://new.example/directory") << "a table read anew";
}

TEST_F(CampaignTrackerTest, WorkOnTheEntrysSiteMovesItOnAndNeverBack) {
  auto tracker = Open();
  tracker->EntryOpened(0);
  tracker->PageLoaded("http://other.example/", "Elsewhere");
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kNotVisited) << "a page of another site";
  tracker->PageLoaded("https://directory.org/form?step=2", "Form");
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kOpened) << "any page of the same site";
  tracker->PageFilled("http://www.directory.org/submit.php");
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kFilled);
  // Moves the clock so that the submission's time differs from the opening's; the row and the
  // report must both show kNow + 60.
  now_ += 60;
  // The first address is the page that held the form, the second where the form went. The second
  // is what the report gives as "Submitted to".
  tracker->FormSubmitted("http://www.directory.org/submit.php",
                         "http://www.directory.org/save.php");
  tracker->PageReplaced();
  tracker->PageLoaded("http://www.directory.org/save.php", "");  // the title comes later
  tracker->TitleChanged("Thank you, \"Pelterra\"");
  tracker->TitleChanged("(1) Thank you, \"Pelterra\"");  // and changes as the page runs
  // The answer page ends here. The title "Home" and the failed load that follow must change
  // neither the recorded answer nor the state.
  tracker->PageReplaced();
  tracker->PageLoaded("http://www.directory.org/", "Home");
  tracker->LoadFailed("http://www.directory.org/", "refused");
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kSubmitted) << "submitted stays submitted";
  EXPECT_EQ(tracker->RowDescription(0), "Submitted " + text::LocalTime(kNow + 60));
  EXPECT_EQ(tracker->RowSymbol(0), "\u2714");

  tracker->EntryOpened(2);
  tracker->LoadFailed("http://b.example/", "No site with this name could be found.");
  EXPECT_EQ(tracker->BriefOf(2).state, SiteState::kFailed);
  // The entry opened last is the one that page events count for, so b.example loading now must not
  // lift entry 2 out of Failed.
  tracker->EntryOpened(4);  // opens nothing: no page is of its site
  tracker->PageLoaded("http://b.example/", "B");
  EXPECT_EQ(tracker->BriefOf(2).state, SiteState::kFailed);
  EXPECT_TRUE(problems_.empty());

  // A restart keeps every state, and the submission's address and answer.
  tracker.reset();
  // The old tracker is destroyed first; assigning alone would open the second on the folder while
  // the first still held it.
  tracker = Open();
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kSubmitted);
  EXPECT_EQ(tracker->BriefOf(2).state, SiteState::kFailed);
  const std::filesystem::path report = folder_.path() / "report.csv";
  ASSERT_TRUE(tracker->WriteReport(report).ok());
  std::ifstream in(report, std::ios::binary);
  std::string csv((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The title holds a comma and quotes, so it is quoted with its inner quotes doubled. The four
  // commas after it stand for empty Check outcome, Checked, Program and Answer file fields.
  EXPECT_NE(csv.find("directory,http://www.directory.org/submit.php,Submitted," +
                     text::LocalTime(kNow + 60, text::TimeFormat::kIso8601) +
                     ",http://www.directory.org/save.php,\"Thank you, \"\"Pelterra\"\"\",,,,\r\n"),
            std::string::npos)
      << csv;
}

TEST_F(CampaignTrackerTest, MarksChecksTotalsAndWhereToGoOn) {
  auto tracker = Open();
  EXPECT_FALSE(tracker->AnyWorkDone());
  EXPECT_EQ(tracker->NextNotDone(0), 0);
  tracker->Mark({0, 1, 99}, SiteState::kSubmitted);  // a position past the end is passed over
  tracker->Mark({2}, SiteState::kSkipped);
  // A check result is kept beside the state and does not replace it: entry 3 stays Not visited but
  // counts as dead.
  tracker->NoteCheck({"http://c.example/", CheckOutcome::kGone, "404"});
  EXPECT_TRUE(tracker->AnyWorkDone());
  // Marking 0 and 1 gives three submitted, because entry 5 has the address of entry 1.
  EXPECT_EQ(tracker->Totals(), "3 of 6 submitted, 1 skipped, 1 dead")
      << "both entries of a.example count";
  EXPECT_EQ(tracker->RowDescription(3), "Not visited, Gone (404)");
  EXPECT_EQ(tracker->RowSymbol(3), "\u2716");
  EXPECT_EQ(tracker->NextNotDone(0), std::nullopt)
      << "done and dead entries are passed over, and one that opens nothing";
  tracker->Mark({1}, SiteState::kNotVisited);
  // From 2 the search passes a skipped entry, a dead one and one without an address, and stops at
  // 5, which was unmarked along with entry 1.
  EXPECT_EQ(tracker->NextNotDone(2), 5) << "entries of the same address share their state";
  EXPECT_EQ(tracker->NextNotDone(0), 1);
  EXPECT_EQ(tracker->Totals(), "1 of 6 submitted, 1 skipped, 1 dead");

  // Each address comes once, in the order of its first entry. Submitted, skipped and dead ones are
  // still checked; "nowhere" has no address to give.
  EXPECT_EQ(tracker->AddressesToCheck(),
            (std::vector<std::string>{"http://www.directory.org/submit.php",
                                      "http://a.example/", "http://b.example/",
                                      "http://c.example/"}));
}

// Each item keeps its own campaign: the rows, totals and where to go on follow the item in use,
// and the report has a row for each entry in each program's campaign, or one program's alone.
TEST_F(CampaignTrackerTest, EachProgramHasItsOwnRowsTotalsAndReport) {
  auto tracker = Open();
  tracker->UseProgram("Alpha");
  tracker->Mark({0}, SiteState::kSubmitted);
  tracker->UseProgram("Beta");
  EXPECT_EQ(tracker->BriefOf(0).state, SiteState::kNotVisited);
  EXPECT_EQ(tracker->Totals(), "0 of 6 submitted, 0 skipped, 0 dead");
  EXPECT_EQ(tracker->NextNotDone(0), 0);
  tracker->Mark({1}, SiteState::kSkipped);
  tracker->UseProgram("Alpha");
  EXPECT_EQ(tracker->Totals(), "1 of 6 submitted, 0 skipped, 0 dead");
  EXPECT_EQ(tracker->NextNotDone(0), 1);
  // Only Alpha's one change is here; the mark made under Beta was for another entry and another
  // campaign.
  ASSERT_EQ(tracker->History(0).size(), 1u);
  EXPECT_EQ(tracker->History(0)[0].state, SiteState::kSubmitted);

  const auto report_lines = [&](const std::optional<std::string>& program) {
    const std::filesystem::path report = folder_.path() / "report.csv";
    EXPECT_TRUE(tracker->WriteReport(report, program).ok());
    std::ifstream in(report);
    std::vector<std::string> lines;
    // getline drops the "\n" but leaves the "\r" of each CRLF row end, which is why the expected
    // lines end in "\r".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  };
  const std::vector<std::string> every = report_lines(std::nullopt);
  ASSERT_EQ(every.size(), 1u + 2 * 6);
  EXPECT_EQ(every[0], "Label,Address,State,Time,Submitted to,Answer title,Check outcome,Checked,"
                      "Program,Answer file\r");
  EXPECT_TRUE(every[1].starts_with("directory,http://www.directory.org/submit.php,Submitted,"));
  EXPECT_TRUE(every[1].ends_with(",Alpha,\r")) << every[1];
  EXPECT_TRUE(every[7].starts_with("directory,http://www.directory.org/submit.php,Not visited,"));
  EXPECT_TRUE(every[8].starts_with("http://a.example/,http://a.example/,Skipped,"));
  EXPECT_TRUE(every[8].ends_with(",Beta,\r")) << every[8];
  const std::vector<std::string> beta = report_lines("Beta");
  ASSERT_EQ(beta.size(), 1u + 6);
  EXPECT_TRUE(beta[2].starts_with("http://a.example/,http://a.example/,Skipped,"));
}

// The list goes on showing each state when the record cannot be written; the user is told why.
TEST_F(CampaignTrackerTest, ARecordThatCannotBeWrittenIsToldAndTheWorkGoesOn) {
  // A plain file under the name of the data folder keeps the folder from being created, so the
  // record has nowhere to go.
  folder_.Write("data", "a file where the data folder should be");
  auto tracker = Open();
  tracker->Mark({1}, SiteState::kSkipped);
  EXPECT_EQ(tracker->BriefOf(1).state, SiteState::kSkipped);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_NE(problems_[0].find("cannot write the campaign record " +
                              (folder_.path() / "data" / "campaign.sqlite").string()),
            std::string::npos)
      << problems_[0];
}

// Very many entries resolved through the table: the addresses that Check Sites and the marks
// gather must outlive each lookup. (Run under AddressSanitizer, an address held by view into
// what a lookup forgot is a use after free.)
TEST_F(CampaignTrackerTest, AddressesGatheredFromVeryManyEntriesOutliveTheirLookups) {
  std::vector<std::string> table;
  for (int i = 0; i < 2525; ++i) table.push_back("http://www.site" + std::to_string(i) + ".test/");
  table_.ReplaceAll(table);
  list_.Clear();
  // Four labels of each table entry, none of them an address itself: 10,100 lookups.
  for (int i = 0; i < 2525; ++i) {
    const std::string site = "site" + std::to_string(i) + ".test";
    for (const std::string& label : {site, site + "/", "." + site, "." + site + "/"}) {
      list_.Append(label);
    }
  }
  list_.Append("site0.test");  // the first again, after the lookups were forgotten
  auto tracker = Open();
  const std::vector<std::string> addresses = tracker->AddressesToCheck();
  // The 10,101 entries come down to 2525 addresses, and the repeated last label adds none.
  ASSERT_EQ(addresses.size(), 2525u);
  EXPECT_EQ(addresses.front(), "http://www.site0.test/");
  EXPECT_EQ(addresses.back(), "http://www.site2524.test/");

  std::vector<int> every(static_cast<std::size_t>(list_.Count()));
  std::iota(every.begin(), every.end(), 0);
  tracker->Mark(every, SiteState::kSkipped);
  // The last entry shares the first one's address, so its state shows that both resolved alike.
  EXPECT_EQ(tracker->BriefOf(list_.Count() - 1).state, SiteState::kSkipped);
  EXPECT_EQ(tracker->Totals(), "0 of 10101 submitted, 10101 skipped, 0 dead");
}

}  // namespace
}  // namespace pelterra::app
