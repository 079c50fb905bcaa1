/*
 * Turns what the browser and the user do into changes of the campaign record, and turns the record
 * back into what the list and the report show. EntryOpened sets the entry that later loads, fills
 * and submissions are credited to, so it has to come before them. A submission then leads to its
 * answer in steps: FormSubmitted sets answer_for_, the next PageLoaded moves it to answer_page_,
 * and TitleChanged uses that up. Results of writes to the record go through Tell, which reports
 * trouble and its end, while the record's own change signal drops the cached totals and has the
 * rows redrawn.
 */
#include "app/campaign_tracker.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "base/translation.h"
#include "campaign/kept_answers.h"
#include "campaign/report_csv.h"
#include "text/atomic_file.h"
#include "sites/web_address.h"
#include "text/local_time.h"

namespace pelterra::app {
namespace {

using campaign::CheckOutcome;
using campaign::SiteState;

// An empty address and one without a site both become the empty text, so a caller that compares
// sites must rule out the empty text itself.
std::string SiteOrEmpty(std::string_view address) {
  return address.empty() ? std::string() : sites::SiteOf(address).value_or(std::string());
}

// Where the answer is kept, or why it is not.
std::string AnswerCell(const campaign::SiteRecord& record) {
  // Three results are possible: the file's path, the reason in parentheses, or an empty cell when
  // no answer was ever noted.
  if (!record.answer_file.empty() || record.answer_note.empty()) return record.answer_file;
  return "(" + record.answer_note + ")";
}

}  // namespace

// start_problem_ is declared before record_ in the class, so it already exists when the record's
// constructor is given its address. Swapping the two declarations would have the record write into
// a string not yet constructed.
CampaignTracker::CampaignTracker(const SiteList& list, const EntryCatalogue& catalogue,
                                 const std::filesystem::path& data_folder, Clock clock,
                                 campaign::RecordAccess access)
    : list_(list),
      catalogue_(catalogue),
      clock_(std::move(clock)),
      record_(data_folder, &start_problem_, access),
      data_folder_(data_folder) {
  // The callback holds this, so the tracker must stay at one address for as long as the record can
  // call it.
  record_.OnChanged([this] { Changed(); });
}

void CampaignTracker::OnProblem(std::function<void(const std::string&)> told,
                                std::function<void()> solved) {
  told_ = std::move(told);
  solved_ = std::move(solved);
  if (told_ && !start_problem_.empty()) {
    // Set here too, so that the first successful write with nothing left waiting calls solved_ for
    // a start-up problem as well.
    problem_told_ = true;
    told_(std::exchange(start_problem_, std::string()));
  }
}

void CampaignTracker::UseProgram(const std::string& program) {
  std::string told;
  record_.UseProgram(program, &told);
  // An answer still awaited belongs to the campaign just left; kept, its title would be noted
  // under the new one.
  answer_for_.clear();
  answer_page_.clear();
  if (!told.empty() && noticed_) noticed_(told);
}

void CampaignTracker::RenameProgram(const std::string& from, const std::string& to) {
  Tell(record_.RenameProgram(from, to));
}

void CampaignTracker::EntriesChanged() { totals_.reset(); }

void CampaignTracker::EntryOpened(int position) {
  if (position < 0 || position >= list_.Count()) return;
  // Copied, because the view from AddressOf lasts only until the list or the site table changes,
  // while this is used for every later page event.
  entry_address_ = std::string(AddressOf(position));
  entry_site_ = catalogue_.SiteOf(position);
  // Without this, the new entry's first page would pass for the answer to the previous entry's
  // form.
  answer_for_.clear();
  answer_page_.clear();
}

bool CampaignTracker::OnEntrySite(const std::string& address) const {
  // The first test matters when the entry has no site: a page without a site would otherwise equal
  // it, empty text against empty text.
  return !entry_site_.empty() && SiteOrEmpty(address) == entry_site_;
}

void CampaignTracker::PageLoaded(const std::string& address, const std::string& title) {
  if (!answer_for_.empty()) {
    // Emptying answer_for_ makes only this one load the answer. The callback below reads
    // answer_page_, so it must run before TitleChanged, which empties it when there is a title.
    answer_page_ = std::exchange(answer_for_, std::string());
    if (answer_loaded_) answer_loaded_({record_.program(), answer_page_, entry_site_, clock_()});
    TitleChanged(title);
  }
  if (OnEntrySite(address)) {
    Tell(record_.Note(entry_address_, SiteState::kOpened, "", clock_()));
  }
}

void CampaignTracker::TitleChanged(const std::string& title) {
  // The answer's first title is kept; a page that changes its title as it runs changes nothing.
  if (!answer_page_.empty() && !title.empty()) {
    Tell(record_.NoteAnswerTitle(std::exchange(answer_page_, std::string()), title));
  }
}

void CampaignTracker::PageFilled(const std::string& address) {
  if (OnEntrySite(address)) {
    Tell(record_.Note(entry_address_, SiteState::kFilled, "", clock_()));
  }
}

void CampaignTracker::FormSubmitted(const std::string& page_address, const std::string& target) {
  // The page that held the form is tested, not the target, so a form that posts to another host
  // still counts for the entry.
  if (!OnEntrySite(page_address)) return;
  Tell(record_.Note(entry_address_, SiteState::kSubmitted, target, clock_()));
  answer_for_ = entry_address_;
}

void CampaignTracker::LoadFailed(const std::string& address, const std::string& reason) {
  // A submission that got no answer is still sent.
  answer_for_.clear();
  if (OnEntrySite(address)) {
    Tell(record_.Note(entry_address_, SiteState::kFailed, reason, clock_()));
  }
}

void CampaignTracker::Mark(const std::vector<int>& positions, SiteState state) {
  std::vector<std::string> addresses;
  // The views point into the catalogue's text, not into `addresses`, whose strings may move as it
  // grows. With positions 3 and 7 sharing an address, {3, 7, 3} marks one address once.
  std::unordered_set<std::string_view> seen;
  for (const int position : positions) {
    if (position < 0 || position >= list_.Count()) continue;
    const std::string_view address = AddressOf(position);
    if (!address.empty() && seen.emplace(address).second) addresses.emplace_back(address);
  }
  if (addresses.empty()) return;
  Tell(record_.Mark(addresses, state, clock_()));
}

void CampaignTracker::NoteCheck(const campaign::CheckResult& result) {
  Tell(record_.NoteCheck(result.address, result.outcome, result.detail, clock_()));
}

campaign::SiteBrief CampaignTracker::BriefOf(int position) const {
  const std::string_view address = AddressOf(position);
  return address.empty() ? campaign::SiteBrief{} : record_.BriefOf(address);
}

std::string_view CampaignTracker::RowSymbol(int position) const {
  const campaign::SiteBrief brief = BriefOf(position);
  // Tested before the state, so a submitted entry whose site was later found dead shows the cross,
  // not the check mark.
  if (campaign::IsDead(brief.check)) return "\u2716";  // heavy multiplication x
  switch (brief.state) {
    case SiteState::kNotVisited:
      return "";
    case SiteState::kOpened:
      return "\u25CB";  // white circle
    case SiteState::kFilled:
      return "\u270E";  // pencil
    case SiteState::kSubmitted:
      return "\u2714";  // heavy check mark
    case SiteState::kSkipped:
      return "\u21B7";  // clockwise arrow: passed over
    case SiteState::kFailed:
      return "\u26A0";  // warning sign
  }
  return "";
}

std::string CampaignTracker::RowDescription(int position) const {
  const campaign::SiteBrief brief = BriefOf(position);
  std::string description(campaign::DisplayStateName(brief.state));
  if (brief.changed != 0) description += " " + text::LocalTime(brief.changed);
  if (brief.check != CheckOutcome::kNotChecked && brief.check != CheckOutcome::kReachable) {
    // The detail is in the record alone.
    const auto record = record_.Get(AddressOf(position));
    description +=
        ", " + campaign::DisplayOutcomeText(brief.check, record ? record->check_detail : "");
  }
  return description;
}

std::string CampaignTracker::Totals() const {
  // Counted again only after Changed or EntriesChanged has emptied the cache. Counting goes by
  // entry, so two entries with one submitted address add 2, and an entry both submitted and dead
  // is in both numbers.
  if (!totals_) {
    std::size_t submitted = 0, skipped = 0, dead = 0;
    for (int position = 0; position < list_.Count(); ++position) {
      const campaign::SiteBrief brief = BriefOf(position);
      if (brief.state == SiteState::kSubmitted) ++submitted;
      if (brief.state == SiteState::kSkipped) ++skipped;
      if (campaign::IsDead(brief.check)) ++dead;
    }
    // TRANSLATORS: %1 of %2 sites submitted, %3 skipped, %4 found dead.
    totals_ = Compose(_("%1 of %2 submitted, %3 skipped, %4 dead"),
                      {std::to_string(submitted), std::to_string(list_.Count()),
                       std::to_string(skipped), std::to_string(dead)});
  }
  return *totals_;
}

bool CampaignTracker::AnyWorkDone() const { return record_.HasStates(); }

std::optional<int> CampaignTracker::NextNotDone(int from) const {
  const int count = list_.Count();
  if (count == 0) return std::nullopt;
  // `count` itself is allowed: a caller may pass the last position plus one, and the modulo below
  // starts again at 0. With 5 entries and `from` 3 the order is 3, 4, 0, 1, 2.
  from = std::clamp(from, 0, count);
  for (int step = 0; step < count; ++step) {
    const int position = (from + step) % count;
    if (AddressOf(position).empty()) continue;  // nothing to do there
    const campaign::SiteBrief brief = BriefOf(position);
    if (!campaign::IsDone(brief.state) && !campaign::IsDead(brief.check)) return position;
  }
  return std::nullopt;
}

std::vector<std::string> CampaignTracker::AddressesToCheck() const {
  std::vector<std::string> addresses;
  std::unordered_set<std::string_view> seen;
  for (int position = 0; position < list_.Count(); ++position) {
    const std::string_view address = AddressOf(position);
    // Entries whose address has no host are left out, as there is nothing to connect to.
    if (!sites::HostOf(address).empty() && seen.emplace(address).second) {
      addresses.emplace_back(address);
    }
  }
  return addresses;
}

Status CampaignTracker::WriteReport(const std::filesystem::path& file,
                                    const std::optional<std::string>& program) const {
  std::vector<std::string> programs = program ? std::vector{*program} : record_.Programs();
  // With no campaign in the record, the one in use still gives a row for each entry, so the report
  // is not just a header.
  if (programs.empty()) programs.push_back(record_.program());
  // The columns of the first version come first, as they were, for the programs that read them.
  std::string csv = campaign::CsvRecord({"Label", "Address", "State", "Time", "Submitted to",
                                         "Answer title", "Check outcome", "Checked", "Program",
                                         "Answer file"});
  for (const std::string& name : programs) {
    for (int position = 0; position < list_.Count(); ++position) {
      const std::string_view address = AddressOf(position);
      campaign::SiteRecord record;
      // An entry without an address or a record keeps the default record, so it still gets its
      // row. Two programs and three entries make six rows below the header.
      if (!address.empty()) record = record_.Get(name, address).value_or(record);
      const bool checked = record.check != CheckOutcome::kNotChecked;
      // The cells must stay in the order of the header above. Times are in ISO 8601 here, unlike
      // the locale's form in RowDescription, and a time of 0 or a site not checked leaves its
      // cells empty.
      csv += campaign::CsvRecord(
          {std::string(list_.Text(position)), std::string(address),
           std::string(campaign::StateName(record.state)),
           record.changed ? text::LocalTime(record.changed, text::TimeFormat::kIso8601) : "",
           record.submitted_to, record.answer_title,
           checked ? campaign::OutcomeText(record.check, record.check_detail) : "",
           checked ? text::LocalTime(record.checked, text::TimeFormat::kIso8601) : "", name,
           AnswerCell(record)});
    }
  }
  return text::WriteFileAtomically(file, csv);
}

void CampaignTracker::KeepAnswer(const AnswerToKeep& answer, Result<std::string> mhtml,
                                 std::string_view password) {
  std::string file;
  std::string note;
  // The password is taken out before anything is written to the data folder. The result is tested
  // again afterwards, and a failure at either point ends in `note` with `file` left empty.
  if (mhtml) mhtml = campaign::WithoutSecret(*mhtml, password);
  if (mhtml) {
    const auto kept =
        campaign::KeepAnswer(data_folder_, answer.program, answer.site, answer.when, *mhtml);
    if (kept) {
      file = kept->string();
    } else {
      note = kept.error().message;
    }
  } else {
    note = mhtml.error().message;
  }
  // Noted under the program and address captured when the answer loaded, since the user may have
  // gone on to another entry or campaign while the page was being saved.
  Tell(record_.NoteAnswerFile(answer.program, answer.address, file, note));
}

std::filesystem::path CampaignTracker::AnswerFileOf(int position) const {
  const std::string_view address = AddressOf(position);
  if (address.empty()) return {};
  const auto record = record_.Get(address);
  return record ? std::filesystem::path(record->answer_file) : std::filesystem::path();
}

std::vector<campaign::HistoryEntry> CampaignTracker::History(int position) const {
  if (position < 0 || position >= list_.Count()) return {};
  const std::string_view address = AddressOf(position);
  return address.empty() ? std::vector<campaign::HistoryEntry>{} : record_.History(address);
}

void CampaignTracker::Tell(const Status& written) {
  if (written) {
    // One successful write is not enough: solved_ waits until no change is left unwritten, and
    // clearing the flag makes it fire once for each spell of trouble.
    if (problem_told_ && !record_.HasUnwrittenChanges()) {
      problem_told_ = false;
      if (solved_) solved_();
    }
    return;
  }
  if (!told_) return;
  problem_told_ = true;
  // TRANSLATORS: %1 is the record's file, %2 the reason.
  told_(Compose(_("Pelterra cannot write the campaign record %1 (%2). The list shows each "
                  "site's state, and Pelterra writes the changes as soon as the record takes "
                  "them; until then they last until Pelterra closes."),
                {record_.path().string(), written.error().message}));
}

void CampaignTracker::Changed() {
  // Dropped before the listener runs, so that a listener asking for Totals gets the new count.
  totals_.reset();
  if (rows_changed_) rows_changed_();
}

}  // namespace pelterra::app
