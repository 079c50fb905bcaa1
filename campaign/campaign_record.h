// The record of the submission campaign: for each site of the list, keyed by its address, where
// the submission stands, since when, where a form was sent, and what Check Sites found. Kept in an
// SQLite database in the user's data folder (WAL journal, one transaction a change), so that a
// kill at any moment loses at most the change under way.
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
#include <vector>

#include "base/result.h"
#include "campaign/brief_table.h"
#include "campaign/site_state.h"

namespace pelterra::campaign {

inline constexpr char kRecordFileName[] = "campaign.sqlite";
// Each site keeps this many of its last changes of state in the history.
inline constexpr int kHistoryPerSite = 20;

struct SiteRecord {
  std::string address;
  SiteState state = SiteState::kNotVisited;
  std::int64_t changed = 0;  // when the state last changed, seconds since 1970; 0: never
  // Where the form was sent, for a submission: its scheme, host, port and path alone, never what
  // the form held (sites::BareAddress).
  std::string submitted_to;
  std::string answer_title;  // the title of the page that answered it
  std::string failure;       // why the page could not be loaded, for a failure
  CheckOutcome check = CheckOutcome::kNotChecked;
  std::string check_detail;  // the status, the new address, or why it was unreachable
  std::int64_t checked = 0;  // when it was checked

  bool operator==(const SiteRecord&) const = default;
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

  // Where the user's work took the site at `address`: its state after `event` (AfterEvent), at
  // `now`. `detail`: for kSubmitted, where the form was sent (kept bare); for kFailed, why.
  // Nothing changes when the state stays as it was, but a submission's address is kept.
  Status Note(std::string_view address, SiteState event, std::string_view detail,
              std::time_t now);
  // The title of the page that answered the submission of the site at `address`.
  Status NoteAnswerTitle(std::string_view address, std::string_view title);
  // The user marked the sites at `addresses` `state` by hand, at `now`: taken as it is, all in one
  // transaction. Marking a site not visited clears a dead mark too, until the next check.
  Status Mark(const std::vector<std::string>& addresses, SiteState state, std::time_t now);
  // What Check Sites found of the site at `address`, at `now`.
  Status NoteCheck(std::string_view address, CheckOutcome outcome, std::string_view detail,
                   std::time_t now);

  // Every change above goes into memory at once, then to the file. When the file does not take
  // it, the change waits, with every change after it, and each later change (or this) tries to
  // write them all again. Whether some wait now.
  bool HasUnwrittenChanges() const { return !unwritten_.empty(); }
  Status WriteUnwritten();

  // What the list shows of the site at `address`; a site never recorded is not visited.
  SiteBrief BriefOf(std::string_view address) const;
  // The whole record of the site at `address`, or nothing when it has none or it cannot be read.
  std::optional<SiteRecord> Get(std::string_view address) const;
  // Every site of the record.
  Result<std::vector<SiteRecord>> All() const;
  // How many sites the record holds.
  std::size_t CountSites() const;

  // Where the record is kept.
  const std::filesystem::path& path() const { return path_; }

  // Tells `changed` after each change of what the list shows, once however many sites it took.
  void OnChanged(std::function<void()> changed) { changed_ = std::move(changed); }

 private:
  struct HistoryEntry {
    std::string address;
    SiteState state;
    std::int64_t time;
    std::string detail;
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
  void CloseDatabase();
  Status LoadBriefs();
  void MoveAside(std::string* told, const std::string& why);
  // A connection that can write: the one there is, or one opened (or made) now.
  Status EnsureWritable();
  // Takes `records` and `history` as the newest state of their sites, in memory, and writes every
  // change that waits.
  Status Change(std::vector<SiteRecord> records, std::vector<HistoryEntry> history);
  Status Upsert(const SiteRecord& record);
  Status AddHistory(const HistoryEntry& entry);
  // The statement of `sql`, prepared once for the open database.
  sqlite3_stmt* Prepared(const std::string& sql) const;
  std::optional<SiteRecord> Read(std::string_view address) const;

  std::filesystem::path folder_;
  std::filesystem::path path_;
  RecordAccess access_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;
  // The file is in the way for good (damaged, and it could not be moved): nothing is written.
  bool blocked_ = false;
  // By the hash of their address: what the list shows of each site recorded.
  BriefTable briefs_;
  // The changes that the file has not taken yet, by address, and their history.
  std::map<std::string, SiteRecord, std::less<>> unwritten_;
  std::vector<HistoryEntry> unwritten_history_;
  std::function<void()> changed_;
  mutable std::map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace pelterra::campaign
