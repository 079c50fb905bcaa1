// The record of the submission campaigns: for each affiliate program (the item that was active,
// named by its title) and each site of the list, keyed by its address, where the submission
// stands, since when, where a form was sent and the page that answered; for each site alone, what
// Check Sites found. Kept in an SQLite database in the user's data folder (WAL journal, one
// transaction a change), so that a kill at any moment loses at most the change under way.
//
// One program is in use at a time (UseProgram): every change and question below is about it.
//
// A record is the user's work: only a file that is damaged, or is another program's database, is
// ever moved aside. One that cannot be written (a full disk, a read-only folder, another program
// holding it) is read where it can be, and the changes wait in memory until it takes them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "campaign/brief_table.h"
#include "campaign/site_state.h"

namespace pelterra::campaign {

inline constexpr char kRecordFileName[] = "campaign.sqlite";
// Each site keeps this many of its last changes of state in the history.
inline constexpr int kHistoryPerSite = 20;

struct SiteRecord {
  std::string program;  // the item's title; empty: no item was active
  std::string address;
  SiteState state = SiteState::kNotVisited;
  std::int64_t changed = 0;  // when the state last changed, seconds since 1970; 0: never
  // Where the form was sent, for a submission: its scheme, host, port and path alone, never what
  // the form held (sites::BareAddress).
  std::string submitted_to;
  std::string answer_title;  // the title of the page that answered it
  std::string answer_file;   // where that page was saved, or empty
  std::string answer_note;   // why it was not saved, when it was not
  std::string failure;       // why the page could not be loaded, for a failure
  CheckOutcome check = CheckOutcome::kNotChecked;
  std::string check_detail;  // the status, the new address, or why it was unreachable
  std::int64_t checked = 0;  // when it was checked

  bool operator==(const SiteRecord&) const = default;
};

// One change of a site's state, for one program.
struct HistoryEntry {
  SiteState state = SiteState::kNotVisited;
  std::int64_t time = 0;
  std::string detail;  // where a form was sent, or why a load failed

  bool operator==(const HistoryEntry&) const = default;
};

enum class RecordAccess {
  kReadWrite,  // the program's: made with the first change, a damaged file moved aside
  kReadOnly,   // a reader's (the report): never made, written, moved or changed in any way
};

class CampaignRecord {
 public:
  // The record in `folder`. An existing file is read at once; a missing one is made with the
  // first change (and the folder with it, the user's alone). `told`, when given, gets what the
  // user should know of the file: that it was damaged or another program's and was moved aside
  // (renamed, with its journal, never deleted; a fresh record is begun), or that it cannot be
  // written, or read, and why. With kReadOnly a damaged file stays where it is, and is told.
  explicit CampaignRecord(std::filesystem::path folder, std::string* told = nullptr,
                          RecordAccess access = RecordAccess::kReadWrite);
  ~CampaignRecord();
  CampaignRecord(const CampaignRecord&) = delete;
  CampaignRecord& operator=(const CampaignRecord&) = delete;

  // The program whose campaign the changes and questions below are about, from now on: the
  // active item's title, or the empty text for no item. The first item used after a record of an
  // earlier version was upgraded takes the states that record held: `told`, when given, then
  // says so.
  void UseProgram(const std::string& program, std::string* told = nullptr);
  const std::string& program() const { return program_; }
  // The item titled `from` is titled `to` now: its campaign goes with it. Where both have a state
  // for a site, the newer is kept.
  Status RenameProgram(const std::string& from, const std::string& to);
  // Every program with a state in the record, in order.
  std::vector<std::string> Programs() const;

  // Where the user's work took the site at `address`: its state after `event` (AfterEvent), at
  // `now`. `detail`: for kSubmitted, where the form was sent (kept bare); for kFailed, why.
  // Nothing changes when the state stays as it was, but a submission's address is kept.
  Status Note(std::string_view address, SiteState event, std::string_view detail,
              std::time_t now);
  // The title of the page that answered the submission of the site at `address`.
  Status NoteAnswerTitle(std::string_view address, std::string_view title);
  // Where the page that answered the submission of the site at `address` in `program`'s campaign
  // was kept, or why it was not.
  Status NoteAnswerFile(const std::string& program, std::string_view address,
                        std::string_view file, std::string_view note);
  // The user marked the sites at `addresses` `state` by hand, at `now`: taken as it is, all in one
  // transaction. Marking a site not visited clears a dead mark too, until the next check.
  Status Mark(const std::vector<std::string>& addresses, SiteState state, std::time_t now);
  // What Check Sites found of the site at `address`, at `now`: for every program.
  Status NoteCheck(std::string_view address, CheckOutcome outcome, std::string_view detail,
                   std::time_t now);

  // Every change above goes into memory at once, then to the file. When the file does not take
  // it, the change waits, with every change after it, and each later change (or this) tries to
  // write them all again. Whether some wait now.
  bool HasUnwrittenChanges() const {
    return !unwritten_.empty() || !unwritten_checks_.empty() || !unwritten_renames_.empty();
  }
  Status WriteUnwritten();

  // What the list shows of the site at `address`; a site never recorded is not visited.
  SiteBrief BriefOf(std::string_view address) const;
  // The whole record of the site at `address`, or nothing when it has none or it cannot be read;
  // of the program in use, or of `program`.
  std::optional<SiteRecord> Get(std::string_view address) const;
  std::optional<SiteRecord> Get(const std::string& program, std::string_view address) const;
  // Every site that has a state in the program in use, or was checked.
  Result<std::vector<SiteRecord>> All() const;
  // How many sites have a state in the program in use, or were checked.
  std::size_t CountSites() const;
  // Whether any site has a state in the program in use.
  bool HasStates() const;
  // The changes of the site at `address` in the program in use, newest first.
  std::vector<HistoryEntry> History(std::string_view address) const;

  // Where the record is kept.
  const std::filesystem::path& path() const { return path_; }

  // Tells `changed` after each change of what the list shows, once however many sites it took.
  void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  using Key = std::pair<std::string, std::string>;  // program, address
  struct Change {
    std::string program;
    std::string address;
    HistoryEntry entry;
  };
  struct Check {
    CheckOutcome outcome = CheckOutcome::kNotChecked;
    std::string detail;
    std::int64_t checked = 0;
  };
  // Why a file could not be opened as a record: the kind decides what becomes of the file.
  struct OpenFailure {
    enum class Kind { kDamaged, kForeign, kNewer, kKept } kind;
    std::string why;
  };

  // Opens the existing file, for writing when `writable`, and reads what the list shows of it.
  std::optional<OpenFailure> OpenExisting(bool writable);
  // Opens the database at `uri` with SQLite's `flags`, and checks that it is a record of this
  // program's that this version reads.
  std::optional<OpenFailure> OpenDatabase(const std::string& uri, int flags);
  // Makes a new record, or brings one of an earlier version up to date; a writable one only.
  Status Prepare();
  // Brings the open database up to date (or makes it), in one transaction.
  Status Upgrade();
  // A record of an earlier version opened only to be read: copied into memory and brought up to
  // date there, for reading.
  Status UpgradeInMemory();
  void CloseDatabase();
  // What the list shows, from the file and the changes that wait; from the file alone.
  Status LoadBriefs();
  Status LoadFileBriefs();
  void MoveAside(std::string* told, const std::string& why);
  // A connection that can write: the one there is, or one opened (or made) now.
  Status EnsureWritable();
  // Takes `records` (of the program in use) and `history` as the newest state of their sites, in
  // memory, and writes every change that waits.
  Status Take(std::vector<SiteRecord> records, std::vector<std::pair<std::string, Check>> checks,
              std::vector<Change> history);
  Status Upsert(const SiteRecord& record);
  Status UpsertCheck(const std::string& address, const Check& check);
  Status AddHistory(const Change& change);
  Status Rename(const std::string& from, const std::string& to);
  // Gives the states of an upgraded record to `program`, once, when the file can be written.
  bool ClaimEarlierStates(const std::string& program);
  // The statement of `sql`, prepared once for the open database.
  sqlite3_stmt* Prepared(const std::string& sql) const;
  std::optional<SiteRecord> Read(const std::string& program, std::string_view address) const;
  // The names in the file of the rows that are `program`'s once the renames that wait are
  // written: its own, and those of the programs renamed to it.
  std::vector<std::string> NamesInFile(const std::string& program) const;
  std::optional<Check> ReadCheck(std::string_view address) const;
  // The brief of `record`, with its site's check.
  void SetBrief(const SiteRecord& record);
  // What Check Sites found, in the brief of the site whose address hashes to `hash`.
  void SetCheckBrief(std::uint64_t hash, CheckOutcome outcome);

  std::filesystem::path folder_;
  std::filesystem::path path_;
  RecordAccess access_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;
  // The file is in the way for good (damaged, and it could not be moved): nothing is written.
  bool blocked_ = false;
  std::string program_;
  // By the hash of their address: what the list shows of each site, in the program in use.
  BriefTable briefs_;
  // The changes that the file has not taken yet, and their history; renames go first.
  std::map<Key, SiteRecord> unwritten_;
  std::map<std::string, Check, std::less<>> unwritten_checks_;
  std::vector<Change> unwritten_history_;
  std::vector<std::pair<std::string, std::string>> unwritten_renames_;
  std::function<void()> changed_;
  mutable std::map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace pelterra::campaign
