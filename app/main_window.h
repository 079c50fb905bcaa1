// Form1: the main window. The embedded browser on the left, the site list on the right,
// the progress bar and the "Next" and "Add Links" buttons under the list, and the menus.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm.h>

#include "app/download_notices.h"
#include "app/layout_pass.h"
#include "app/main_window_handlers.h"
#include "app/notice_bar.h"
#include "app/places.h"
#include "app/progress_model.h"
#include "app/reporting_shell.h"
#include "app/shared_state.h"
#include "app/shell.h"
#include "app/site_list.h"
#include "app/site_list_view.h"
#include "app/web_browser.h"
#include "autofill/page_fill.h"
#include "items/items_context.h"

namespace pelterra::app {

class Form1 : public Gtk::Window, private SiteList::View, private LayoutControls {
 public:
  // `secret_store` keeps the keys of item passwords for the Items dialog; `places` says where
  // the program's own files and the user's data are.
  Form1(Module1& state, Shell& shell, items::SecretStore& secret_store, Places places);
  ~Form1() override;

  // Start-up; runs once, before the window is first shown. Tells in the notice bar which data
  // files could not be read and which data folders cannot be written.
  void Form_Load();

  WebBrowser1& web_browser() { return web_browser1_; }
  SiteList& site_list() { return site_list_; }
  Form1Handlers& handlers() { return handlers_; }
  const ProgressModel& progress() const { return progress_; }
  // The texts of the notice bar while it shows, one notice a line, or the empty text.
  std::string NoticeText() const;
  NoticeBar& notices() { return notices_; }

  // Rebuilds the site list after the Add Links dialog closed.
  void RebuildSiteList();

 private:
  void BuildMenus();
  void BuildControls();
  void ShowNotice(const std::vector<UnreadableFile>& unreadable_files,
                  const std::vector<std::filesystem::path>& unwritable_folders);
  void ShowOpenFailure(const std::string& address);
  // A load's fill kept the password from the page at `address`, which is of no site of the list.
  void ShowPasswordWithheld(const std::string& address);
  void ShowSiteRefused(std::string_view label, std::string_view address);
  // A load's fill could read the page but filled nothing of it: too large, or a step failed.
  void ShowPageNotFilled(const autofill::PageFillReport& report);

  // Handlers of the window's own events.
  // The window opens its three dialogs modally and waits for them to close.
  void Command1_Click();
  void Command2_Click();      // "Add Links"
  void mnuConDetail_Click();  // Information > "Detail...": the Items dialog
  void mnuRunAbout_Click();
  void List1_UserSelected(int position);
  void Layout_SizeAllocate(Gtk::Allocation& allocation);
  void Settings_TextScaleChanged();
  void WebBrowser1_ProgressChange(int progress, int progress_max);

  // SiteList::View
  void EntriesChanged() override;
  void SelectionChanged(int position) override;

  // LayoutControls
  TwipsRect Get(Control control) const override;
  void Move(Control control, const TwipsRect& rect) override;
  Gtk::Widget& WidgetOf(Control control);

  Module1& state_;
  // Every "open" goes through it, so that a failure shows in the notice bar.
  ReportingShell shell_;
  Places places_;
  items::ItemsContext items_context_;
  SiteList site_list_;  // before the view that shows it

  Gtk::Box vbox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::MenuBar menu_bar_;
  NoticeBar notices_;
  Gtk::Layout layout_;
  WebBrowser1 web_browser1_;
  std::unique_ptr<autofill::PageFiller> page_filler_;
  DownloadNotices download_notices_{web_browser1_, notices_, shell_};
  SiteListView list1_{site_list_};
  Gtk::ProgressBar progress_bar1_;
  Gtk::Button command1_{"Next"};
  Gtk::Button command2_{"Add Links"};

  Form1Handlers handlers_;
  ProgressModel progress_;
  std::map<Control, TwipsRect> placed_;
  int last_layout_width_ = -1;
  int last_layout_height_ = -1;
  sigc::connection pending_layout_;
  sigc::connection text_scale_changed_;
  // The page that the password notice was shown for: once per page.
  bool password_notice_shown_ = false;
};

}  // namespace pelterra::app
