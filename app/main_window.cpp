#include "app/main_window.h"

#include <algorithm>
#include <cmath>

#include "autofill/page_fill.h"
#include "base/program_constants.h"
#include "base/translation.h"
#include "browser/find_bar.h"
#include "campaign/kept_answers.h"
#include "sites/added_links.h"
#include "sites/web_address.h"
#include "text/file_io.h"
#include "ui/dialog_layout.h"
#include "ui/menus.h"

namespace pelterra::app {
namespace {

// The window's own notices: files it could not read or write, and addresses the desktop could not
// open.
constexpr char kFilesTopic[] = "files";
constexpr char kOpenTopic[] = "open";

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
      browser_([this](const std::string& address) { shell_.Open(address); }),
      page_filler_(
          [this](const char* name, GVariant* parameters, std::function<void(GVariant*)> done) {
            browser_.SendToPage(name, parameters, std::move(done));
          },
          [this](const std::string& address) { return handlers_.catalogue().HasSite(address); }),
      page_notices_(browser_, notices_,
                    {.fill_password =
                         [this](const std::string& address) {
                           page_filler_.FillPassword(state_.active_item, address,
                                                     [this](const autofill::FillReply& reply) {
                                                       page_notices_.Filled(reply);
                                                     });
                         },
                     // An item is chosen by its title, which names its file.
                     .no_item_chosen =
                         [this] { return state_.active_item[items::Field::kTitle].empty(); },
                     .choose_item = [this] { OnItemsChosen(); },
                     .undo_fill = [this] { page_filler_.Undo(); }}),
      handlers_(state, site_list_, navigation_, places_) {
  set_title("Pelterra");
  // The icon theme is read once the window is on its way, so that the first page's engine starts
  // without waiting for it.
  icon_lookup_ = Glib::signal_idle().connect([this] {
    UseProgramIcon();
    return false;
  });
  BuildMenus();
  BuildControls();
  site_list_.SetView(this);

  add(vbox_);
  vbox_.pack_start(menu_bar_, Gtk::PACK_SHRINK);
  notices_.NameTopic(kFilesTopic, _("Pelterra's files"));
  notices_.NameTopic(kOpenTopic, _("Opening in another program"));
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
  icon_lookup_.disconnect();
  text_scale_changed_.disconnect();
  pending_layout_.disconnect();
  for (sigc::connection& moved : notices_moved_) moved.disconnect();
  pending_find_bar_placement_.disconnect();
  site_list_.SetView(nullptr);
}

void MainWindow::UseProgramIcon() {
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
}

void MainWindow::BuildMenus() {
  auto add_menu = [this](const char* title, const char* name) {
    Gtk::MenuItem* item = ui::AddMenuItem(menu_bar_, title, name, {});
    auto* menu = Gtk::make_managed<Gtk::Menu>();
    item->set_submenu(*menu);
    return menu;
  };

  Gtk::Menu* file = add_menu(N_("File"), "file-menu");
  ui::AddMenuItem(*file, N_("Exit"), "file-exit", [this] { close(); });
  Gtk::Menu* information = add_menu(N_("Information"), "information-menu");
  ui::AddMenuItem(*information, N_("Detail..."), "information-detail",
                  [this] { OnItemsChosen(); });
  Gtk::Menu* help = add_menu(N_("Help"), "help-menu");
  // The shell tells what it could not open.
  ui::AddMenuItem(*help, N_("Online Help"), "help-online",
                  [this] { shell_.Open(kOnlineHelpUrl); });
  ui::AddMenuItem(*help, N_("Home Page"), "help-home-page",
                  [this] { shell_.Open(kHomePageUrl); });
  ui::AddMenuItem(*help, N_("About"), "help-about", [this] { OnAboutChosen(); });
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

  browser_area_.add(browser_.widget());
  notices_.set_valign(Gtk::ALIGN_START);
  browser_area_.add_overlay(notices_);
  // The find bar moves once GTK has allocated the notices their height.
  const auto place_find_bar_soon = [this] {
    if (!pending_find_bar_placement_.connected()) {
      pending_find_bar_placement_ = Glib::signal_idle().connect([this] {
        PlaceFindBar();
        return false;
      });
    }
  };
  notices_moved_ = {
      notices_.signal_size_allocate().connect(
          [place_find_bar_soon](Gtk::Allocation&) { place_find_bar_soon(); }),
      notices_.signal_hide().connect(place_find_bar_soon)};

  // Tab order as designed: browser, list, "Next", progress bar, "Add Links".
  for (const auto& [control, rect] : RectsForCaptions()) {
    layout_.put(WidgetOf(control), ToPixels(rect.left), ToPixels(rect.top));
    Move(control, rect);
  }
  layout_.set_focus_chain(
      {&browser_area_, &site_list_view_, &next_button_, &add_links_button_});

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
  handlers_.OnSiteRefused(sigc::mem_fun(page_notices_, &PageNotices::SiteRefused));
  ConnectFill();
  ConnectCampaign();
}

void MainWindow::ConnectFill() {
  const auto told = [this](const autofill::FillReply& reply) {
    page_notices_.Filled(reply);
    if (reply.changed > 0) campaign_tracker_.PageFilled(reply.address);
  };
  // A kept answer is shown as it was kept: the fill never runs on it.
  const auto kept_answer = [this] {
    return campaign::IsKeptAnswer(places_.data_folder, browser_.CurrentAddress());
  };
  browser_.signal_document_complete().connect([this, told, kept_answer] {
    if (!kept_answer()) page_filler_.Fill(state_.active_item, browser_.CurrentAddress(), told);
  });
  browser_.signal_fill_page().connect([this, told, kept_answer] {
    if (!kept_answer()) page_filler_.FillOnRequest(state_.active_item, told);
  });
  browser_.signal_undo_fill().connect([this] { page_filler_.Undo(); });
  browser_.signal_load_committed().connect([this] { page_filler_.PageReplaced(); });
  page_filler_.OnCanUndoChanged(
      [this](bool can_undo) { browser_.SetUndoFillEnabled(can_undo); });
}

void MainWindow::ConnectCampaign() {
  // Each item's campaign is its own: the list shows that of the item in use.
  items_context_.item_activated = [this] {
    campaign_tracker_.UseProgram(state_.active_item[items::Field::kTitle]);
    campaign_controls_.OfferToContinue();
    page_notices_.ItemChosen();
  };
  items_context_.item_renamed = [this](const std::string& from, const std::string& to) {
    campaign_tracker_.RenameProgram(from, to);
  };
  // The page that answers a submission is kept as its proof, without the item's password.
  // The password is the one that the page could have been given: the item's as the answer loaded.
  campaign_tracker_.OnAnswerLoaded([this](const CampaignTracker::AnswerToKeep& answer) {
    browser_.SavePage(campaign::kLargestAnswer,
                      [this, answer, password = state_.active_item[items::Field::kPassword]](
                          Result<std::string> mhtml) {
                        campaign_tracker_.KeepAnswer(answer, std::move(mhtml), password);
                      });
  });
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
    std::vector<std::string> files;
    for (const auto& [path, reason] : unreadable_files) {
      // TRANSLATORS: a file that could not be read (%1) and why (%2).
      files.push_back(Compose(_("%1 (%2)"), {path.string(), reason}));
    }
    notice = Compose(_("Pelterra could not read %1. The site list shows what could be read."),
                     {JoinList(files)});
  }
  if (!unwritable_folders.empty()) {
    std::vector<std::string> paths;
    for (const auto& path : unwritable_folders) paths.push_back(path.string());
    const std::string folders = JoinList(paths);
    notice += (notice.empty() ? "" : "\n") +
              Compose(_("Pelterra cannot write into %1: items and added links cannot be saved "
                        "until it can."),
                      {folders});
  }
  if (notice.empty()) return;
  notices_.Show(kFilesTopic, notice);
}

std::string MainWindow::NoticeText() const { return notices_.Text(); }

void MainWindow::ShowOpenFailure(const std::string& what, const Error& error) {
  // A web address goes to the default web browser; a file to the program that opens its kind.
  const bool web = sites::HostOf(what) != "";
  // TRANSLATORS: %1 is an address or a file, %2 the desktop's reason.
  notices_.Show(kOpenTopic, Compose(web ? _("The desktop could not open %1 (%2). Check that a default "
                                        "web browser is set up.")
                                    : _("The desktop could not open %1 (%2)."),
                                {what, error.message}));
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

void MainWindow::PlaceFindBar() {
  const int below = notices_.get_visible() ? notices_.get_allocated_height() : 0;
  Gtk::Widget& find_bar = browser_.find_bar();
  if (find_bar.get_margin_top() != below) find_bar.set_margin_top(below);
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
      return browser_area_;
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
