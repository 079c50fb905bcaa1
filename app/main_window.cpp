#include "app/main_window.h"

#include <algorithm>
#include <cmath>

#include "app/settings.h"
#include "app/version.h"
#include "autofill/page_fill.h"
#include "base/translation.h"
#include "sites/added_links.h"
#include "sites/web_address.h"
#include "text/file_io.h"
#include "ui/dialog_layout.h"

namespace pelterra::app {
namespace {

// Design-time inner size, and the controls' design positions, in twips.
constexpr float kDesignWidth = 12030.0f;
constexpr float kDesignHeight = 8130.0f;
const std::map<Control, TwipsRect> kDesignRects = {
    {Control::kBrowser, {60, 60, 7995, 7935}},
    {Control::kSiteList, {8640, 60, 3315, 6300}},
    {Control::kNextButton, {8940, 7560, 1335, 375}},
    {Control::kProgressBar, {8640, 6540, 3315, 255}},
    {Control::kAddLinksButton, {10680, 7560, 1275, 375}},
};

// Twips follow the desktop's text scale (ui::TwipsPerPixel); the pass computes in floats.
float TwipsPerPixel() { return static_cast<float>(ui::TwipsPerPixel()); }

int ToPixels(float twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel())); }

}  // namespace

MainWindow::MainWindow(SharedState& state, Shell& shell, items::SecretStore& secret_store,
                       Places places)
    : state_(state),
      shell_(shell, [this](const std::string& address,
                           const Error& error) { ShowOpenFailure(address, error); }),
      places_(std::move(places)),
      items_context_{places_.data_folder, state_.active_item, state_.edit_mode, secret_store},
      browser_(shell_),
      handlers_(state, site_list_, browser_, places_) {
  set_title("Pelterra");
  // Every window of the program carries the same icon: the icon theme's, in every size that the
  // theme has, where the program is installed. A program folder that no theme knows gives its own
  // file; one that is missing, damaged or no regular file (which would keep the window waiting)
  // leaves the desktop's default icon.
  const auto icon_path = places_.program_folder / "pelterra.png";
  if (Gtk::IconTheme::get_default()->has_icon(kApplicationId)) {
    Gtk::Window::set_default_icon_name(kApplicationId);
  } else if (text::CheckReadableFile(icon_path).ok()) {
    try {
      Gtk::Window::set_default_icon_from_file(icon_path.string());
    } catch (const Glib::Error&) {
    }
  }
  BuildMenus();
  BuildControls();
  site_list_.SetView(this);

  add(vbox_);
  vbox_.pack_start(menu_bar_, Gtk::PACK_SHRINK);
  vbox_.pack_start(notices_, Gtk::PACK_SHRINK);
  vbox_.pack_start(layout_, Gtk::PACK_EXPAND_WIDGET);

  vbox_.show_all();
  // The designed size is the inner area's, below the menu bar.
  int menu_minimum = 0, menu_natural = 0;
  menu_bar_.get_preferred_height(menu_minimum, menu_natural);
  set_default_size(ToPixels(kDesignWidth), ToPixels(kDesignHeight) + menu_natural);
  // Opens maximised, so that the submission forms get the whole screen; restoring the window
  // gives the designed size.
  maximize();
}

MainWindow::~MainWindow() {
  text_scale_changed_.disconnect();
  pending_layout_.disconnect();
  site_list_.SetView(nullptr);
}

void MainWindow::BuildMenus() {
  auto add_menu = [this](const char* title, const char* name) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(_(title));
    item->set_name(name);
    auto* menu = Gtk::make_managed<Gtk::Menu>();
    item->set_submenu(*menu);
    menu_bar_.append(*item);
    return menu;
  };
  auto add_item = [](Gtk::Menu* menu, const char* title, const char* name, auto handler) {
    auto* item = Gtk::make_managed<Gtk::MenuItem>(_(title));
    item->set_name(name);
    item->signal_activate().connect(handler);
    menu->append(*item);
  };

  Gtk::Menu* file = add_menu(N_("File"), "file-menu");
  add_item(file, N_("Exit"), "file-exit", [this] { close(); });
  Gtk::Menu* information = add_menu(N_("Information"), "information-menu");
  add_item(information, N_("Detail..."), "information-detail", [this] { OnItemsChosen(); });
  Gtk::Menu* help = add_menu(N_("Help"), "help-menu");
  // The shell tells what it could not open.
  add_item(help, N_("Online Help"), "help-online",
           [this] { shell_.Open(kOnlineHelpUrl).IgnoreError(); });
  add_item(help, N_("Home Page"), "help-home-page",
           [this] { shell_.Open(kHomePageUrl).IgnoreError(); });
  add_item(help, N_("About"), "help-about", [this] { OnAboutChosen(); });
}

std::map<Control, TwipsRect> MainWindow::RectsForCaptions() {
  std::map<Control, TwipsRect> rects = kDesignRects;
  for (auto [control, button] : {std::pair{Control::kNextButton, &next_button_},
                                 std::pair{Control::kAddLinksButton, &add_links_button_}}) {
    button->show_all();  // a hidden widget needs no room
    int minimum = 0, natural = 0;
    button->get_preferred_width(minimum, natural);
    rects[control].width = std::max(rects[control].width, natural * TwipsPerPixel());
  }
  // The buttons side by side under the list, as the layout pass puts them, with the design's
  // room at least to their right.
  constexpr float kRoomBesideButtons = 400.0f;
  TwipsRect& list = rects[Control::kSiteList];
  const float buttons = kRoomBesideButtons + rects[Control::kNextButton].width +
                        rects[Control::kAddLinksButton].width;
  list.width = std::max(list.width, buttons);
  rects[Control::kProgressBar].width = list.width;
  return rects;
}

void MainWindow::BuildControls() {
  site_list_view_.rows().get_accessible()->set_name(_("Sites"));
  ui::AddCss(site_list_view_.rows(),
             "* { font-family: Verdana, \"DejaVu Sans\", sans-serif; font-size: 9pt; }");

  // The buttons keep their designed height.
  ui::MakeCompact(next_button_);
  ui::MakeCompact(add_links_button_);
  progress_bar_.get_accessible()->set_name(_("Page loading progress"));
  browser_.view().get_accessible()->set_name(_("Web page"));

  // Tab order as designed: browser, list, "Next", progress bar, "Add Links".
  for (const auto& [control, rect] : RectsForCaptions()) {
    layout_.put(WidgetOf(control), ToPixels(rect.left), ToPixels(rect.top));
    Move(control, rect);
  }
  layout_.set_focus_chain(
      {&browser_.widget(), &site_list_view_, &next_button_, &add_links_button_});

  next_button_.signal_clicked().connect(sigc::mem_fun(*this, &MainWindow::OnNextClicked));
  add_links_button_.signal_clicked().connect(sigc::mem_fun(*this, &MainWindow::OnAddLinksClicked));
  site_list_view_.rows().signal_user_selected().connect(
      sigc::mem_fun(*this, &MainWindow::OnSiteClicked));
  layout_.signal_size_allocate().connect(sigc::mem_fun(*this, &MainWindow::OnLayoutSizeAllocate));
  text_scale_changed_ =
      Gtk::Settings::get_default()->property_gtk_xft_dpi().signal_changed().connect(
          sigc::mem_fun(*this, &MainWindow::OnTextScaleChanged));
  browser_.signal_progress_change().connect(sigc::mem_fun(*this, &MainWindow::OnProgressChanged));
  browser_.signal_help_requested().connect([this] {
    if (const Status shown = handlers_.ShowHelpPage(); !shown) {
      ShowNotice({{HelpPagePath(places_.program_folder), shown.error().message}}, {});
    }
  });
  // DocumentComplete and the context menu's "Fill This Page" and "Undo Fill". A load's fill gives
  // the password only to the list's sites.
  page_filler_ = autofill::ConnectPageFill(
      browser_, state_.active_item,
      {[this](const std::string& address) { return handlers_.listed_sites().Contains(address); },
       [this](const std::string& address) { ShowPasswordWithheld(address); },
       [this](const autofill::PageFillReport& report) { ShowPageNotFilled(report); },
       [this](const autofill::PageFillReport& report) {
         campaign_tracker_.PageFilled(report.address);
       }});
  browser_.signal_load_committed().connect([this] {
    // The notices about the page went with it.
    password_notice_shown_ = false;
    notices_.Hide("password");
    notices_.Hide("fill");
    // A page may ask before the browser tells that it committed.
    if (browser_.CurrentAddress() != permissions_page_) {
      permissions_told_.clear();
      notices_.Hide("permission");
    }
  });
  browser_.signal_permission_refused().connect(
      sigc::mem_fun(*this, &MainWindow::ShowPermissionRefused));
  // The user filled the page, the password included.
  browser_.signal_fill_page().connect([this] { notices_.Hide("password"); });
  handlers_.OnSiteRefused(sigc::mem_fun(*this, &MainWindow::ShowSiteRefused));
  ConnectCampaign();
}

void MainWindow::ConnectCampaign() {
  handlers_.OnSiteOpened([this](int position) { campaign_tracker_.EntryOpened(position); });
  browser_.signal_document_complete().connect([this] {
    if (!browser_.ShowsErrorPage()) {
      campaign_tracker_.PageLoaded(browser_.CurrentAddress(), browser_.Title());
    }
  });
  browser_.signal_title_changed().connect(
      sigc::mem_fun(campaign_tracker_, &CampaignTracker::TitleChanged));
  browser_.signal_load_committed().connect(
      sigc::mem_fun(campaign_tracker_, &CampaignTracker::PageReplaced));
  browser_.signal_load_failed().connect(
      sigc::mem_fun(campaign_tracker_, &CampaignTracker::LoadFailed));
  browser_.signal_form_submitted().connect(
      sigc::mem_fun(campaign_tracker_, &CampaignTracker::FormSubmitted));
}

void MainWindow::StartUp() {
  const auto unreadable = handlers_.StartUp();
  ShowNotice(unreadable, UnwritableDataFolders(places_));
  campaign_controls_.OfferToContinue();
}

void MainWindow::RebuildSiteList() {
  if (const Status rebuilt = handlers_.RebuildSiteList(); !rebuilt) {
    ShowNotice({{places_.data_folder / sites::kAddedLinksFileName, rebuilt.error().message}}, {});
  }
}

void MainWindow::ShowNotice(const std::vector<UnreadableFile>& unreadable_files,
                            const std::vector<std::filesystem::path>& unwritable_folders) {
  std::string notice;
  if (!unreadable_files.empty()) {
    std::string files;
    for (const auto& [path, reason] : unreadable_files) {
      // TRANSLATORS: a file that could not be read (%1) and why (%2).
      const std::string file = Compose(_("%1 (%2)"), {path.string(), reason});
      // TRANSLATORS: joins two files or folders in a list.
      files = files.empty() ? file : Compose(_("%1 and %2"), {files, file});
    }
    notice =
        Compose(_("Pelterra could not read %1. The site list shows what could be read."), {files});
  }
  if (!unwritable_folders.empty()) {
    std::string folders;
    for (const auto& path : unwritable_folders) {
      folders = folders.empty() ? path.string() : Compose(_("%1 and %2"), {folders, path.string()});
    }
    notice += (notice.empty() ? "" : "\n") +
              Compose(_("Pelterra cannot write into %1: items and added links cannot be saved "
                        "until it can."),
                      {folders});
  }
  if (notice.empty()) return;
  notices_.Show("files", notice);
}

std::string MainWindow::NoticeText() const { return notices_.Text(); }

void MainWindow::ShowOpenFailure(const std::string& what, const Error& error) {
  // A web address goes to the default web browser; a file to the program that opens its kind.
  const bool web = sites::HostOf(what) != "";
  // TRANSLATORS: %1 is an address or a file, %2 the desktop's reason.
  notices_.Show("open", Compose(web ? _("The desktop could not open %1 (%2). Check that a default "
                                        "web browser is set up.")
                                    : _("The desktop could not open %1 (%2)."),
                                {what, error.message}));
}

void MainWindow::ShowPasswordWithheld(const std::string& address) {
  if (password_notice_shown_ || browser_.CurrentAddress() != address) return;
  password_notice_shown_ = true;
  const std::string host = sites::HostOf(address);
  notices_.Show("password",
                // TRANSLATORS: %1 is the page's host.
                Compose(_("The password was not filled in because %1 is not one of the list's "
                          "sites."),
                        {host.empty() ? address : host}),
                {{_("Fill Password Here"),
                  [this, address] { page_filler_->FillPassword(state_.active_item, address); }}},
                Gtk::MESSAGE_INFO);
}

void MainWindow::ShowPermissionRefused(const std::string& address, const std::string& what) {
  // Once for each thing that a page asks for, however often it asks.
  if (address != permissions_page_) {
    permissions_page_ = address;
    permissions_told_.clear();
  }
  if (std::find(permissions_told_.begin(), permissions_told_.end(), what) !=
      permissions_told_.end()) {
    return;
  }
  permissions_told_.push_back(what);
  std::string text;
  for (const std::string& asked : permissions_told_) {
    text = text.empty() ? asked : Compose(_("%1 and %2"), {text, asked});
  }
  const std::string host = sites::HostOf(address);
  // TRANSLATORS: %1 is the page's host, %2 what it asked for ("your location"...).
  notices_.Show("permission",
                Compose(_("%1 asked for %2, which Pelterra does not give to pages."),
                        {host.empty() ? _("This page") : host, text}),
                {}, Gtk::MESSAGE_INFO);
}

void MainWindow::ShowPageNotFilled(const autofill::PageFillReport& report) {
  const std::string host = sites::HostOf(report.address);
  std::string why;
  switch (report.problem) {
    case autofill::PageProblem::kTooManyElements:
      why = Compose(_("it holds %1 elements, more than the %2 that Pelterra fills"),
                    {std::to_string(report.amount), std::to_string(autofill::kMaxFillElements)});
      break;
    case autofill::PageProblem::kNameTooLong:
      why = Compose(
          _("one of its fields has a name of %1 characters, more than the %2 that Pelterra reads"),
          {std::to_string(report.amount), std::to_string(autofill::kMaxFieldNameLength)});
      break;
    case autofill::PageProblem::kScriptFailed:
      // TRANSLATORS: %1 is the page script's error.
      why = Compose(_("the fill failed in the page (%1)"), {report.message});
      break;
    case autofill::PageProblem::kNone:
      return;
  }
  // TRANSLATORS: %1 is the page's host, %2 why it was not filled.
  notices_.Show("fill", host.empty()
                            ? Compose(_("This page was not filled: %1."), {why})
                            : Compose(_("The page of %1 was not filled: %2."), {host, why}));
}

void MainWindow::ShowSiteRefused(std::string_view label, std::string_view address) {
  // TRANSLATORS: %1 is the entry's label in the site list, %2 its address.
  notices_.Show("site", Compose(_("\"%1\" opens nothing: its address %2 is not a web address "
                                  "(http:// or https://) or a local file, and Pelterra opens no "
                                  "other kind."),
                                {label, address}));
}

bool MainWindow::on_key_press_event(GdkEventKey* event) {
  const Gtk::Widget* focus = get_focus();
  const bool text_box =
      focus && (GTK_IS_EDITABLE(focus->gobj()) || GTK_IS_TEXT_VIEW(focus->gobj()));
  if (text_box && gtk_window_propagate_key_event(gobj(), event)) return true;
  if (browser_.HandleKey(*event)) return true;
  return Gtk::Window::on_key_press_event(event);
}

void MainWindow::OnNextClicked() { handlers_.OnNextClicked(); }

void MainWindow::OnAddLinksClicked() {
  // A portable program folder's links may be read by whoever runs the program from it.
  add_links_dialog_.Show(
      std::make_unique<sites::AddLinksDialog>(
          this, places_.data_folder,
          places_.portable ? sites::NewFileReaders::kEveryone : sites::NewFileReaders::kOwner),
      [this](int) { RebuildSiteList(); });
}

void MainWindow::OnItemsChosen() {
  items_dialog_.Show(std::make_unique<items::ItemsDialog>(this, items_context_), {});
}

void MainWindow::OnAboutChosen() { about_box_.Show(std::make_unique<AboutBox>(shell_), {}); }

void MainWindow::OnSiteClicked(int position) { site_list_.UserSelected(position); }

void MainWindow::OnLayoutSizeAllocate(Gtk::Allocation& allocation) {
  if (allocation.get_width() == last_layout_width_ &&
      allocation.get_height() == last_layout_height_) {
    return;
  }
  last_layout_width_ = allocation.get_width();
  last_layout_height_ = allocation.get_height();
  // Controls cannot be moved while GTK is allocating sizes; the pass runs right after.
  if (!pending_layout_.connected()) {
    pending_layout_ = Glib::signal_idle().connect([this] {
      LayOut(static_cast<float>(last_layout_width_) * TwipsPerPixel(),
             static_cast<float>(last_layout_height_) * TwipsPerPixel(), *this);
      return false;
    });
  }
}

void MainWindow::OnTextScaleChanged() {
  // The same twips are other pixels now: every control moves to where its twips fall, and the
  // layout pass runs again for the inner area measured in the new twips.
  for (const auto& [control, rect] : placed_) Move(control, rect);
  last_layout_width_ = -1;
  last_layout_height_ = -1;
  layout_.queue_resize();
}

void MainWindow::OnProgressChanged(int progress, int progress_max) {
  progress_.SetMax(progress_max);
  progress_.SetValue(progress);
  progress_bar_.set_fraction(progress_.Fraction());
  progress_bar_.queue_draw();
}

void MainWindow::EntriesChanged() {
  campaign_tracker_.EntriesChanged();
  site_list_view_.rows().EntriesChanged();
}

void MainWindow::SelectionChanged(int position) { site_list_view_.rows().ShowSelected(position); }

TwipsRect MainWindow::Get(Control control) const { return placed_.at(control); }

void MainWindow::Move(Control control, const TwipsRect& rect) {
  placed_[control] = rect;
  Gtk::Widget& widget = WidgetOf(control);
  layout_.move(widget, ToPixels(rect.left), ToPixels(rect.top));
  widget.set_size_request(ToPixels(rect.width), ToPixels(rect.height));
}

Gtk::Widget& MainWindow::WidgetOf(Control control) {
  switch (control) {
    case Control::kBrowser:
      return browser_.widget();
    case Control::kSiteList:
      return site_list_view_;
    case Control::kProgressBar:
      return progress_bar_;
    case Control::kNextButton:
      return next_button_;
    case Control::kAddLinksButton:
      return add_links_button_;
  }
  return next_button_;
}

}  // namespace pelterra::app
