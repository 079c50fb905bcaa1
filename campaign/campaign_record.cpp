#include "campaign/campaign_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
// 1: the first record. 2: a submission's address kept bare, the history kept short.
constexpr int kSchemaVersion = 2;
// Another program that holds the record is waited for this long, at most.
constexpr int kBusyMilliseconds = 250;
// The record holds the user's work, and a submission's address: theirs alone.
constexpr mode_t kRecordMode = 0600;

constexpr char kSchema[] = R"(
  CREATE TABLE IF NOT EXISTS sites (
    address TEXT PRIMARY KEY NOT NULL,
    state INTEGER NOT NULL,
    changed INTEGER NOT NULL,
    submitted_to TEXT NOT NULL DEFAULT '',
    answer_title TEXT NOT NULL DEFAULT '',
    failure TEXT NOT NULL DEFAULT '',
    check_outcome INTEGER NOT NULL DEFAULT 0,
    check_detail TEXT NOT NULL DEFAULT '',
    checked INTEGER NOT NULL DEFAULT 0
  ) WITHOUT ROWID;
  CREATE TABLE IF NOT EXISTS history (
    address TEXT NOT NULL,
    state INTEGER NOT NULL,
    time INTEGER NOT NULL,
    detail TEXT NOT NULL DEFAULT ''
  );
  CREATE INDEX IF NOT EXISTS history_by_address ON history (address);
)";

constexpr char kColumns[] =
    "address, state, changed, submitted_to, answer_title, failure, check_outcome, check_detail, "
    "checked";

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
  record.address = ColumnText(row, 0);
  record.state = StateFromNumber(sqlite3_column_int(row, 1)).value_or(SiteState::kNotVisited);
  record.changed = sqlite3_column_int64(row, 2);
  record.submitted_to = sites::BareAddress(ColumnText(row, 3));
  record.answer_title = ColumnText(row, 4);
  record.failure = ColumnText(row, 5);
  record.check = OutcomeFromNumber(sqlite3_column_int(row, 6)).value_or(CheckOutcome::kNotChecked);
  record.check_detail = ColumnText(row, 7);
  record.checked = sqlite3_column_int64(row, 8);
  return record;
}

SiteBrief BriefOfRecord(const SiteRecord& record) {
  return {record.state, record.check,
          static_cast<std::uint32_t>(
              std::max<std::int64_t>(0, std::min<std::int64_t>(record.changed, UINT32_MAX)))};
}

// The record of a site the campaign has not touched yet.
SiteRecord NewRecord(std::string_view address) {
  SiteRecord record;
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
  const std::optional<std::int64_t> version = QueryNumber(db_, "PRAGMA user_version");
  const std::optional<std::int64_t> tables = QueryNumber(db_, "SELECT count(*) FROM sqlite_master");
  if (!version || !tables) return DatabaseError(db_, kCannotRead);
  if (*tables > 0 && *version == kSchemaVersion) return {};
  // One transaction makes the record, or brings an earlier one up to date whole.
  if (Status began = Execute(db_, "BEGIN IMMEDIATE"); !began) return began;
  const auto upgrade = [&]() -> Status {
    if (Status made = Execute(db_, kSchema); !made) return made;
    if (*tables > 0) {
      // Version 1 kept a form's whole address, with what a GET form sent in it.
      if (Status scrubbed =
              ScrubAddresses(db_, "sites", "address", "submitted_to", "1");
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
      if (Status trimmed = Execute(db_, trim.c_str()); !trimmed) return trimmed;
    }
    const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                             "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    return Execute(db_, mark.c_str());
  };
  if (Status upgraded = upgrade(); !upgraded) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return upgraded;
  }
  if (Status committed = Execute(db_, "COMMIT"); !committed) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return committed;
  }
  // The pages that held the old addresses leave the journal too.
  Execute(db_, "PRAGMA wal_checkpoint(TRUNCATE)").IgnoreError();
  return {};
}

Status CampaignRecord::LoadBriefs() {
  briefs_.Clear();
  if (const auto count = QueryNumber(db_, "SELECT count(*) FROM sites")) {
    briefs_.Reserve(static_cast<std::size_t>(*count));
  }
  Statement rows(db_, "SELECT address, state, changed, check_outcome FROM sites");
  if (!rows.ok()) return DatabaseError(db_, kCannotRead);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    SiteRecord record;
    record.state =
        StateFromNumber(static_cast<int>(rows.Number(1))).value_or(SiteState::kNotVisited);
    record.changed = rows.Number(2);
    record.check =
        OutcomeFromNumber(static_cast<int>(rows.Number(3))).value_or(CheckOutcome::kNotChecked);
    const auto* address = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0));
    briefs_.Set(HashOf(std::string_view(address ? address : "", size)), BriefOfRecord(record));
  }
  if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  // Changes that waited for the file are newer than what it holds.
  for (const auto& [address, record] : unwritten_) {
    briefs_.Set(HashOf(address), BriefOfRecord(record));
  }
  return {};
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

Status CampaignRecord::Change(std::vector<SiteRecord> records,
                              std::vector<HistoryEntry> history) {
  if (records.empty()) return {};
  for (SiteRecord& record : records) {
    briefs_.Set(HashOf(record.address), BriefOfRecord(record));
    std::string address = record.address;
    unwritten_.insert_or_assign(std::move(address), std::move(record));
  }
  for (HistoryEntry& entry : history) unwritten_history_.push_back(std::move(entry));
  // The list shows the change even when the disk does not take it; the caller tells the user.
  if (changed_) changed_();
  return WriteUnwritten();
}

Status CampaignRecord::WriteUnwritten() {
  if (unwritten_.empty()) return {};
  if (Status ready = EnsureWritable(); !ready) return ready;
  if (Status began = Execute(db_, "BEGIN IMMEDIATE"); !began) {
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {began.error().message})};
  }
  const auto write = [&]() -> Status {
    for (const auto& [address, record] : unwritten_) {
      if (Status written = Upsert(record); !written) return written;
    }
    for (const HistoryEntry& entry : unwritten_history_) {
      if (Status written = AddHistory(entry); !written) return written;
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
  unwritten_.clear();
  unwritten_history_.clear();
  return {};
}

Status CampaignRecord::Upsert(const SiteRecord& record) {
  static const std::string sql =
      std::string("INSERT INTO sites (") + kColumns +
      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(address) DO UPDATE SET "
      "state = excluded.state, changed = excluded.changed, submitted_to = excluded.submitted_to, "
      "answer_title = excluded.answer_title, failure = excluded.failure, "
      "check_outcome = excluded.check_outcome, check_detail = excluded.check_detail, "
      "checked = excluded.checked";
  Statement upsert(Prepared(sql));
  if (!upsert.ok()) return DatabaseError(db_, kCannotWrite);
  upsert.Bind(1, record.address)
      .Bind(2, static_cast<std::int64_t>(record.state))
      .Bind(3, record.changed)
      .Bind(4, record.submitted_to)
      .Bind(5, record.answer_title)
      .Bind(6, record.failure)
      .Bind(7, static_cast<std::int64_t>(record.check))
      .Bind(8, record.check_detail)
      .Bind(9, record.checked);
  if (!upsert.Run()) return DatabaseError(db_, kCannotWrite);
  return {};
}

Status CampaignRecord::AddHistory(const HistoryEntry& entry) {
  Statement add(Prepared("INSERT INTO history (address, state, time, detail) VALUES (?, ?, ?, ?)"));
  if (!add.ok()) return DatabaseError(db_, kCannotWrite);
  add.Bind(1, entry.address)
      .Bind(2, static_cast<std::int64_t>(entry.state))
      .Bind(3, entry.time)
      .Bind(4, entry.detail);
  if (!add.Run()) return DatabaseError(db_, kCannotWrite);
  // Only the last changes of each site are kept.
  static const std::string trim =
      "DELETE FROM history WHERE address = ?1 AND rowid NOT IN (SELECT rowid FROM history "
      "WHERE address = ?1 ORDER BY rowid DESC LIMIT " +
      std::to_string(kHistoryPerSite) + ")";
  Statement trimmed(Prepared(trim));
  if (!trimmed.ok()) return DatabaseError(db_, kCannotWrite);
  trimmed.Bind(1, entry.address);
  if (!trimmed.Run()) return DatabaseError(db_, kCannotWrite);
  return {};
}

Status CampaignRecord::Note(std::string_view address, SiteState event, std::string_view detail,
                            std::time_t now) {
  SiteRecord record = Get(address).value_or(NewRecord(address));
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
  }
  if (event == SiteState::kFailed && after == SiteState::kFailed) record.failure = detail;
  HistoryEntry entry{record.address, after, now,
                     after == SiteState::kFailed      ? record.failure
                     : after == SiteState::kSubmitted ? record.submitted_to
                                                      : std::string()};
  return Change({std::move(record)}, {std::move(entry)});
}

Status CampaignRecord::NoteAnswerTitle(std::string_view address, std::string_view title) {
  std::optional<SiteRecord> record = Get(address);
  if (!record || record->state != SiteState::kSubmitted) return {};
  record->answer_title = title;
  return Change({std::move(*record)}, {});
}

Status CampaignRecord::Mark(const std::vector<std::string>& addresses, SiteState state,
                            std::time_t now) {
  std::vector<SiteRecord> records;
  std::vector<HistoryEntry> history;
  records.reserve(addresses.size());
  for (const std::string& address : addresses) {
    SiteRecord record = Get(address).value_or(NewRecord(address));
    record.state = state;
    record.changed = now;
    // The user says there is work to do there: a dead mark waits for the next check.
    if (state == SiteState::kNotVisited && IsDead(record.check)) {
      record.check = CheckOutcome::kNotChecked;
      record.check_detail.clear();
      record.checked = 0;
    }
    history.push_back({address, state, now, {}});
    records.push_back(std::move(record));
  }
  return Change(std::move(records), std::move(history));
}

Status CampaignRecord::NoteCheck(std::string_view address, CheckOutcome outcome,
                                 std::string_view detail, std::time_t now) {
  SiteRecord record = Get(address).value_or(NewRecord(address));
  record.check = outcome;
  record.check_detail = detail;
  record.checked = now;
  return Change({std::move(record)}, {});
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

std::optional<SiteRecord> CampaignRecord::Read(std::string_view address) const {
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM sites WHERE address = ?";
  Statement select(Prepared(sql));
  if (!select.ok()) return std::nullopt;
  select.Bind(1, address);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
  return RecordOf(select.get());
}

std::optional<SiteRecord> CampaignRecord::Get(std::string_view address) const {
  if (const auto waiting = unwritten_.find(address); waiting != unwritten_.end()) {
    return waiting->second;
  }
  return Read(address);
}

Result<std::vector<SiteRecord>> CampaignRecord::All() const {
  std::vector<SiteRecord> records;
  if (db_ != nullptr) {
    const std::string sql = std::string("SELECT ") + kColumns + " FROM sites ORDER BY address";
    Statement rows(db_, sql.c_str());
    if (!rows.ok()) return DatabaseError(db_, kCannotRead);
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
      SiteRecord record = RecordOf(rows.get());
      if (!unwritten_.contains(record.address)) records.push_back(std::move(record));
    }
    if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  }
  for (const auto& [address, record] : unwritten_) records.push_back(record);
  std::sort(records.begin(), records.end(),
            [](const SiteRecord& a, const SiteRecord& b) { return a.address < b.address; });
  return records;
}

}  // namespace pelterra::campaign
