#include "campaign/campaign_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <system_error>

#include "base/glib_ptr.h"
#include "base/translation.h"
#include "sites/web_address.h"
#include "text/file_io.h"
#include "text/local_time.h"

namespace pelterra::campaign {
namespace {

// Marks the database as this program's record ("Pelt").
constexpr int kApplicationId = 0x50656C74;
// 1: the first record. 2: a submission's address kept bare, the history kept short. 3: a campaign
// per program, each submission's answer kept, the checks apart.
constexpr int kSchemaVersion = 3;
// Another program that holds the record is waited for this long, at most.
constexpr int kBusyMilliseconds = 250;
// The record holds the user's work, and a submission's address: theirs alone.
constexpr mode_t kRecordMode = 0600;
// In `meta`, while the states of an upgraded record wait for the first item used.
constexpr char kEarlierStates[] = "earlier states";

constexpr char kSchema[] = R"(
  CREATE TABLE sites (
    program TEXT NOT NULL,
    address TEXT NOT NULL,
    state INTEGER NOT NULL,
    changed INTEGER NOT NULL,
    submitted_to TEXT NOT NULL DEFAULT '',
    answer_title TEXT NOT NULL DEFAULT '',
    answer_file TEXT NOT NULL DEFAULT '',
    answer_note TEXT NOT NULL DEFAULT '',
    failure TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (program, address)
  ) WITHOUT ROWID;
  CREATE TABLE checks (
    address TEXT PRIMARY KEY NOT NULL,
    outcome INTEGER NOT NULL,
    detail TEXT NOT NULL DEFAULT '',
    checked INTEGER NOT NULL DEFAULT 0
  ) WITHOUT ROWID;
  CREATE TABLE history (
    program TEXT NOT NULL,
    address TEXT NOT NULL,
    state INTEGER NOT NULL,
    time INTEGER NOT NULL,
    detail TEXT NOT NULL DEFAULT ''
  );
  CREATE INDEX history_by_site ON history (program, address);
  CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
)";

// A record of version 1 or 2 (one campaign, the checks beside the states) as one of version 3: its
// states are no item's until the first item is used, which takes them.
constexpr char kFromOneCampaign[] = R"(
  ALTER TABLE sites RENAME TO earlier_sites;
  ALTER TABLE history RENAME TO earlier_history;
  DROP INDEX IF EXISTS history_by_address;
)";
constexpr char kIntoCampaigns[] = R"(
  INSERT INTO sites (program, address, state, changed, submitted_to, answer_title, failure)
    SELECT '', address, state, changed, submitted_to, answer_title, failure FROM earlier_sites
    WHERE state != 0 OR changed != 0;
  INSERT INTO checks SELECT address, check_outcome, check_detail, checked FROM earlier_sites
    WHERE check_outcome != 0;
  INSERT INTO history SELECT '', address, state, time, detail FROM earlier_history ORDER BY rowid;
  DROP TABLE earlier_sites;
  DROP TABLE earlier_history;
  INSERT INTO meta SELECT 'earlier states', '1' WHERE EXISTS (SELECT 1 FROM sites);
)";

constexpr char kColumns[] =
    "program, address, state, changed, submitted_to, answer_title, answer_file, answer_note, "
    "failure";

std::uint64_t HashOf(std::string_view address) { return std::hash<std::string_view>{}(address); }

std::string ColumnText(sqlite3_stmt* row, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, column)))
              : std::string();
}

// A prepared statement for one use: made for the scope, or one kept by the record (Prepared), which
// is made ready for its next use when the scope ends.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    if (db != nullptr) sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  }
  explicit Statement(sqlite3_stmt* kept) : statement_(kept), owned_(false) {}
  ~Statement() {
    if (owned_) {
      sqlite3_finalize(statement_);
    } else if (statement_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return statement_ != nullptr; }
  sqlite3_stmt* get() const { return statement_; }
  Statement& Bind(int index, std::string_view text) {
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  std::int64_t Number(int column) const { return sqlite3_column_int64(statement_, column); }
  // Runs a statement that answers no rows.
  bool Run() { return sqlite3_step(statement_) == SQLITE_DONE; }

 private:
  sqlite3_stmt* statement_ = nullptr;
  bool owned_ = true;
};

// What the record could not do, each with the reason that the database gives.
// TRANSLATORS: %1 is the database's reason (SQLite's words, in English).
constexpr char kCannotRead[] = N_("the record cannot be read: %1");
// TRANSLATORS: %1 is the database's reason (SQLite's words, in English).
constexpr char kCannotWrite[] = N_("the record cannot be written: %1");

// `pattern`, one of the above, in the user's language with the reason that `db` gives.
Error DatabaseError(sqlite3* db, const char* pattern) {
  return {ErrorKind::kIo,
          Compose(Translate(pattern), {db ? sqlite3_errmsg(db) : _("no database")})};
}

// The one number `sql` answers, with its statement done before the next one runs.
std::optional<std::int64_t> QueryNumber(sqlite3* db, const char* sql) {
  Statement query(db, sql);
  if (!query.ok() || sqlite3_step(query.get()) != SQLITE_ROW) return std::nullopt;
  return query.Number(0);
}

Status Execute(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return {};
  Error error{ErrorKind::kIo, message ? message : sqlite3_errmsg(db)};
  sqlite3_free(message);
  return error;
}

// Whether SQLite's `code` says that the file is damaged, or no database at all: the only failures
// for which a record is set aside.
bool IsDamage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The record in the current row of `row`, whose columns are kColumns. A submission's address
// written by an earlier version, with what its form held, is read bare.
SiteRecord RecordOf(sqlite3_stmt* row) {
  SiteRecord record;
  record.program = ColumnText(row, 0);
  record.address = ColumnText(row, 1);
  record.state = StateFromNumber(sqlite3_column_int(row, 2)).value_or(SiteState::kNotVisited);
  record.changed = sqlite3_column_int64(row, 3);
  record.submitted_to = sites::BareAddress(ColumnText(row, 4));
  record.answer_title = ColumnText(row, 5);
  record.answer_file = ColumnText(row, 6);
  record.answer_note = ColumnText(row, 7);
  record.failure = ColumnText(row, 8);
  return record;
}

SiteBrief BriefOfRecord(const SiteRecord& record) {
  return {record.state, record.check,
          static_cast<std::uint32_t>(
              std::max<std::int64_t>(0, std::min<std::int64_t>(record.changed, UINT32_MAX)))};
}

// The record of a site the campaign of `program` has not touched yet.
SiteRecord NewRecord(const std::string& program, std::string_view address) {
  SiteRecord record;
  record.program = program;
  record.address = std::string(address);
  return record;
}

// SQLite's name for the file at `path`, opened as it is: no lock, no journal, for a reader that
// cannot make the journal's shared memory beside it (a read-only folder).
std::string ImmutableUri(const std::filesystem::path& path) {
  const GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? std::string(uri.get()) + "?immutable=1" : std::string();
}

// Replaces each submission's address in the column `column` of `table` (rows picked by `where`)
// with its bare form.
Status ScrubAddresses(sqlite3* db, const std::string& table, const std::string& key,
                      const std::string& column, const std::string& where) {
  const std::string select = "SELECT " + key + ", " + column + " FROM " + table + " WHERE " +
                             where + " AND " + column + " != ''";
  const std::string update =
      "UPDATE " + table + " SET " + column + " = ?1 WHERE " + key + " = ?2";
  std::vector<std::pair<std::string, std::string>> changes;
  {
    Statement rows(db, select.c_str());
    if (!rows.ok()) return DatabaseError(db, kCannotRead);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      std::string address = ColumnText(rows.get(), 1);
      std::string bare = sites::BareAddress(address);
      if (bare != address) changes.emplace_back(ColumnText(rows.get(), 0), std::move(bare));
    }
    if (step != SQLITE_DONE) return DatabaseError(db, kCannotRead);
  }
  Statement scrub(db, update.c_str());
  for (const auto& [row, bare] : changes) {
    scrub.Bind(1, bare).Bind(2, row);
    if (!scrub.ok() || !scrub.Run()) return DatabaseError(db, kCannotWrite);
    sqlite3_reset(scrub.get());
  }
  return {};
}

}  // namespace

CampaignRecord::CampaignRecord(std::filesystem::path folder, std::string* told,
                               RecordAccess access)
    : folder_(std::move(folder)), path_(folder_ / kRecordFileName), access_(access) {
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path_, error))) return;
  const bool writable = access_ == RecordAccess::kReadWrite;
  std::optional<OpenFailure> failure = OpenExisting(writable);
  if (!failure) return;
  using Kind = OpenFailure::Kind;
  if (writable && (failure->kind == Kind::kDamaged || failure->kind == Kind::kForeign)) {
    MoveAside(told, failure->why);
    return;
  }
  if (failure->kind == Kind::kKept && writable) {
    // Read what can be read; the changes wait for the file to take them.
    const std::optional<OpenFailure> unread = OpenExisting(false);
    if (told && unread) {
      // TRANSLATORS: %1 is the record's file, %2 why it cannot be opened.
      *told = Compose(_("The campaign record %1 cannot be opened (%2); it is left as it is. "
                        "Pelterra writes your changes as soon as it can; until then they last "
                        "until Pelterra closes."),
                      {path_.string(), unread->why});
    } else if (told) {
      // TRANSLATORS: %1 is the record's file, %2 why it cannot be written.
      *told = Compose(_("The campaign record %1 cannot be written (%2). The list shows its "
                        "states, and Pelterra writes your changes as soon as the record takes "
                        "them; until then they last until Pelterra closes."),
                      {path_.string(), failure->why});
    }
    return;
  }
  // A reader, or a record of a newer version: the file stays exactly as it is.
  blocked_ = failure->kind != Kind::kKept;
  if (!told) return;
  switch (failure->kind) {
    case Kind::kNewer:
      // TRANSLATORS: %1 is the record's file.
      *told = Compose(_("The campaign record %1 was written by a newer version of Pelterra; it "
                        "is left as it is, and states are not kept."),
                      {path_.string()});
      break;
    case Kind::kDamaged:
    case Kind::kForeign:
      // TRANSLATORS: %1 is the record's file, %2 why it cannot be read.
      *told = Compose(_("The campaign record %1 cannot be read (%2)."),
                      {path_.string(), failure->why});
      break;
    case Kind::kKept:
      // TRANSLATORS: %1 is the record's file, %2 why it cannot be opened.
      *told = Compose(_("The campaign record %1 cannot be opened (%2)."),
                      {path_.string(), failure->why});
      break;
  }
}

CampaignRecord::~CampaignRecord() {
  // A last try for the changes that waited.
  WriteUnwritten().IgnoreError();
  CloseDatabase();
}

void CampaignRecord::CloseDatabase() {
  for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
  prepared_.clear();
  sqlite3_close(db_);
  db_ = nullptr;
  writable_ = false;
}

std::optional<CampaignRecord::OpenFailure> CampaignRecord::OpenExisting(bool writable) {
  CloseDatabase();
  constexpr int kFlags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_URI;
  const GCharPtr uri(g_filename_to_uri(path_.c_str(), nullptr, nullptr));
  if (!uri) return OpenFailure{OpenFailure::Kind::kKept, _("the file's name cannot be read")};
  std::optional<OpenFailure> failure;
  if (writable) {
    failure = OpenDatabase(uri.get(), kFlags | SQLITE_OPEN_READWRITE);
    if (!failure && sqlite3_db_readonly(db_, "main") == 1) {
      CloseDatabase();
      failure = OpenFailure{OpenFailure::Kind::kKept, _("the file is read-only")};
    }
    if (!failure) {
      writable_ = true;
      if (Status prepared = Prepare(); !prepared) {
        const int code = sqlite3_extended_errcode(db_);
        CloseDatabase();
        failure = OpenFailure{IsDamage(code) ? OpenFailure::Kind::kDamaged : OpenFailure::Kind::kKept,
                              prepared.error().message};
      }
    }
  } else {
    failure = OpenDatabase(uri.get(), kFlags | SQLITE_OPEN_READONLY);
    // A record in a folder that no one may write, without the journal's shared memory beside it,
    // is read as it lies.
    if (failure && failure->kind == OpenFailure::Kind::kKept) {
      if (!OpenDatabase(ImmutableUri(path_), kFlags | SQLITE_OPEN_READONLY)) failure.reset();
    }
    // A record of an earlier version that cannot be written is read through a copy in memory,
    // brought up to date there: the file stays as it is.
    if (!failure) {
      if (Status copied = UpgradeInMemory(); !copied) {
        const int code = sqlite3_extended_errcode(db_);
        CloseDatabase();
        return OpenFailure{IsDamage(code) ? OpenFailure::Kind::kDamaged : OpenFailure::Kind::kKept,
                           copied.error().message};
      }
    }
  }
  if (failure) return failure;
  if (Status loaded = LoadBriefs(); !loaded) {
    const int code = sqlite3_extended_errcode(db_);
    CloseDatabase();
    return OpenFailure{IsDamage(code) ? OpenFailure::Kind::kDamaged : OpenFailure::Kind::kKept,
                       loaded.error().message};
  }
  return std::nullopt;
}

std::optional<CampaignRecord::OpenFailure> CampaignRecord::OpenDatabase(const std::string& uri,
                                                                       int flags) {
  CloseDatabase();
  const auto fail = [this](OpenFailure::Kind kind, std::string why) {
    CloseDatabase();
    return OpenFailure{kind, std::move(why)};
  };
  if (sqlite3_open_v2(uri.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
    const std::string why = db_ ? sqlite3_errmsg(db_) : _("no database");
    return fail(IsDamage(code) ? OpenFailure::Kind::kDamaged : OpenFailure::Kind::kKept, why);
  }
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  sqlite3_extended_result_codes(db_, 1);
  const std::optional<std::int64_t> application_id = QueryNumber(db_, "PRAGMA application_id");
  const std::optional<std::int64_t> version = QueryNumber(db_, "PRAGMA user_version");
  const std::optional<std::int64_t> tables = QueryNumber(db_, "SELECT count(*) FROM sqlite_master");
  if (!application_id || !version || !tables) {
    const int code = sqlite3_extended_errcode(db_);
    return fail(IsDamage(code) ? OpenFailure::Kind::kDamaged : OpenFailure::Kind::kKept,
                sqlite3_errmsg(db_));
  }
  const bool empty = *tables == 0;
  if (*application_id != kApplicationId && !(empty && *application_id == 0)) {
    return fail(OpenFailure::Kind::kForeign, _("the file is a database of another program"));
  }
  if (*version > kSchemaVersion) {
    return fail(OpenFailure::Kind::kNewer, _("the record is of a newer version of Pelterra"));
  }
  return std::nullopt;
}

Status CampaignRecord::Prepare() {
  // The record's files are the user's alone, whatever the umask made of them before; the
  // journal's files take the mode of the record.
  for (const char* ending : {"", "-wal", "-shm"}) {
    chmod((path_.string() + ending).c_str(), kRecordMode);
  }
  // A kill at any moment loses at most the change under way: the journal keeps every committed
  // change, and a commit need not wait for the disk. What is deleted or replaced is overwritten.
  if (Status wal = Execute(
          db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA secure_delete=ON;");
      !wal) {
    return wal;
  }
  if (Status upgraded = Upgrade(); !upgraded) return upgraded;
  // The pages that held the old addresses leave the journal too.
  Execute(db_, "PRAGMA wal_checkpoint(TRUNCATE)").IgnoreError();
  return {};
}

Status CampaignRecord::UpgradeInMemory() {
  const std::optional<std::int64_t> version = QueryNumber(db_, "PRAGMA user_version");
  const std::optional<std::int64_t> tables = QueryNumber(db_, "SELECT count(*) FROM sqlite_master");
  if (!version || !tables) return DatabaseError(db_, kCannotRead);
  if (*tables == 0 || *version >= kSchemaVersion) return {};
  sqlite3* memory = nullptr;
  if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(memory);
    return DatabaseError(db_, kCannotRead);
  }
  sqlite3_backup* copy = sqlite3_backup_init(memory, "main", db_, "main");
  const bool copied = copy != nullptr && sqlite3_backup_step(copy, -1) == SQLITE_DONE;
  sqlite3_backup_finish(copy);
  if (!copied) {
    sqlite3_close(memory);
    return DatabaseError(db_, kCannotRead);
  }
  CloseDatabase();
  db_ = memory;
  sqlite3_extended_result_codes(db_, 1);
  return Upgrade();
}

Status CampaignRecord::Upgrade() {
  const std::optional<std::int64_t> version = QueryNumber(db_, "PRAGMA user_version");
  const std::optional<std::int64_t> tables = QueryNumber(db_, "SELECT count(*) FROM sqlite_master");
  if (!version || !tables) return DatabaseError(db_, kCannotRead);
  if (*tables > 0 && *version == kSchemaVersion) return {};
  // One transaction makes the record, or brings an earlier one up to date whole.
  if (Status began = Execute(db_, "BEGIN IMMEDIATE"); !began) return began;
  const auto upgrade = [&]() -> Status {
    if (*tables == 0) return Execute(db_, kSchema);
    // Versions 1 and 2 kept one campaign; version 1 kept a form's whole address, with what a GET
    // form sent in it.
    if (Status scrubbed = ScrubAddresses(db_, "sites", "address", "submitted_to", "1");
        !scrubbed) {
      return scrubbed;
    }
    if (Status scrubbed = ScrubAddresses(db_, "history", "rowid", "detail",
                                         "state = " + std::to_string(static_cast<int>(
                                                          SiteState::kSubmitted)));
        !scrubbed) {
      return scrubbed;
    }
    const std::string trim =
        "DELETE FROM history WHERE rowid IN (SELECT rowid FROM (SELECT rowid, row_number() "
        "OVER (PARTITION BY address ORDER BY rowid DESC) AS newer FROM history) WHERE newer > " +
        std::to_string(kHistoryPerSite) + ")";
    for (const char* step : {trim.c_str(), kFromOneCampaign, kSchema, kIntoCampaigns}) {
      if (Status done = Execute(db_, step); !done) return done;
    }
    return {};
  };
  const auto mark = [&]() -> Status {
    const std::string pragmas = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    return Execute(db_, pragmas.c_str());
  };
  Status upgraded = upgrade();
  if (upgraded) upgraded = mark();
  if (!upgraded) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return upgraded;
  }
  if (Status committed = Execute(db_, "COMMIT"); !committed) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return committed;
  }
  return {};
}

Status CampaignRecord::LoadBriefs() {
  briefs_.Clear();
  if (Status read = LoadFileBriefs(); !read) return read;
  // Changes that waited for the file are newer than what it holds.
  for (const auto& [key, record] : unwritten_) {
    if (key.first == program_) SetBrief(record);
  }
  for (const auto& [address, check] : unwritten_checks_) {
    SetCheckBrief(HashOf(address), check.outcome);
  }
  return {};
}

Status CampaignRecord::LoadFileBriefs() {
  if (db_ == nullptr) return {};
  Statement count(Prepared("SELECT (SELECT count(*) FROM sites WHERE program = ?) + "
                           "(SELECT count(*) FROM checks)"));
  count.Bind(1, program_);
  if (count.ok() && sqlite3_step(count.get()) == SQLITE_ROW) {
    briefs_.Reserve(static_cast<std::size_t>(count.Number(0)));
  }
  const auto address_of = [](sqlite3_stmt* row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  };
  int step = SQLITE_ROW;
  for (const std::string& name : NamesInFile(program_)) {
    Statement states(Prepared("SELECT address, state, changed FROM sites WHERE program = ?"));
    if (!states.ok()) return DatabaseError(db_, kCannotRead);
    states.Bind(1, name);
    while ((step = sqlite3_step(states.get())) == SQLITE_ROW) {
      const std::uint64_t hash = HashOf(address_of(states.get()));
      SiteRecord record;
      record.state =
          StateFromNumber(static_cast<int>(states.Number(1))).value_or(SiteState::kNotVisited);
      record.changed = states.Number(2);
      // Where a rename that waits brings two rows together, the newer shows.
      if (const SiteBrief there = briefs_.Find(hash); there.changed > record.changed) continue;
      briefs_.Set(hash, BriefOfRecord(record));
    }
    if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  }
  Statement checks(Prepared("SELECT address, outcome FROM checks"));
  if (!checks.ok()) return DatabaseError(db_, kCannotRead);
  while ((step = sqlite3_step(checks.get())) == SQLITE_ROW) {
    SetCheckBrief(HashOf(address_of(checks.get())),
                  OutcomeFromNumber(static_cast<int>(checks.Number(1)))
                      .value_or(CheckOutcome::kNotChecked));
  }
  if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  return {};
}

void CampaignRecord::SetBrief(const SiteRecord& record) {
  briefs_.Set(HashOf(record.address), BriefOfRecord(record));
}

void CampaignRecord::SetCheckBrief(std::uint64_t hash, CheckOutcome outcome) {
  SiteBrief brief = briefs_.Find(hash);
  brief.check = outcome;
  briefs_.Set(hash, brief);
}

void CampaignRecord::MoveAside(std::string* told, const std::string& why) {
  CloseDatabase();
  briefs_.Clear();
  const std::string aside = path_.string() + ".unreadable-" +
                            text::LocalTime(std::time(nullptr), text::TimeFormat::kFileStamp);
  std::error_code error;
  std::filesystem::rename(path_, aside, error);
  for (const char* journal : {"-wal", "-shm"}) {
    std::error_code ignored;
    std::filesystem::rename(path_.string() + journal, aside + journal, ignored);
  }
  if (told && error) {
    // TRANSLATORS: %1 is the record's file, %2 why it cannot be read, %3 why it cannot be renamed.
    *told = Compose(_("The campaign record %1 cannot be read (%2) nor moved aside (%3). States are "
                      "not kept."),
                    {path_.string(), why, error.message()});
  } else if (told) {
    // TRANSLATORS: %1 is the record's file, %2 why it could not be read, %3 the file's new name.
    *told = Compose(_("The campaign record %1 could not be read (%2): it was moved aside as %3, "
                      "and a new record begun."),
                    {path_.string(), why, aside});
  }
  blocked_ = static_cast<bool>(error);  // the file in the way stays, untouched
}

Status CampaignRecord::EnsureWritable() {
  if (writable_) return {};
  if (access_ == RecordAccess::kReadOnly || blocked_) {
    return Error{ErrorKind::kIo, _("the record's file is in the way")};
  }
  std::error_code error;
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path_, error));
  if (!exists) {
    if (Status made = text::CreateFolders(folder_); !made) return made;
    // Made empty first, with its mode, so that the journal's files take the same.
    const int fd =
        open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kRecordMode);
    if (fd < 0 && errno != EEXIST) return text::IoError();
    if (fd >= 0) close(fd);
  }
  if (const std::optional<OpenFailure> failure = OpenExisting(true)) {
    // Reading goes on from the file as it is, where it can.
    OpenExisting(false);
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {failure->why})};
  }
  return {};
}

Status CampaignRecord::Take(std::vector<SiteRecord> records,
                            std::vector<std::pair<std::string, Check>> checks,
                            std::vector<Change> history) {
  if (records.empty() && checks.empty()) return {};
  for (SiteRecord& record : records) {
    if (record.program == program_) SetBrief(record);
    Key key{record.program, record.address};
    unwritten_.insert_or_assign(std::move(key), std::move(record));
  }
  for (auto& [address, check] : checks) {
    SetCheckBrief(HashOf(address), check.outcome);
    unwritten_checks_.insert_or_assign(std::move(address), std::move(check));
  }
  for (Change& change : history) unwritten_history_.push_back(std::move(change));
  // The list shows the change even when the disk does not take it; the caller tells the user.
  if (changed_) changed_();
  return WriteUnwritten();
}

Status CampaignRecord::WriteUnwritten() {
  if (!HasUnwrittenChanges()) return {};
  if (Status ready = EnsureWritable(); !ready) return ready;
  if (Status began = Execute(db_, "BEGIN IMMEDIATE"); !began) {
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {began.error().message})};
  }
  const auto write = [&]() -> Status {
    for (const auto& [from, to] : unwritten_renames_) {
      if (Status renamed = Rename(from, to); !renamed) return renamed;
    }
    for (const auto& [key, record] : unwritten_) {
      if (Status written = Upsert(record); !written) return written;
    }
    for (const auto& [address, check] : unwritten_checks_) {
      if (Status written = UpsertCheck(address, check); !written) return written;
    }
    for (const Change& change : unwritten_history_) {
      if (Status written = AddHistory(change); !written) return written;
    }
    return {};
  };
  if (Status written = write(); !written) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return written;
  }
  if (Status committed = Execute(db_, "COMMIT"); !committed) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {committed.error().message})};
  }
  unwritten_renames_.clear();
  unwritten_.clear();
  unwritten_checks_.clear();
  unwritten_history_.clear();
  return {};
}

Status CampaignRecord::Upsert(const SiteRecord& record) {
  static const std::string sql =
      std::string("INSERT INTO sites (") + kColumns +
      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(program, address) DO UPDATE SET "
      "state = excluded.state, changed = excluded.changed, submitted_to = excluded.submitted_to, "
      "answer_title = excluded.answer_title, answer_file = excluded.answer_file, "
      "answer_note = excluded.answer_note, failure = excluded.failure";
  Statement upsert(Prepared(sql));
  if (!upsert.ok()) return DatabaseError(db_, kCannotWrite);
  upsert.Bind(1, record.program)
      .Bind(2, record.address)
      .Bind(3, static_cast<std::int64_t>(record.state))
      .Bind(4, record.changed)
      .Bind(5, record.submitted_to)
      .Bind(6, record.answer_title)
      .Bind(7, record.answer_file)
      .Bind(8, record.answer_note)
      .Bind(9, record.failure);
  if (!upsert.Run()) return DatabaseError(db_, kCannotWrite);
  return {};
}

Status CampaignRecord::UpsertCheck(const std::string& address, const Check& check) {
  if (check.outcome == CheckOutcome::kNotChecked) {
    Statement cleared(Prepared("DELETE FROM checks WHERE address = ?"));
    if (!cleared.ok()) return DatabaseError(db_, kCannotWrite);
    cleared.Bind(1, address);
    if (!cleared.Run()) return DatabaseError(db_, kCannotWrite);
    return {};
  }
  Statement upsert(Prepared("INSERT OR REPLACE INTO checks (address, outcome, detail, checked) "
                            "VALUES (?, ?, ?, ?)"));
  if (!upsert.ok()) return DatabaseError(db_, kCannotWrite);
  upsert.Bind(1, address)
      .Bind(2, static_cast<std::int64_t>(check.outcome))
      .Bind(3, check.detail)
      .Bind(4, check.checked);
  if (!upsert.Run()) return DatabaseError(db_, kCannotWrite);
  return {};
}

Status CampaignRecord::AddHistory(const Change& change) {
  Statement add(Prepared(
      "INSERT INTO history (program, address, state, time, detail) VALUES (?, ?, ?, ?, ?)"));
  if (!add.ok()) return DatabaseError(db_, kCannotWrite);
  add.Bind(1, change.program)
      .Bind(2, change.address)
      .Bind(3, static_cast<std::int64_t>(change.entry.state))
      .Bind(4, change.entry.time)
      .Bind(5, change.entry.detail);
  if (!add.Run()) return DatabaseError(db_, kCannotWrite);
  // Only the last changes of each site are kept.
  static const std::string trim =
      "DELETE FROM history WHERE program = ?1 AND address = ?2 AND rowid NOT IN (SELECT rowid "
      "FROM history WHERE program = ?1 AND address = ?2 ORDER BY time DESC, rowid DESC LIMIT " +
      std::to_string(kHistoryPerSite) + ")";
  Statement trimmed(Prepared(trim));
  if (!trimmed.ok()) return DatabaseError(db_, kCannotWrite);
  trimmed.Bind(1, change.program).Bind(2, change.address);
  if (!trimmed.Run()) return DatabaseError(db_, kCannotWrite);
  return {};
}

Status CampaignRecord::Rename(const std::string& from, const std::string& to) {
  // Where both programs have a state for a site, the newer stays.
  // The two histories of a site go together: its last changes are kept, by their time.
  static const std::string kSteps[] = {
      "DELETE FROM sites WHERE program = ?1 AND EXISTS (SELECT 1 FROM sites AS other WHERE "
      "other.program = ?2 AND other.address = sites.address AND other.changed >= sites.changed)",
      "UPDATE OR REPLACE sites SET program = ?2 WHERE program = ?1",
      "UPDATE history SET program = ?2 WHERE program = ?1",
      "DELETE FROM history WHERE rowid IN (SELECT rowid FROM (SELECT rowid, row_number() OVER "
      "(PARTITION BY address ORDER BY time DESC, rowid DESC) AS newer FROM history WHERE "
      "program = ?2) WHERE newer > " +
          std::to_string(kHistoryPerSite) + ")",
  };
  for (const std::string& sql : kSteps) {
    Statement step(Prepared(sql));
    if (!step.ok()) return DatabaseError(db_, kCannotWrite);
    step.Bind(1, from).Bind(2, to);
    if (!step.Run()) return DatabaseError(db_, kCannotWrite);
  }
  return {};
}

void CampaignRecord::UseProgram(const std::string& program, std::string* told) {
  if (program == program_ && !told) return;
  program_ = program;
  if (!program.empty() && ClaimEarlierStates(program) && told) {
    // TRANSLATORS: %1 is the item's title.
    *told = Compose(_("The states that an earlier version of Pelterra kept now belong to the "
                      "item \"%1\"."),
                    {program});
  }
  LoadBriefs().IgnoreError();
  if (changed_) changed_();
}

bool CampaignRecord::ClaimEarlierStates(const std::string& program) {
  if (access_ != RecordAccess::kReadWrite || db_ == nullptr) return false;
  {
    Statement waiting(Prepared("SELECT 1 FROM meta WHERE key = ?"));
    if (!waiting.ok()) return false;
    waiting.Bind(1, std::string_view(kEarlierStates));
    if (sqlite3_step(waiting.get()) != SQLITE_ROW) return false;
  }
  // What waits is written first, so that the states that go are all in the file.
  if (!WriteUnwritten() || !EnsureWritable()) return false;
  if (!Execute(db_, "BEGIN IMMEDIATE")) return false;
  Statement claimed(Prepared("DELETE FROM meta WHERE key = ?"));
  claimed.Bind(1, std::string_view(kEarlierStates));
  if (!Rename("", program) || !claimed.Run() || !Execute(db_, "COMMIT")) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return false;
  }
  return true;
}

Status CampaignRecord::RenameProgram(const std::string& from, const std::string& to) {
  if (from == to) return {};
  // In memory first: the changes that wait go with the program.
  std::map<Key, SiteRecord> renamed;
  for (auto& [key, record] : unwritten_) {
    if (key.first == from) {
      // A newer state that `to` has in the file stays.
      const std::optional<SiteRecord> in_file = Read(to, record.address);
      if (in_file && in_file->changed >= record.changed) continue;
      record.program = to;
    }
    Key new_key{record.program, record.address};
    const auto [there, added] = renamed.try_emplace(new_key, record);
    if (!added && record.changed > there->second.changed) there->second = record;
  }
  unwritten_ = std::move(renamed);
  for (Change& change : unwritten_history_) {
    if (change.program == from) change.program = to;
  }
  unwritten_renames_.emplace_back(from, to);
  if (program_ == from) program_ = to;
  Status written = WriteUnwritten();
  if (program_ == to) LoadBriefs().IgnoreError();
  if (changed_) changed_();
  return written;
}

std::vector<std::string> CampaignRecord::Programs() const {
  std::set<std::string> programs;
  Statement rows(Prepared("SELECT DISTINCT program FROM sites"));
  while (rows.ok() && sqlite3_step(rows.get()) == SQLITE_ROW) {
    std::string name = ColumnText(rows.get(), 0);
    for (const auto& [from, to] : unwritten_renames_) {
      if (name == from) name = to;
    }
    programs.insert(std::move(name));
  }
  for (const auto& [key, record] : unwritten_) programs.insert(key.first);
  return {programs.begin(), programs.end()};
}

Status CampaignRecord::Note(std::string_view address, SiteState event, std::string_view detail,
                            std::time_t now) {
  SiteRecord record = Get(address).value_or(NewRecord(program_, address));
  const SiteState after = AfterEvent(record.state, event);
  // What a form sent never reaches the record: its address is kept bare.
  const std::string bare_target =
      event == SiteState::kSubmitted ? sites::BareAddress(detail) : std::string();
  const bool new_submission = event == SiteState::kSubmitted && !bare_target.empty();
  if (after == record.state && !new_submission) return {};
  record.state = after;
  record.changed = now;
  if (event == SiteState::kSubmitted) {
    record.submitted_to = bare_target;
    record.answer_title.clear();
    record.answer_file.clear();
    record.answer_note.clear();
  }
  if (event == SiteState::kFailed && after == SiteState::kFailed) record.failure = detail;
  Change change{program_, record.address,
                {after, now,
                 after == SiteState::kFailed      ? record.failure
                 : after == SiteState::kSubmitted ? record.submitted_to
                                                  : std::string()}};
  return Take({std::move(record)}, {}, {std::move(change)});
}

Status CampaignRecord::NoteAnswerTitle(std::string_view address, std::string_view title) {
  std::optional<SiteRecord> record = Get(address);
  if (!record || record->state != SiteState::kSubmitted) return {};
  record->answer_title = title;
  return Take({std::move(*record)}, {}, {});
}

Status CampaignRecord::NoteAnswerFile(const std::string& program, std::string_view address,
                                      std::string_view file, std::string_view note) {
  std::optional<SiteRecord> record = Get(program, address);
  if (!record || record->state != SiteState::kSubmitted) return {};
  record->answer_file = file;
  record->answer_note = note;
  return Take({std::move(*record)}, {}, {});
}

Status CampaignRecord::Mark(const std::vector<std::string>& addresses, SiteState state,
                            std::time_t now) {
  std::vector<SiteRecord> records;
  std::vector<std::pair<std::string, Check>> checks;
  std::vector<Change> history;
  records.reserve(addresses.size());
  for (const std::string& address : addresses) {
    SiteRecord record = Get(address).value_or(NewRecord(program_, address));
    record.state = state;
    record.changed = now;
    // The user says there is work to do there: a dead mark waits for the next check.
    if (state == SiteState::kNotVisited && IsDead(record.check)) {
      record.check = CheckOutcome::kNotChecked;
      record.check_detail.clear();
      record.checked = 0;
      checks.emplace_back(address, Check{});
    }
    history.push_back({program_, address, {state, now, {}}});
    records.push_back(std::move(record));
  }
  return Take(std::move(records), std::move(checks), std::move(history));
}

Status CampaignRecord::NoteCheck(std::string_view address, CheckOutcome outcome,
                                 std::string_view detail, std::time_t now) {
  return Take({}, {{std::string(address), Check{outcome, std::string(detail), now}}}, {});
}

std::size_t CampaignRecord::CountSites() const { return briefs_.Size(); }

SiteBrief CampaignRecord::BriefOf(std::string_view address) const {
  return briefs_.Find(HashOf(address));
}

sqlite3_stmt* CampaignRecord::Prepared(const std::string& sql) const {
  if (db_ == nullptr) return nullptr;
  sqlite3_stmt*& statement = prepared_[sql];
  if (statement == nullptr) {
    sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  }
  return statement;
}

std::optional<SiteRecord> CampaignRecord::Read(const std::string& program,
                                               std::string_view address) const {
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM sites WHERE program = ? AND address = ?";
  // The newest of the rows that are the program's once the renames that wait are written.
  std::optional<SiteRecord> newest;
  for (const std::string& name : NamesInFile(program)) {
    Statement select(Prepared(sql));
    if (!select.ok()) return std::nullopt;
    select.Bind(1, name).Bind(2, address);
    if (sqlite3_step(select.get()) != SQLITE_ROW) continue;
    SiteRecord record = RecordOf(select.get());
    if (!newest || record.changed > newest->changed) newest = std::move(record);
  }
  if (newest) newest->program = program;
  return newest;
}

std::vector<std::string> CampaignRecord::NamesInFile(const std::string& program) const {
  // Walked back from the last rename: the rows that a rename from A to B makes B's were A's.
  std::vector<std::string> names = {program};
  for (auto rename = unwritten_renames_.rbegin(); rename != unwritten_renames_.rend(); ++rename) {
    const auto& [from, to] = *rename;
    const bool into = std::find(names.begin(), names.end(), to) != names.end();
    names.erase(std::remove(names.begin(), names.end(), from), names.end());
    if (into) names.push_back(from);
  }
  return names;
}

bool CampaignRecord::HasStates() const {
  for (const auto& [key, record] : unwritten_) {
    if (key.first == program_) return true;
  }
  for (const std::string& name : NamesInFile(program_)) {
    Statement any(Prepared("SELECT 1 FROM sites WHERE program = ? LIMIT 1"));
    if (!any.ok()) return false;
    any.Bind(1, name);
    if (sqlite3_step(any.get()) == SQLITE_ROW) return true;
  }
  return false;
}

std::optional<CampaignRecord::Check> CampaignRecord::ReadCheck(std::string_view address) const {
  if (const auto waiting = unwritten_checks_.find(address); waiting != unwritten_checks_.end()) {
    return waiting->second;
  }
  Statement select(Prepared("SELECT outcome, detail, checked FROM checks WHERE address = ?"));
  if (!select.ok()) return std::nullopt;
  select.Bind(1, address);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
  return Check{
      OutcomeFromNumber(sqlite3_column_int(select.get(), 0)).value_or(CheckOutcome::kNotChecked),
      ColumnText(select.get(), 1), select.Number(2)};
}

std::optional<SiteRecord> CampaignRecord::Get(std::string_view address) const {
  return Get(program_, address);
}

std::optional<SiteRecord> CampaignRecord::Get(const std::string& program,
                                              std::string_view address) const {
  std::optional<SiteRecord> record;
  if (const auto waiting = unwritten_.find(Key{program, std::string(address)});
      waiting != unwritten_.end()) {
    record = waiting->second;
  } else {
    record = Read(program, address);
  }
  const std::optional<Check> check = ReadCheck(address);
  if (!record && !check) return std::nullopt;
  if (!record) record = NewRecord(program, address);
  if (check) {
    record->check = check->outcome;
    record->check_detail = check->detail;
    record->checked = check->checked;
  }
  return record;
}

std::vector<HistoryEntry> CampaignRecord::History(std::string_view address) const {
  std::vector<HistoryEntry> entries;
  for (auto change = unwritten_history_.rbegin(); change != unwritten_history_.rend(); ++change) {
    if (change->program == program_ && change->address == address) entries.push_back(change->entry);
  }
  static const std::string sql =
      "SELECT state, time, detail FROM history WHERE program = ? AND address = ? ORDER BY time "
      "DESC, rowid DESC LIMIT " +
      std::to_string(kHistoryPerSite);
  std::vector<HistoryEntry> in_file;
  for (const std::string& name : NamesInFile(program_)) {
    Statement rows(Prepared(sql));
    if (!rows.ok()) break;
    rows.Bind(1, name).Bind(2, address);
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
      in_file.push_back({StateFromNumber(sqlite3_column_int(rows.get(), 0))
                             .value_or(SiteState::kNotVisited),
                         rows.Number(1), ColumnText(rows.get(), 2)});
    }
  }
  std::stable_sort(in_file.begin(), in_file.end(),
                   [](const HistoryEntry& a, const HistoryEntry& b) { return a.time > b.time; });
  entries.insert(entries.end(), in_file.begin(), in_file.end());
  if (entries.size() > static_cast<std::size_t>(kHistoryPerSite)) entries.resize(kHistoryPerSite);
  return entries;
}

Result<std::vector<SiteRecord>> CampaignRecord::All() const {
  std::set<std::string> addresses;
  if (db_ != nullptr) {
    Statement rows(Prepared("SELECT address FROM sites WHERE program = ?1 UNION "
                            "SELECT address FROM checks"));
    if (!rows.ok()) return DatabaseError(db_, kCannotRead);
    rows.Bind(1, program_);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      addresses.insert(ColumnText(rows.get(), 0));
    }
    if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  }
  for (const auto& [key, record] : unwritten_) {
    if (key.first == program_) addresses.insert(key.second);
  }
  for (const auto& [address, check] : unwritten_checks_) addresses.insert(address);
  std::vector<SiteRecord> records;
  for (const std::string& address : addresses) {
    if (auto record = Get(address)) records.push_back(std::move(*record));
  }
  return records;
}

}  // namespace pelterra::campaign
