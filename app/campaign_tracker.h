// The submission campaign as the user works through the site list: which entry's site the browser
// is on, the states that its pages' loads, fills and forms give that entry, what each row of the
// list shows of its state, where to go on, and the report. The record itself is kept by
// campaign::CampaignRecord; this is where the list meets it.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/entry_catalogue.h"
#include "app/site_list.h"
#include "base/result.h"
#include "campaign/campaign_record.h"
#include "campaign/site_check.h"

namespace pelterra::app {

class CampaignTracker {
 public:
  using Clock = std::function<std::time_t()>;

  // The record in `data_folder`, for the entries of `list`, whose addresses `catalogue` knows.
  // `clock` gives the time of each change. A reader (`access` kReadOnly) changes nothing in the
  // folder.
  CampaignTracker(const SiteList& list, const EntryCatalogue& catalogue,
                  const std::filesystem::path& data_folder, Clock clock = DefaultClock,
                  campaign::RecordAccess access = campaign::RecordAccess::kReadWrite);

  // What the user should be told of the record: that it could not be read and was moved aside, or
  // that a change could not be written. `told` hears each as it happens; a problem found before
  // it was set is told at once. `solved` hears when every change that waited has been written.
  void OnProblem(std::function<void(const std::string& problem)> told,
                 std::function<void()> solved = {});
  // Whether changes wait for the record to take them, and another try at writing them.
  bool HasUnwrittenChanges() const { return record_.HasUnwrittenChanges(); }
  void WriteUnwritten() { Tell(record_.WriteUnwritten()); }
  // What the user should know of the record that is no problem: that the states of an earlier
  // version went to the item in use.
  void OnNotice(std::function<void(const std::string& notice)> told) {
    noticed_ = std::move(told);
  }
  // The campaign in use from now on is that of the item titled `program` (empty: no item).
  void UseProgram(const std::string& program);
  // The item titled `from` is titled `to` now, and its campaign with it.
  void RenameProgram(const std::string& from, const std::string& to);
  // Some rows show another state, or the totals changed.
  void OnRowsChanged(std::function<void()> changed) { rows_changed_ = std::move(changed); }

  // The address that the entry at `position` is recorded by: the one a click on it opens. Empty
  // for an entry that opens nothing. Valid until the list's entries or the site table change.
  std::string_view AddressOf(int position) const { return catalogue_.AddressOf(position); }
  // The list's entries changed.
  void EntriesChanged();

  // What the user's work does to the entry opened last (EntryOpened). Only a page of the same
  // site as that entry's address counts.
  void EntryOpened(int position);
  // A page loaded whole, with this title (which may come later, as TitleChanged).
  void PageLoaded(const std::string& address, const std::string& title);
  void TitleChanged(const std::string& title);
  // A new document replaced the page.
  void PageReplaced() { answer_page_.clear(); }

  // The page that answered a submission, to be kept as its proof: whose campaign, which entry
  // (by its address), the site, and when.
  struct AnswerToKeep {
    std::string program;
    std::string address;
    std::string site;
    std::time_t when = 0;
  };
  // `loaded` hears when the page that answers a submission has loaded whole, and should save it.
  void OnAnswerLoaded(std::function<void(const AnswerToKeep&)> loaded) {
    answer_loaded_ = std::move(loaded);
  }
  // The answer's page, saved (or why it could not be), is kept in the data folder without
  // `password`, and the record names its file, or says why there is none.
  void KeepAnswer(const AnswerToKeep& answer, Result<std::string> mhtml,
                  std::string_view password);
  // The fill changed fields of the page at `address`.
  void PageFilled(const std::string& address);
  // A form of the page at `page_address` was sent to `target`. The next page loaded answers it.
  void FormSubmitted(const std::string& page_address, const std::string& target);
  void LoadFailed(const std::string& address, const std::string& reason);

  // The user marked the entries at `positions` `state` by hand.
  void Mark(const std::vector<int>& positions, campaign::SiteState state);
  // What Check Sites found.
  void NoteCheck(const campaign::CheckResult& result);

  campaign::SiteBrief BriefOf(int position) const;
  // A character that shows the entry's state beside its label, or the empty text (not visited).
  std::string_view RowSymbol(int position) const;
  // The state's name and time, and what Check Sites found when the site is not reachable:
  // "Submitted 12/17/2026 02:02:09 PM, Gone (404)", the time as the user's locale writes it.
  std::string RowDescription(int position) const;
  // "132 of 480 submitted, 12 skipped, 9 dead".
  std::string Totals() const;
  // Whether any entry of the list has a state.
  bool AnyWorkDone() const;

  // The first entry at or after `from`, in list order, that opens an address and is neither done
  // (submitted or skipped) nor dead; when there is none, the first such entry before `from`.
  std::optional<int> NextNotDone(int from) const;
  // The addresses of the entries, each once, in list order, for Check Sites.
  std::vector<std::string> AddressesToCheck() const;
  // Writes the report of every entry of the list to `file` as CSV, replacing it whole: a row for
  // each entry in each program's campaign, or in `program`'s alone.
  Status WriteReport(const std::filesystem::path& file,
                     const std::optional<std::string>& program = std::nullopt) const;
  // The programs whose campaigns the record holds.
  std::vector<std::string> Programs() const { return record_.Programs(); }
  // The changes of the entry at `position` in the campaign in use, newest first.
  std::vector<campaign::HistoryEntry> History(int position) const;
  // The file that keeps the page that answered the entry's submission, or the empty path.
  std::filesystem::path AnswerFileOf(int position) const;

  const std::filesystem::path& record_path() const { return record_.path(); }
  const campaign::CampaignRecord& record() const { return record_; }

  static std::time_t DefaultClock() { return std::time(nullptr); }

 private:
  // Whether the page at `address` is of the site of the entry opened last.
  bool OnEntrySite(const std::string& address) const;
  void Tell(const Status& written);
  void Changed();

  const SiteList& list_;
  const EntryCatalogue& catalogue_;
  Clock clock_;
  std::string start_problem_;
  campaign::CampaignRecord record_;
  std::function<void(const std::string&)> told_;
  std::function<void()> solved_;
  bool problem_told_ = false;
  std::function<void()> rows_changed_;
  std::function<void(const std::string&)> noticed_;
  std::function<void(const AnswerToKeep&)> answer_loaded_;
  std::filesystem::path data_folder_;

  mutable std::optional<std::string> totals_;

  std::string entry_address_;  // of the entry opened last; empty when it opens nothing
  std::string entry_site_;
  // A form was sent from the entry's site; the next page loaded is its answer.
  std::string answer_for_;
  // The page on screen answers the submission of this address: its title is the answer's.
  std::string answer_page_;
};

}  // namespace pelterra::app
