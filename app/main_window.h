// MainWindow: the main window. The embedded browser on the left, the site list on the right,
// the progress bar and the "Next" and "Add Links" buttons under the list, and the menus.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "app/about_box.h"
#include "app/campaign_controls.h"
#include "app/campaign_tracker.h"
#include "app/download_notices.h"
#include "app/layout_pass.h"
#include "app/main_window_handlers.h"
#include "app/notice_bar.h"
#include "app/page_notices.h"
#include "app/places.h"
#include "app/progress_model.h"
#include "app/reporting_shell.h"
#include "app/shared_state.h"
#include "app/shell.h"
#include "app/site_list.h"
#include "app/site_list_view.h"
#include "autofill/page_fill.h"
#include "browser/web_browser.h"
#include "base/translation.h"
#include "items/items_context.h"
#include "items/items_dialog.h"
#include "sites/add_links_dialog.h"
#include "ui/owned_dialog.h"

namespace pelterra::app {

class MainWindow : public Gtk::Window, private SiteList::View, private LayoutControls {
 public:
  // `secret_store` keeps the keys of item passwords for the Items dialog; `places` says where
  // the program's own files and the user's data are.
  MainWindow(SharedState& state, Shell& shell, items::SecretStore& secret_store, Places places);
  ~MainWindow() override;

  // Start-up; runs once, before the window is first shown. Tells in the notice bar which data
  // files could not be read and which data folders cannot be written.
  void StartUp();

  browser::WebBrowser& web_browser() { return browser_; }
  SiteList& site_list() { return site_list_; }
  MainWindowHandlers& handlers() { return handlers_; }
  const ProgressModel& progress() const { return progress_; }
  // The texts of the notice bar while it shows, one notice a line, or the empty text.
  std::string NoticeText() const;
  NoticeBar& notices() { return notices_; }
  CampaignTracker& campaign_tracker() { return campaign_tracker_; }
  CampaignControls& campaign_controls() { return campaign_controls_; }

  // Rebuilds the site list after the Add Links dialog closed.
  void RebuildSiteList();

 protected:
  // The browser's keys work wherever the focus is in the window, but a text box that takes the
  // key has it first.
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void UseProgramIcon();
  void BuildMenus();
  void BuildControls();
  // The controls' design places, the buttons and the list widened where a caption needs more room
  // than the design gives it (a translation longer than the English); as designed otherwise.
  std::map<Control, TwipsRect> RectsForCaptions();
  // Each completed load is filled, "Fill This Page" and "Undo Fill" act on the page on screen, and
  // a load's fill gives the password only to the list's sites.
  void ConnectFill();
  // The browser's loads, fills and forms move the campaign on.
  void ConnectCampaign();
  void ShowNotice(const std::vector<UnreadableFile>& unreadable_files,
                  const std::vector<std::filesystem::path>& unwritable_folders);
  void ShowOpenFailure(const std::string& what, const Error& error);

  // Handlers of the window's own events. The dialogs open modal over the window and answer later.
  void OnNextClicked();
  void OnAddLinksClicked();  // the list is rebuilt when the dialog closes
  void OnItemsChosen();      // Information > "Detail...": the Items dialog
  void OnAboutChosen();
  void OnSiteClicked(int position);
  void OnLayoutSizeAllocate(Gtk::Allocation& allocation);
  void OnTextScaleChanged();
  // Keeps the find bar, which lies over the same corner of the page, below the notices.
  void PlaceFindBar();
  void OnProgressChanged(int progress, int progress_max);

  // SiteList::View
  void EntriesChanged() override;
  void SelectionChanged(int position) override;

  // LayoutControls
  TwipsRect Get(Control control) const override;
  void Move(Control control, const TwipsRect& rect) override;
  Gtk::Widget& WidgetOf(Control control);

  SharedState& state_;
  // Every "open" goes through it, so that a failure shows in the notice bar.
  ReportingShell shell_;
  Places places_;
  items::ItemsContext items_context_;
  SiteList site_list_;  // before the view that shows it

  Gtk::Box vbox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::MenuBar menu_bar_;
  NoticeBar notices_;
  Gtk::Layout layout_;
  // The browser with the notices over its top: a notice never moves the page or the list.
  Gtk::Overlay browser_area_;
  browser::WebBrowser browser_;
  // The browser as the handlers drive it.
  class Navigation : public Browser {
   public:
    explicit Navigation(browser::WebBrowser& browser) : browser_(browser) {}
    void Navigate(const std::string& address) override { browser_.Navigate(address); }
    void Stop() override { browser_.StopForNextNavigation(); }

   private:
    browser::WebBrowser& browser_;
  } navigation_{browser_};
  autofill::PageFiller page_filler_;
  DownloadNotices download_notices_{browser_, notices_, shell_};
  PageNotices page_notices_;
  ui::OwnedDialog<items::ItemsDialog> items_dialog_;
  ui::OwnedDialog<sites::AddLinksDialog> add_links_dialog_;
  ui::OwnedDialog<AboutBox> about_box_;
  MainWindowHandlers handlers_;  // before the campaign, which asks its catalogue
  SiteListView site_list_view_{site_list_};
  // The campaign: each entry's state, kept in the data folder, and its part of the window.
  CampaignTracker campaign_tracker_{site_list_, handlers_.catalogue(), places_.data_folder};
  CampaignControls campaign_controls_{*this,  campaign_tracker_, site_list_view_.rows(),
                                      notices_, shell_,           places_,
                                      navigation_};
  Gtk::ProgressBar progress_bar_;
  Gtk::Button next_button_{_("Next")};
  Gtk::Button add_links_button_{_("Add Links")};

  ProgressModel progress_;
  std::map<Control, TwipsRect> placed_;
  int last_layout_width_ = -1;
  int last_layout_height_ = -1;
  sigc::connection icon_lookup_;
  sigc::connection pending_layout_;
  sigc::connection pending_find_bar_placement_;
  // The notices' changes that move the find bar; the notices hide as the window goes.
  std::vector<sigc::connection> notices_moved_;
  sigc::connection text_scale_changed_;
};

}  // namespace pelterra::app
