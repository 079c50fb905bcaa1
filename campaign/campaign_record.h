// The record of the submission campaign: for each site of the list, keyed by its address, where
// the submission stands, since when, where a form was sent, and what Check Sites found. Kept in an
// SQLite database in the user's data folder (WAL journal, one transaction a change), so that a
// kill at any moment loses at most the change under way.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "campaign/brief_table.h"
#include "campaign/site_state.h"

namespace pelterra::campaign {

inline constexpr char kRecordFileName[] = "campaign.sqlite";

struct SiteRecord {
  std::string address;
  SiteState state = SiteState::kNotVisited;
  std::int64_t changed = 0;  // when the state last changed, seconds since 1970; 0: never
  std::string submitted_to;  // where the form was sent, for a submission
  std::string answer_title;  // the title of the page that answered it
  std::string failure;       // why the page could not be loaded, for a failure
  CheckOutcome check = CheckOutcome::kNotChecked;
  std::string check_detail;  // the status, the new address, or why it was unreachable
  std::int64_t checked = 0;  // when it was checked

  bool operator==(const SiteRecord&) const = default;
};

class CampaignRecord {
 public:
  // The record in `folder`. An existing file is read at once; a missing one is made with the
  // first change (and the folder with it, the user's alone). A file in its place that is damaged,
  // or is no record of this program's, is moved aside (renamed, with its journal, never deleted)
  // and a fresh record begun; `told`, when given, gets what the user should know of it.
  explicit CampaignRecord(std::filesystem::path folder, std::string* told = nullptr);
  ~CampaignRecord();
  CampaignRecord(const CampaignRecord&) = delete;
  CampaignRecord& operator=(const CampaignRecord&) = delete;

  // Where the user's work took the site at `address`: its state after `event` (AfterEvent), at
  // `now`. `detail`: for kSubmitted, where the form was sent; for kFailed, why. Nothing changes
  // when the state stays as it was, but a submission's address is kept.
  Status Note(std::string_view address, SiteState event, std::string_view detail,
              std::time_t now);
  // The title of the page that answered the submission of the site at `address`.
  Status NoteAnswerTitle(std::string_view address, std::string_view title);
  // The user marked the sites at `addresses` `state` by hand, at `now`: taken as it is, all in one
  // transaction.
  Status Mark(const std::vector<std::string>& addresses, SiteState state, std::time_t now);
  // What Check Sites found of the site at `address`, at `now`.
  Status NoteCheck(std::string_view address, CheckOutcome outcome, std::string_view detail,
                   std::time_t now);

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
  // Opens the database, making it when `create`; an error when it cannot be opened or is not a
  // record of this program's.
  Status OpenDatabase(bool create);
  void CloseDatabase();
  Status LoadBriefs();
  void MoveAside(std::string* told, const std::string& why);
  Status Write(const std::function<Status()>& change);
  Status Upsert(const SiteRecord& record);
  void SetBriefs(const std::vector<std::pair<std::string_view, SiteBrief>>& changes);
  // The statement of `sql`, prepared once for the open database.
  sqlite3_stmt* Prepared(const std::string& sql) const;

  std::filesystem::path folder_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  // By the hash of their address: what the list shows of each site recorded.
  BriefTable briefs_;
  std::function<void()> changed_;
  mutable std::map<std::string, sqlite3_stmt*> prepared_;
};

}  // namespace pelterra::campaign
