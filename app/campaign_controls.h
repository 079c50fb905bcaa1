// The campaign's part of the main window: each entry's state beside it in the site list, the
// list's context menu ("Mark Submitted", "Mark Skipped", "Mark Not Done", "Next Not Done",
// "Show Answer", "Show History", "Check Sites", "Show Totals", "Export Report..."), and in the
// notice bar Check Sites' progress, the totals, and the offer to go on where the work stopped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "app/browser.h"
#include "app/campaign_tracker.h"
#include "app/desktop_notice.h"
#include "app/history_dialog.h"
#include "app/notice_bar.h"
#include "app/places.h"
#include "app/shell.h"
#include "app/site_list_view.h"
#include "campaign/site_check.h"
#include "ui/owned_dialog.h"

namespace pelterra::app {

class CampaignControls {
 public:
  // All of them must outlive the controls; `places` says which files are the program's own,
  // which the report never replaces; `browser` shows a kept answer.
  CampaignControls(Gtk::Window& window, CampaignTracker& tracker, SiteRows& rows,
                   NoticeBar& notices, Shell& shell, const Places& places, Browser& browser);
  ~CampaignControls();
  CampaignControls(const CampaignControls&) = delete;
  CampaignControls& operator=(const CampaignControls&) = delete;

  // Start-up has run, or another item's campaign is in use: offers "Continue at LABEL" for the
  // first entry not done, when work was done before and that entry is not the one selected.
  void OfferToContinue();

  // The context menu, as it shows for the entries it acts on.
  Gtk::Menu& menu() { return menu_; }
  // Checks every entry's address; a check under way goes on.
  void CheckSites(campaign::CheckOptions options = {});
  void StopChecking();
  bool checking() const { return checker_ && checker_->running(); }

 private:
  void ShowMenu(std::optional<int> row, const GdkEvent* event);
  void MarkTargets(campaign::SiteState state);
  void ShowAnswer();
  void ShowHistory();
  void GoToNextNotDone();
  void ShowTotals();
  void ChooseReportFile();
  void ExportReport(const std::string& file);
  void ShowCheckProgress();
  void CheckFinished(campaign::CheckEnd end);
  // Tells the end of Check Sites, `text`, in its notice, and through the desktop's notifications
  // when the window is not in front: a check of hundreds of sites takes minutes.
  void TellCheckEnd(const std::string& text, Gtk::MessageType type);
  // The record cannot be read or written as it should: the user is told, and the changes that
  // wait are written again from time to time.
  void TellRecordProblem(const std::string& problem);

  Gtk::Window& window_;
  DesktopNotice check_end_told_;
  CampaignTracker& tracker_;
  SiteRows& rows_;
  NoticeBar& notices_;
  Shell& shell_;
  const Places& places_;
  Browser& browser_;

  Gtk::Menu menu_;
  Gtk::MenuItem* mark_submitted_ = nullptr;
  Gtk::MenuItem* mark_skipped_ = nullptr;
  Gtk::MenuItem* mark_not_done_ = nullptr;
  Gtk::MenuItem* show_answer_ = nullptr;
  Gtk::MenuItem* show_history_ = nullptr;
  Gtk::MenuItem* check_sites_ = nullptr;
  // The entries that the menu's marks act on, chosen when it opened, and the one entry that
  // "Show Answer" and "Show History" are about.
  std::vector<int> targets_;
  std::optional<int> shown_entry_;
  ui::OwnedDialog<HistoryDialog> history_dialog_;

  std::unique_ptr<campaign::SiteChecker> checker_;
  // What the check found, for its summary.
  std::size_t dead_ = 0;
  std::size_t moved_ = 0;
  std::size_t server_errors_ = 0;
  Glib::RefPtr<Gtk::FileChooserNative> report_chooser_;
  sigc::connection retry_writing_;
};

}  // namespace pelterra::app
