#include "campaign/campaign_record.h"

#include <algorithm>
#include <system_error>

#include "base/translation.h"
#include "text/file_io.h"

namespace pelterra::campaign {
namespace {

// The record of a site the campaign has not touched yet.
SiteRecord NewRecord(std::string_view address) {
  SiteRecord record;
  record.address = std::string(address);
  return record;
}

// Marks the database as this program's record ("Pelt").
constexpr int kApplicationId = 0x50656C74;
constexpr int kSchemaVersion = 1;
// Another program that holds the record is waited for this long, at most.
constexpr int kBusyMilliseconds = 250;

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

 private:
  sqlite3_stmt* statement_ = nullptr;
  bool owned_ = true;
};

// What the record could not do, each with the reason that the database gives.
// TRANSLATORS: %1 is the database's reason (SQLite's words, in English).
constexpr char kCannotOpen[] = N_("the record cannot be opened: %1");
// TRANSLATORS: %1 is the database's reason (SQLite's words, in English).
constexpr char kNoDatabase[] = N_("the file is no database: %1");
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

// The record in the current row of `row`, whose columns are kColumns.
SiteRecord RecordOf(sqlite3_stmt* row) {
  SiteRecord record;
  record.address = ColumnText(row, 0);
  record.state = StateFromNumber(sqlite3_column_int(row, 1)).value_or(SiteState::kNotVisited);
  record.changed = sqlite3_column_int64(row, 2);
  record.submitted_to = ColumnText(row, 3);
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

}  // namespace

CampaignRecord::CampaignRecord(std::filesystem::path folder, std::string* told)
    : folder_(std::move(folder)), path_(folder_ / kRecordFileName) {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return;
  Status opened = OpenDatabase(/*create=*/false);
  if (opened) opened = LoadBriefs();
  if (!opened) MoveAside(told, opened.error().message);
}

CampaignRecord::~CampaignRecord() { CloseDatabase(); }

void CampaignRecord::CloseDatabase() {
  for (auto& [sql, statement] : prepared_) sqlite3_finalize(statement);
  prepared_.clear();
  sqlite3_close(db_);
  db_ = nullptr;
}

Status CampaignRecord::OpenDatabase(bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) |
                    SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const Error error = DatabaseError(db_, kCannotOpen);
    CloseDatabase();
    return error;
  }
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  sqlite3_extended_result_codes(db_, 1);
  const auto fail = [this](Error error) {
    CloseDatabase();
    return error;
  };
  const std::optional<std::int64_t> application_id = QueryNumber(db_, "PRAGMA application_id");
  const std::optional<std::int64_t> tables = QueryNumber(db_, "SELECT count(*) FROM sqlite_master");
  if (!application_id || !tables) return fail(DatabaseError(db_, kNoDatabase));
  const bool empty = *tables == 0;
  if (*application_id != kApplicationId && !(empty && *application_id == 0)) {
    return fail({ErrorKind::kInvalidData, _("the file is a database of another program")});
  }
  // A kill at any moment loses at most the change under way: the journal keeps every committed
  // change, and a commit need not wait for the disk.
  if (Status wal = Execute(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"); !wal) {
    return fail(wal.error());
  }
  if (empty) {
    const std::string setup = "BEGIN;" + std::string(kSchema) +
                              "PRAGMA application_id=" + std::to_string(kApplicationId) +
                              "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
                              "; COMMIT;";
    if (Status made = Execute(db_, setup.c_str()); !made) return fail(made.error());
  }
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
  return {};
}

void CampaignRecord::MoveAside(std::string* told, const std::string& why) {
  CloseDatabase();
  briefs_.Clear();
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  const std::string aside = path_.string() + ".unreadable-" + stamp;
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
  if (error) path_.clear();  // the file in the way stays, untouched
}

Status CampaignRecord::Write(const std::function<Status()>& change) {
  if (path_.empty()) return Error{ErrorKind::kIo, _("the record's file is in the way")};
  if (db_ == nullptr) {
    if (Status made = text::CreateFolders(folder_); !made) return made;
    if (Status opened = OpenDatabase(/*create=*/true); !opened) return opened;
  }
  if (Status began = Execute(db_, "BEGIN IMMEDIATE"); !began) {
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {began.error().message})};
  }
  if (Status changed = change(); !changed) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return changed;
  }
  if (Status committed = Execute(db_, "COMMIT"); !committed) {
    Execute(db_, "ROLLBACK").IgnoreError();
    return Error{ErrorKind::kIo, Compose(Translate(kCannotWrite), {committed.error().message})};
  }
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
  if (sqlite3_step(upsert.get()) != SQLITE_DONE) {
    return DatabaseError(db_, kCannotWrite);
  }
  Statement history(
      Prepared("INSERT INTO history (address, state, time, detail) VALUES (?, ?, ?, ?)"));
  if (!history.ok()) return DatabaseError(db_, kCannotWrite);
  history.Bind(1, record.address)
      .Bind(2, static_cast<std::int64_t>(record.state))
      .Bind(3, std::max(record.changed, record.checked))
      .Bind(4, record.state == SiteState::kFailed ? record.failure : record.submitted_to);
  if (sqlite3_step(history.get()) != SQLITE_DONE) {
    return DatabaseError(db_, kCannotWrite);
  }
  return {};
}

void CampaignRecord::SetBriefs(const std::vector<std::pair<std::string_view, SiteBrief>>& changes) {
  briefs_.Reserve(briefs_.Size() + changes.size());
  for (const auto& [address, brief] : changes) briefs_.Set(HashOf(address), brief);
  if (changed_) changed_();
}

Status CampaignRecord::Note(std::string_view address, SiteState event, std::string_view detail,
                            std::time_t now) {
  SiteRecord record = Get(address).value_or(NewRecord(address));
  const SiteState after = AfterEvent(record.state, event);
  const bool new_submission = event == SiteState::kSubmitted && !detail.empty();
  if (after == record.state && !new_submission) return {};
  record.state = after;
  record.changed = now;
  if (event == SiteState::kSubmitted) {
    record.submitted_to = std::string(detail);
    record.answer_title.clear();
  }
  if (event == SiteState::kFailed && after == SiteState::kFailed) record.failure = detail;
  // The list shows the change even when the disk does not take it; the caller tells the user.
  SetBriefs({{address, BriefOfRecord(record)}});
  return Write([&] { return Upsert(record); });
}

Status CampaignRecord::NoteAnswerTitle(std::string_view address, std::string_view title) {
  std::optional<SiteRecord> record = Get(address);
  if (!record || record->state != SiteState::kSubmitted) return {};
  record->answer_title = title;
  return Write([&] { return Upsert(*record); });
}

Status CampaignRecord::Mark(const std::vector<std::string>& addresses, SiteState state,
                            std::time_t now) {
  std::vector<SiteRecord> records;
  std::vector<std::pair<std::string_view, SiteBrief>> briefs;
  records.reserve(addresses.size());
  briefs.reserve(addresses.size());
  for (const std::string& address : addresses) {
    SiteRecord record = Get(address).value_or(NewRecord(address));
    record.state = state;
    record.changed = now;
    briefs.emplace_back(address, BriefOfRecord(record));
    records.push_back(std::move(record));
  }
  SetBriefs(briefs);
  return Write([&]() -> Status {
    for (const SiteRecord& record : records) {
      if (Status written = Upsert(record); !written) return written;
    }
    return {};
  });
}

Status CampaignRecord::NoteCheck(std::string_view address, CheckOutcome outcome,
                                 std::string_view detail, std::time_t now) {
  SiteRecord record = Get(address).value_or(NewRecord(address));
  record.check = outcome;
  record.check_detail = detail;
  record.checked = now;
  SetBriefs({{address, BriefOfRecord(record)}});
  return Write([&] { return Upsert(record); });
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

std::optional<SiteRecord> CampaignRecord::Get(std::string_view address) const {
  static const std::string sql =
      std::string("SELECT ") + kColumns + " FROM sites WHERE address = ?";
  Statement select(Prepared(sql));
  if (!select.ok()) return std::nullopt;
  select.Bind(1, address);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
  return RecordOf(select.get());
}

Result<std::vector<SiteRecord>> CampaignRecord::All() const {
  std::vector<SiteRecord> records;
  if (db_ == nullptr) return records;
  const std::string sql = std::string("SELECT ") + kColumns + " FROM sites ORDER BY address";
  Statement rows(db_, sql.c_str());
  if (!rows.ok()) return DatabaseError(db_, kCannotRead);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) records.push_back(RecordOf(rows.get()));
  if (step != SQLITE_DONE) return DatabaseError(db_, kCannotRead);
  return records;
}

}  // namespace pelterra::campaign
