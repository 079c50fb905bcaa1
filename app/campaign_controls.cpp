/*
 * Joins the site list, the notice bar and the campaign tracker: it offers the list's context menu,
 * runs site checks and exports the report. Opening the menu fixes the entries it acts on, and the
 * menu's handlers read them afterwards. Changes of state go to the tracker, which calls back when
 * rows must be redrawn or its record cannot be written. A check sends each result through the
 * tracker and the progress notice, then ends in one summary. The tracker's callbacks are set in
 * the constructor and cleared in the destructor.
 */
#include "app/campaign_controls.h"

#include "app/report_command.h"
#include "base/translation.h"
#include "ui/menus.h"

namespace pelterra::app {
namespace {

using campaign::CheckOutcome;
using campaign::SiteState;

// Keys under which a notice is shown, updated and hidden. They are not shown to the user: the
// constructor gives each a translated name.
constexpr char kCheckTopic[] = "check";
constexpr char kCampaignTopic[] = "campaign";
constexpr char kRecordTopic[] = "record";
constexpr char kProgramTopic[] = "program";
constexpr char kReportTopic[] = "report";
// How often changes that the record did not take are written again.
constexpr unsigned kRetrySeconds = 30;

}  // namespace

// Builds the menu once, for reuse at each opening, and hooks up the rows, the notices and the
// tracker. The callbacks hold `this`, so the object must stay at one address.
CampaignControls::CampaignControls(Gtk::Window& window, CampaignTracker& tracker, SiteRows& rows,
                                   NoticeBar& notices, Shell& shell, const Places& places,
                                   Browser& browser)
    : window_(window),
      check_end_told_(window, kCheckTopic),
      tracker_(tracker),
      rows_(rows),
      notices_(notices),
      shell_(shell),
      places_(places),
      browser_(browser) {
  // The items kept in members are those that ShowMenu enables or greys out; the others stay usable
  // at all times. N_ only marks a text for translation.
  mark_submitted_ = ui::AddMenuItem(menu_, N_("Mark Submitted"), "mark-submitted",
                            [this] { MarkTargets(SiteState::kSubmitted); });
  mark_skipped_ = ui::AddMenuItem(menu_, N_("Mark Skipped"), "mark-skipped",
                          [this] { MarkTargets(SiteState::kSkipped); });
  mark_not_done_ = ui::AddMenuItem(menu_, N_("Mark Not Done"), "mark-not-done",
                           [this] { MarkTargets(SiteState::kNotVisited); });
  menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  ui::AddMenuItem(menu_, N_("Next Not Done"), "next-not-done", [this] { GoToNextNotDone(); });
  menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  show_answer_ = ui::AddMenuItem(menu_, N_("Show Answer"), "show-answer", [this] { ShowAnswer(); });
  show_history_ =
      ui::AddMenuItem(menu_, N_("Show History"), "show-history", [this] { ShowHistory(); });
  menu_.append(*Gtk::make_managed<Gtk::SeparatorMenuItem>());
  check_sites_ = ui::AddMenuItem(menu_, N_("Check Sites"), "check-sites", [this] { CheckSites(); });
  ui::AddMenuItem(menu_, N_("Show Totals"), "show-totals", [this] { ShowTotals(); });
  ui::AddMenuItem(menu_, N_("Export Report..."), "export-report", [this] { ChooseReportFile(); });
  menu_.show_all();
  menu_.attach_to_widget(rows_);

  // The rows ask the tracker for a symbol and a description by position, so a change of state
  // needs no copying: MarksChanged below is enough.
  rows_.SetMarks({[this](int position) { return tracker_.RowSymbol(position); },
                  [this](int position) { return tracker_.RowDescription(position); }});
  // The entry that the menu acts on keeps its ring while the menu is open.
  menu_.signal_hide().connect([this] { rows_.ShowMenuTarget(std::nullopt); });
  rows_.signal_menu_requested().connect(sigc::mem_fun(*this, &CampaignControls::ShowMenu));
  notices_.NameTopic(kCheckTopic, _("Check Sites"));
  notices_.NameTopic(kCampaignTopic, _("Your campaign"));
  notices_.NameTopic(kRecordTopic, _("The campaign record"));
  notices_.NameTopic(kProgramTopic, _("The campaign of the item"));
  notices_.NameTopic(kReportTopic, _("The report"));
  tracker_.OnRowsChanged([this] { rows_.MarksChanged(); });
  tracker_.OnNotice([this](const std::string& notice) {
    notices_.Show(kProgramTopic, notice, {}, Gtk::MESSAGE_INFO);
  });
  // The first callback reports a problem and starts the retries; the second ends both the retries
  // and the notice.
  tracker_.OnProblem([this](const std::string& problem) { TellRecordProblem(problem); },
                     [this] {
                       retry_writing_.disconnect();
                       notices_.Hide(kRecordTopic);
                     });
}

// Shows the problem and sees that a retry timer runs. Further problems while it runs change the
// notice but start no second timer.
void CampaignControls::TellRecordProblem(const std::string& problem) {
  notices_.Show(kRecordTopic, problem);
  // The record may take the changes later: a folder made writable, space freed, a lock let go.
  if (!retry_writing_.connected()) {
    retry_writing_ = Glib::signal_timeout().connect_seconds(
        [this] {
          // Changes may have been written by another route since the last tick, so this looks
          // before it writes. The result is asked for afresh afterwards: false ends the timer, and
          // a later problem can then start a new one.
          if (tracker_.HasUnwrittenChanges()) tracker_.WriteUnwritten();
          return tracker_.HasUnwrittenChanges();
        },
        kRetrySeconds);
  }
}

// The timer and the tracker's callbacks hold `this`, and the tracker is only referred to here, so
// it can outlive this object. They are withdrawn before the members go.
CampaignControls::~CampaignControls() {
  retry_writing_.disconnect();
  tracker_.OnRowsChanged({});
  tracker_.OnProblem({});
  tracker_.OnNotice({});
  menu_.detach();
}

// Offers a jump to the first entry not done, but only once some work is done; a campaign not begun
// gets no offer.
void CampaignControls::OfferToContinue() {
  const std::optional<int> next =
      tracker_.AnyWorkDone() ? tracker_.NextNotDone(0) : std::optional<int>();
  // No offer either when nothing is left to do or when the entry is already selected.
  if (!next || next == rows_.Selected()) {
    notices_.Hide(kCampaignTopic);  // an offer for the campaign of another item
    return;
  }
  // A copy, since the button may be pressed long after the list has changed. Position and label
  // must both still match then, or the press does nothing.
  const std::string label(rows_.RowText(*next));
  notices_.Show(kCampaignTopic, Compose(_("Your campaign so far: %1."), {tracker_.Totals()}),
                // TRANSLATORS: %1 is an entry's label in the site list.
                {{Compose(_("Continue at %1"), {label}),
                  [this, label, position = *next] {
                    // The list may have changed since.
                    if (position < rows_.RowCount() && rows_.RowText(position) == label) {
                      rows_.ChooseRow(position);
                    }
                  }}},
                Gtk::MESSAGE_INFO);
}

// Fixes what the menu will act on, sets which items are usable and opens it. A `row` comes with a
// pointer click and is empty for the keyboard.
void CampaignControls::ShowMenu(std::optional<int> row, const GdkEvent* event) {
  // The entry under the pointer, with those picked when it is one of them; from the keyboard,
  // the picked entries, or else the selected one.
  targets_.clear();
  const PickedRows& picked = rows_.picked();
  // With rows 2 and 5 picked, a click on 5 targets both, a click on 3 targets 3 alone, and the
  // keyboard targets both. The picks themselves are not changed.
  if (row ? picked.Contains(*row) : !picked.Empty()) {
    targets_ = picked.Positions();
  } else if (row) {
    targets_ = {*row};
  } else if (rows_.Cursor()) {
    targets_ = {*rows_.Cursor()};
  }
  // From the keyboard, the ring shows the one entry that the menu acts on.
  if (!row && targets_.size() == 1) rows_.ShowMenuTarget(targets_.front());
  const bool any = !targets_.empty();
  for (Gtk::MenuItem* mark : {mark_submitted_, mark_skipped_, mark_not_done_}) {
    mark->set_sensitive(any);
  }
  // Show Answer and Show History deal with a single entry even when several are picked: the
  // clicked one, or else the cursor's.
  shown_entry_ = row ? row : rows_.Cursor();
  // The test of shown_entry_ comes first because reading an empty optional is undefined.
  show_answer_->set_sensitive(shown_entry_ && !tracker_.AnswerFileOf(*shown_entry_).empty());
  show_history_->set_sensitive(shown_entry_ && !tracker_.History(*shown_entry_).empty());
  check_sites_->set_sensitive(!checking());
  // Without an event there is no pointer position, so the menu opens at the list's top-left
  // corner.
  if (event) {
    menu_.popup_at_pointer(event);
  } else {
    menu_.popup_at_widget(&rows_, Gdk::GRAVITY_NORTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
  }
}

// Marks the entries fixed when the menu opened, not those picked by the time of the call.
void CampaignControls::MarkTargets(SiteState state) { tracker_.Mark(targets_, state); }

void CampaignControls::ShowAnswer() {
  if (!shown_entry_) return;
  // Looked up again, not kept from the menu's opening; an entry without a kept answer leaves the
  // current page alone.
  const std::filesystem::path file = tracker_.AnswerFileOf(*shown_entry_);
  if (file.empty()) return;
  // The page as it was kept; the fill never runs on a kept answer.
  browser_.Stop();
  browser_.Navigate(file.string());
}

void CampaignControls::ShowHistory() {
  // The list may have become shorter since the menu opened, and the position must still name a
  // row.
  if (!shown_entry_ || *shown_entry_ >= rows_.RowCount()) return;
  history_dialog_.Show(std::make_unique<HistoryDialog>(window_,
                                                       std::string(rows_.RowText(*shown_entry_)),
                                                       tracker_.History(*shown_entry_)),
                       {});
}

void CampaignControls::GoToNextNotDone() {
  // The search starts after the selected row: from 5 when row 4 is selected, and from -1 + 1 = 0
  // when none is.
  const std::optional<int> next = tracker_.NextNotDone(rows_.Selected().value_or(-1) + 1);
  if (!next) {
    notices_.Show(kCampaignTopic,
                  Compose(_("Every site of the list is submitted, skipped or dead: %1."),
                          {tracker_.Totals()}),
                  {}, Gtk::MESSAGE_INFO);
    return;
  }
  rows_.ChooseRow(*next);
}

void CampaignControls::ShowTotals() {
  // Uses the same topic as the offer to continue, but with no button.
  notices_.Show(kCampaignTopic, Compose(_("Your campaign so far: %1."), {tracker_.Totals()}), {},
                Gtk::MESSAGE_INFO);
}

// Starts a check unless one is running. The order matters: the counters are cleared and the notice
// is shown before Start, so the first result finds both in place.
void CampaignControls::CheckSites(campaign::CheckOptions options) {
  if (checking()) return;
  check_end_told_.Withdraw();
  dead_ = moved_ = server_errors_ = 0;
  // The checker of an earlier run is replaced only here, not at its end, because CheckFinished
  // still reads its counts.
  checker_ = std::make_unique<campaign::SiteChecker>(
      tracker_.AddressesToCheck(), options,
      [this](const campaign::CheckResult& result) {
        // The tracker takes the result first; the counters only feed the closing summary.
        tracker_.NoteCheck(result);
        if (campaign::IsDead(result.outcome)) ++dead_;
        if (result.outcome == CheckOutcome::kMoved) ++moved_;
        if (result.outcome == CheckOutcome::kServerError) ++server_errors_;
        ShowCheckProgress();
      },
      [this](campaign::CheckEnd end) { CheckFinished(end); });
  // The text is empty because ShowCheckProgress fills it in right away, along with the progress
  // bar.
  notices_.Show(kCheckTopic, "", {{_("Stop"), [this] { StopChecking(); }}}, Gtk::MESSAGE_INFO);
  ShowCheckProgress();
  checker_->Start();
}

void CampaignControls::StopChecking() {
  // Only asks the checker to stop; the summary comes through CheckFinished. A press with no check
  // running does nothing.
  if (checking()) checker_->Stop();
}

void CampaignControls::ShowCheckProgress() {
  // TRANSLATORS: %1 sites of %2 checked so far.
  notices_.SetText(kCheckTopic,
                   Compose(_("Checking the list's sites: %1 of %2 done."),
                           {std::to_string(checker_->done()), std::to_string(checker_->total())}));
  // An empty list would give 0 / 0, so its progress is set to 0. Otherwise 3 of 12 sites give
  // 0.25.
  const std::size_t total = checker_->total();
  notices_.SetProgress(kCheckTopic, total == 0 ? 0.0
                                               : static_cast<double>(checker_->done()) /
                                                     static_cast<double>(total));
}

// Turns the way the check ended into one message. Offline returns early, since counts of dead or
// moved sites would mean nothing then.
void CampaignControls::CheckFinished(campaign::CheckEnd end) {
  if (end == campaign::CheckEnd::kOffline) {
    TellCheckEnd(_("Check Sites stopped: this computer is not connected to a network, so no "
                   "site could be checked. No site was marked."),
                 Gtk::MESSAGE_WARNING);
    return;
  }
  const bool stopped = end == campaign::CheckEnd::kStopped;
  const std::string done = std::to_string(checker_->done());
  const std::string total = std::to_string(checker_->total());
  // TRANSLATORS: %1 sites found dead, %2 moved to another site, %3 answering with server errors.
  const std::string found =
      Compose(_("%1 dead, %2 moved, %3 with server errors"),
              {std::to_string(dead_), std::to_string(moved_), std::to_string(server_errors_)});
  // The plural follows the total, not the number done: a check stopped after 1 of 12 speaks of
  // "sites". A full check might read "12 sites: 2 dead, 1 moved, 0 with server errors".
  const std::string outcome =
      // TRANSLATORS: %1 sites of %2 checked; %3 what was found.
      stopped ? Compose(TranslateCount("Check Sites stopped after %1 of %2 site: %3.",
                                       "Check Sites stopped after %1 of %2 sites: %3.",
                                       checker_->total()),
                        {done, total, found})
              // TRANSLATORS: %1 sites checked; %2 what was found.
              : Compose(TranslateCount("Check Sites checked %1 site: %2.",
                                       "Check Sites checked %1 sites: %2.", checker_->total()),
                        {total, found});
  // The totals that the dead marks changed.
  TellCheckEnd(outcome + " " + Compose(_("Your campaign so far: %1."), {tracker_.Totals()}),
               Gtk::MESSAGE_INFO);
}

// Shows the end under the topic of the progress, now without the Stop button, and passes the same
// text to the notifier for a user who is away. CheckSites withdraws that message when the next
// check starts.
void CampaignControls::TellCheckEnd(const std::string& text, Gtk::MessageType type) {
  notices_.Show(kCheckTopic, text, {}, type);
  check_end_told_.TellIfAway(_("Check Sites"), text);
}

void CampaignControls::ChooseReportFile() {
  // The native chooser does not block: show() returns at once and the answer arrives by signal.
  // The member keeps the chooser alive until then.
  report_chooser_ = Gtk::FileChooserNative::create(
      _("Export Report"), window_, Gtk::FILE_CHOOSER_ACTION_SAVE, _("_Export"), _("_Cancel"));
  report_chooser_->set_do_overwrite_confirmation(true);
  report_chooser_->set_current_name("pelterra-report.csv");
  auto csv = Gtk::FileFilter::create();
  csv->set_name(_("CSV files"));
  csv->add_mime_type("text/csv");
  csv->add_pattern("*.csv");
  report_chooser_->add_filter(csv);
  report_chooser_->signal_response().connect([this](int response) {
    // Cancelling or closing the chooser gives another response and writes nothing.
    if (response == Gtk::RESPONSE_ACCEPT) ExportReport(report_chooser_->get_filename());
  });
  report_chooser_->show();
}

void CampaignControls::ExportReport(const std::string& file) {
  // The file is checked before anything is written, and a refusal takes the same path as a failed
  // write, so both are told with their reason.
  Status written = CheckReportFile(file, places_);
  if (written) written = tracker_.WriteReport(file);
  if (!written) {
    // TRANSLATORS: %1 is the report's file, %2 the system's reason.
    notices_.Show(kReportTopic, Compose(_("The report could not be written to %1 (%2)."),
                                    {file, written.error().message}));
    return;
  }
  // The button's handler copies the file name, because it runs after this method has returned.
  notices_.Show(kReportTopic, Compose(_("The report was written to %1."), {file}),
                {{_("Show in Folder"), [this, file] { shell_.ShowInFolder(file); }}},
                Gtk::MESSAGE_INFO);
}

}  // namespace pelterra::app
