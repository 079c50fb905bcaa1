// The main window with its real WebKit view, against pages served from 127.0.0.1.
#include "app/main_window.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/about_box.h"
#include "base/program_constants.h"
#include "browser/find_bar.h"
#include "items/items_dialog.h"
#include "sites/add_links_dialog.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using pelterra::test_support::HttpResponse;
using pelterra::test_support::FindMenuItem;

// The main window on a fresh program folder whose one added link is a form of the test's server.
class MainWindowXvfbTest : public ::testing::Test, protected test_support::MainWindowHarness {
 protected:
  MainWindowXvfbTest()
      : server_([](const std::string& target) {
          // Fields that hold what the user typed before the page loaded, on /typed pages.
          const std::string value = target.starts_with("/typed") ? " value='typed'" : "";
          return HttpResponse{200, "text/html; charset=utf-8",
                              "<html><head><title>served</title></head><body>" + target +
                                  "<form><input name='site_name'" + value + "><input name='email'" +
                                  value + "></form></body></html>"};
        }) {
    WriteFile("addedlinks.txt", server_.origin() + "/submit.html\r\n");
  }

  pelterra::test_support::HttpServer server_;
};

TEST_F(MainWindowXvfbTest, HelpPageStaysShownAfterStartUp) {
  StartUp();
  const std::string help_page = "file://" + (program_folder() / "pelterrahelp.html").string();
  ASSERT_TRUE(WaitForPage(help_page));
  pelterra::test_support::RunFor(std::chrono::milliseconds(1500));
  EXPECT_EQ(window().web_browser().CurrentAddress(), help_page);
  EXPECT_EQ(window().site_list().Selected(), 0);
  EXPECT_TRUE(server_.targets().empty());
}

TEST_F(MainWindowXvfbTest, SelectingAnAddedLinkLoadsItsPage) {
  StartUp();
  ASSERT_EQ(window().site_list().Count(), 11);
  completed = 0;
  ClickInList(10);
  EXPECT_EQ(state.current_index, 10);
  EXPECT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  EXPECT_EQ(server_.targets(), std::vector<std::string>{"/submit.html"});

  // The user cannot unselect the entry: a Ctrl+click leaves it selected and opens nothing.
  ClickInList(10, GDK_CONTROL_MASK);
  EXPECT_EQ(Rows().Selected(), 10);
  EXPECT_EQ(window().site_list().Selected(), 10);
  pelterra::test_support::RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(server_.targets(), std::vector<std::string>{"/submit.html"});
}

TEST_F(MainWindowXvfbTest, DirectoryEntryOpensItsDirectoryAddress) {
  StartUp();
  window().web_browser().UseHttpProxy(server_.origin());
  completed = 0;
  ClickInList(2);  // "refer-it"
  EXPECT_TRUE(WaitForPage("http://www.refer-it.com/"));
  EXPECT_EQ(server_.targets(), std::vector<std::string>{"http://www.refer-it.com/"});

  completed = 0;
  window().handlers().OnNextClicked();  // "Next" opens the following site
  EXPECT_TRUE(WaitForPage("http://www.affiliatescout.com/"));
}

TEST_F(MainWindowXvfbTest, PagesThatLoadAreFilledFromTheActiveItem) {
  state.active_item[items::Field::kTitle] = "Best Shop";
  state.active_item[items::Field::kContactEmail] = "owner@shop.example";
  StartUp();
  completed = 0;
  ClickInList(10);
  ASSERT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  std::optional<std::string> values;
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] {
    window().web_browser().CallScript(
        "return [...document.querySelectorAll('input')].map(e => e.value).join('|');", {},
        [&](std::optional<std::string> result) { values = result; });
    pelterra::test_support::RunFor(std::chrono::milliseconds(100));
    return values == "Best Shop|owner@shop.example";
  })) << values.value_or("(no result)");
}

// With no item chosen, a fill empties the fields that the rules match: the notice bar says so,
// once a run, with "Choose Item..." (the Items dialog) and "Undo Fill".
TEST_F(MainWindowXvfbTest, AFillWithoutAnItemSaysSoOnceARunAndCanBeUndone) {
  StartUp();
  const auto values = [&] {
    return RunInPage("return [...document.querySelectorAll('input')].map(e => e.value).join('|');");
  };
  ASSERT_TRUE(Load(server_.origin() + "/typed.html"));
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] { return Notice().has_value(); }));
  EXPECT_EQ(Notice(), "No item is chosen: the fields that the rules match were emptied.");
  EXPECT_EQ(values(), "|");

  ASSERT_NE(NoticeButton("Choose Item..."), nullptr);
  NoticeButton("Undo Fill")->clicked();
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] { return values() == "typed|typed"; }));
  EXPECT_EQ(Notice(), std::nullopt);

  ASSERT_TRUE(Load(server_.origin() + "/typed.html?again"));
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] { return values() == "|"; }));
  pelterra::test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Notice(), std::nullopt) << "once a run";

  // The next start says it again; "Choose Item..." opens the Items dialog.
  StartUp();
  ASSERT_TRUE(Load(server_.origin() + "/typed.html"));
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] { return Notice().has_value(); }));
  bool items_shown = false;
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<items::ItemsDialog>([&](items::ItemsDialog& items) {
      items_shown = true;
      items.cancel_button().clicked();
    });
    NoticeButton("Choose Item...")->clicked();
  }
  EXPECT_TRUE(items_shown);
}

TEST_F(MainWindowXvfbTest, NewWindowGoesToTheDefaultBrowser) {
  StartUp();
  completed = 0;
  ClickInList(10);
  ASSERT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  bool clicked = false;
  window().web_browser().CallScript(
      "const a = document.createElement('a');"
      "a.href = 'https://directory.example/new'; a.target = '_blank';"
      "document.body.appendChild(a); a.click(); return 'done';",
      {}, [&](std::optional<std::string>) { clicked = true; });
  // The script's answer and the new window come in either order.
  ASSERT_TRUE(pelterra::test_support::RunUntil([&] { return !shell.opened.empty() && clicked; }));
  EXPECT_EQ(shell.opened, std::vector<std::string>{"https://directory.example/new"});
  EXPECT_EQ(window().web_browser().CurrentAddress(), server_.origin() + "/submit.html");
  EXPECT_EQ(window().site_list().Count(), 11);
  EXPECT_EQ(window().site_list().Selected(), 10);
}

// A long list: the End key reaches the last entry, which opens its own page, "Next" stops
// there, and assistive technologies see every entry and can choose one.
TEST_F(MainWindowXvfbTest, AHundredThousandAddedLinksAreAllReachable) {
  constexpr int kLinks = 100000;
  const auto page = [this](int link) { return server_.origin() + "/site/" + std::to_string(link); };
  std::string links;
  for (int i = 0; i < kLinks; ++i) links += page(i) + "\r\n";
  WriteFile("addedlinks.txt", links);
  StartUp();
  ASSERT_EQ(window().site_list().Count(), 10 + kLinks);
  const int last = 10 + kLinks - 1;

  SiteRows& list = Rows();
  list.grab_focus();
  completed = 0;
  pelterra::test_support::SendKeyPress(window(), GDK_KEY_End);
  EXPECT_EQ(window().site_list().Selected(), last);
  EXPECT_EQ(state.current_index, last);
  ASSERT_TRUE(WaitForPage(page(kLinks - 1)));
  ClickInList(last);  // in sight after End
  EXPECT_EQ(window().site_list().Selected(), last);

  const std::size_t requests = server_.targets().size();
  auto* next =
      dynamic_cast<Gtk::Button*>(pelterra::test_support::FindByAccessibleName(window(), "Next"));
  ASSERT_NE(next, nullptr);
  next->clicked();
  EXPECT_EQ(window().site_list().Selected(), last);
  EXPECT_EQ(state.current_index, last);
  pelterra::test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(server_.targets().size(), requests);

  completed = 0;
  pelterra::test_support::SendKeyPress(window(), GDK_KEY_Up);
  EXPECT_EQ(window().site_list().Selected(), last - 1);
  EXPECT_TRUE(WaitForPage(page(kLinks - 2)));

  AtkObject* table = list.get_accessible()->gobj();
  EXPECT_EQ(atk_object_get_role(table), ATK_ROLE_TABLE);
  EXPECT_EQ(atk_object_get_n_accessible_children(table), 10 + kLinks);
  AtkObject* cell = atk_object_ref_accessible_child(table, last);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(atk_object_get_role(cell), ATK_ROLE_TABLE_CELL);
  EXPECT_STREQ(atk_object_get_name(cell), page(kLinks - 1).c_str());
  g_object_unref(cell);
  completed = 0;
  EXPECT_TRUE(atk_table_add_row_selection(ATK_TABLE(table), 10));
  EXPECT_EQ(window().site_list().Selected(), 10);
  EXPECT_TRUE(WaitForPage(page(0)));
  AtkObject* selected = atk_selection_ref_selection(ATK_SELECTION(table), 0);
  ASSERT_NE(selected, nullptr);
  EXPECT_STREQ(atk_object_get_name(selected), page(0).c_str());
  g_object_unref(selected);
}

// The menu bar's menus and items, in order, as a user sees them.
std::vector<std::string> MenuTree(Gtk::MenuShell& shell) {
  std::vector<std::string> tree;
  for (Gtk::Widget* child : shell.get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    if (!item) continue;
    std::string entry = item->get_name() + " \"" + item->get_label() + "\"";
    if (!item->get_visible() || !item->get_sensitive()) entry += " (hidden or disabled)";
    tree.push_back(entry);
    if (auto* submenu = item->get_submenu()) {
      for (const std::string& sub : MenuTree(*submenu)) tree.push_back("  " + sub);
    }
  }
  return tree;
}


TEST_F(MainWindowXvfbTest, MenusHoldTheirItemsInOrderAndDoTheirCommands) {
  StartUp();
  auto* box = dynamic_cast<Gtk::Box*>(window().get_child());
  ASSERT_NE(box, nullptr);
  auto* menu_bar = dynamic_cast<Gtk::MenuBar*>(box->get_children().front());
  ASSERT_NE(menu_bar, nullptr);
  EXPECT_EQ(MenuTree(*menu_bar), (std::vector<std::string>{
                                     "file-menu \"File\"",
                                     "  file-exit \"Exit\"",
                                     "information-menu \"Information\"",
                                     "  information-detail \"Detail...\"",
                                     "help-menu \"Help\"",
                                     "  help-online \"Online Help\"",
                                     "  help-home-page \"Home Page\"",
                                     "  help-about \"About\"",
                                 }));

  FindMenuItem(*menu_bar, "help-online")->activate();
  FindMenuItem(*menu_bar, "help-home-page")->activate();
  EXPECT_EQ(shell.opened, (std::vector<std::string>{kOnlineHelpUrl, kHomePageUrl}));
  EXPECT_EQ(std::string(kOnlineHelpUrl), std::string(kHomePageUrl) + "/pelterrahelp.html");

  bool items_shown = false;
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<items::ItemsDialog>([&](items::ItemsDialog& items) {
      items_shown = items.get_modal();
      items.cancel_button().clicked();
    });
    FindMenuItem(*menu_bar, "information-detail")->activate();  // the driver answers the dialog
  }
  EXPECT_TRUE(items_shown);

  bool about_shown = false;
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<AboutBox>([&](AboutBox& about) {
      about_shown = about.get_modal();
      about.ok_button().clicked();
    });
    FindMenuItem(*menu_bar, "help-about")->activate();  // the driver answers the box
  }
  EXPECT_TRUE(about_shown);

  FindMenuItem(*menu_bar, "file-exit")->activate();
  EXPECT_TRUE(pelterra::test_support::RunUntil([&] { return !window().get_visible(); }));
}

// A desktop that cannot open an address (no default browser, an unknown kind of address):
// the Help menu's items and the About box's link say so in the notice bar.
TEST_F(MainWindowXvfbTest, AFailedOpenIsToldInTheNoticeBar) {
  shell.fails = true;
  StartUp();
  EXPECT_EQ(window().NoticeText(), "");
  auto* box = dynamic_cast<Gtk::Box*>(window().get_child());
  auto* menu_bar = dynamic_cast<Gtk::MenuBar*>(box->get_children().front());
  // The desktop's own reason comes with the notice.
  const std::string failure_of_home_page = "The desktop could not open " +
                                           std::string(kHomePageUrl) +
                                           " (no program for it in this test). Check that a "
                                           "default web browser is set up.";

  FindMenuItem(*menu_bar, "help-online")->activate();
  EXPECT_EQ(window().NoticeText(), "The desktop could not open " + std::string(kOnlineHelpUrl) +
                                       " (no program for it in this test). Check that a default "
                                       "web browser is set up.");
  FindMenuItem(*menu_bar, "help-home-page")->activate();
  EXPECT_EQ(window().NoticeText(), failure_of_home_page);

  // Found by what it is about, an alert for screen readers, and closed by its own named button.
  Gtk::Widget* notice =
      pelterra::test_support::FindByAccessibleName(window().notices(), "Opening in another program");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->get_accessible()->get_role(), Atk::ROLE_ALERT);
  EXPECT_EQ(notice->get_accessible()->get_description(), failure_of_home_page);
  auto* close = dynamic_cast<Gtk::Button*>(
      pelterra::test_support::FindByAccessibleName(window().notices(),
                                                   "Close Opening in another program"));
  ASSERT_NE(close, nullptr);
  close->clicked();  // the notice's close button
  EXPECT_EQ(window().NoticeText(), "");
  std::string told_while_open;
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<AboutBox>([&](AboutBox& about) {
      about.OnLinkClicked();
      told_while_open = window().NoticeText();
      about.ok_button().clicked();
    });
    FindMenuItem(*menu_bar, "help-about")->activate();
  }
  EXPECT_EQ(told_while_open, failure_of_home_page);
  EXPECT_EQ(shell.opened, (std::vector<std::string>{kOnlineHelpUrl, kHomePageUrl, kHomePageUrl}));
}

TEST_F(MainWindowXvfbTest, AddLinksAppendsRebuildsTheListAndNextGoesOnFromBefore) {
  StartUp();
  completed = 0;
  ClickInList(10);
  ASSERT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  auto* add_links = dynamic_cast<Gtk::Button*>(
      pelterra::test_support::FindByAccessibleName(window(), "Add Links"));
  ASSERT_NE(add_links, nullptr);
  const std::int32_t table_before = state.site_urls.SiteCount();

  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<sites::AddLinksDialog>([&](sites::AddLinksDialog& dialog) {
      dialog.links_box().get_buffer()->set_text(server_.origin() + "/second.html");
      dialog.ok_button().clicked();
    });
    add_links->clicked();  // the driver answers the dialog and the list is rebuilt
  }
  EXPECT_EQ(ReadFile("addedlinks.txt"),
            server_.origin() + "/submit.html\r\n" + server_.origin() + "/second.html\r\n");
  ASSERT_EQ(window().site_list().Count(), 12);
  EXPECT_FALSE(window().site_list().Selected().has_value());
  EXPECT_EQ(state.current_index, 10);
  EXPECT_EQ(state.site_urls.SiteCount(), table_before + 2);  // every link appended once more
  EXPECT_EQ(window().web_browser().CurrentAddress(), server_.origin() + "/submit.html");

  // Moving the focus into the list selects nothing by itself.
  auto* list = pelterra::test_support::FindByAccessibleName(window(), "Sites");
  list->grab_focus();
  pelterra::test_support::RunFor(std::chrono::milliseconds(50));
  EXPECT_FALSE(window().site_list().Selected().has_value());
  EXPECT_EQ(state.current_index, 10);

  completed = 0;
  auto* next =
      dynamic_cast<Gtk::Button*>(pelterra::test_support::FindByAccessibleName(window(), "Next"));
  ASSERT_NE(next, nullptr);
  next->clicked();
  EXPECT_EQ(window().site_list().Selected(), 11);
  EXPECT_TRUE(WaitForPage(server_.origin() + "/second.html"));

  // Cancel writes nothing, yet the list is rebuilt and the links appended to the table again.
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<sites::AddLinksDialog>(
        [](sites::AddLinksDialog& dialog) { dialog.cancel_button().clicked(); });
    add_links->clicked();
  }
  EXPECT_EQ(window().site_list().Count(), 12);
  EXPECT_FALSE(window().site_list().Selected().has_value());
  EXPECT_EQ(state.site_urls.SiteCount(), table_before + 4);
}

// Links typed into a links file from an older system, which is Windows-1252 text: what that
// encoding cannot hold joins it in its ASCII form, and is listed and opened as the same address.
TEST_F(MainWindowXvfbTest, LinksThatAnOlderFileCannotHoldAreListedAndOpenedWhole) {
  WriteFile("addedlinks.txt", "http://caf\xE9.example/\r\n");
  StartUp();
  window().web_browser().UseHttpProxy(server_.origin());
  auto* add_links = dynamic_cast<Gtk::Button*>(
      pelterra::test_support::FindByAccessibleName(window(), "Add Links"));
  ASSERT_NE(add_links, nullptr);
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<sites::AddLinksDialog>([&](sites::AddLinksDialog& dialog) {
      dialog.links_box().get_buffer()->set_text(
          "http://\xE4\xBE\x8B\xE3\x81\x88.jp/add\nhttp://shop.example/\xF0\x9F\x98\x80/add");
      dialog.ok_button().clicked();
    });
    add_links->clicked();
  }
  ASSERT_EQ(window().site_list().Count(), 13);
  EXPECT_EQ(window().site_list().Text(10), "http://caf\xC3\xA9.example/");
  EXPECT_EQ(window().site_list().Text(11), "http://xn--r8jz45g.jp/add");
  EXPECT_EQ(window().site_list().Text(12), "http://shop.example/%F0%9F%98%80/add");

  completed = 0;
  ClickInList(11);
  EXPECT_TRUE(WaitForPage("http://xn--r8jz45g.jp/add"));
  completed = 0;
  window().handlers().OnNextClicked();
  EXPECT_TRUE(WaitForPage("http://shop.example/%F0%9F%98%80/add"));
  EXPECT_EQ(server_.targets(), (std::vector<std::string>{"http://xn--r8jz45g.jp/add",
                                                         "http://shop.example/%F0%9F%98%80/add"}));
}

// The real widgets land where the layout pass puts them, for the designed size and a wider one.
TEST_F(MainWindowXvfbTest, ControlsLandWhereTheLayoutPassPutsThem) {
  StartUp();
  auto* browser = pelterra::test_support::FindByAccessibleName(window(), "Web page");
  auto* list = pelterra::test_support::FindByAccessibleName(window(), "Sites");
  auto* progress = pelterra::test_support::FindByAccessibleName(window(), "Page loading progress");
  auto* next = pelterra::test_support::FindByAccessibleName(window(), "Next");
  auto* add_links = pelterra::test_support::FindByAccessibleName(window(), "Add Links");
  ASSERT_TRUE(browser && list && progress && next && add_links);
  Gtk::Widget* layout = browser;
  while (dynamic_cast<Gtk::Layout*>(layout) == nullptr) layout = layout->get_parent();
  Gtk::Widget* list_frame = list->get_parent()->get_parent();  // the rows, their bars, the frame

  // Pixel rectangles in the layout area, and what the table gives in twips.
  auto at = [&](Gtk::Widget* widget) {
    int x = 0, y = 0;
    widget->translate_coordinates(*layout, 0, 0, x, y);
    return std::vector<int>{x, y, widget->get_allocated_width(), widget->get_allocated_height()};
  };
  auto px = [](float l, float t, float w, float h) {
    auto p = [](float twips) { return static_cast<int>(std::lround(twips / 15.0f)); };
    return std::vector<int>{p(l), p(t), p(w), p(h)};
  };

  for (const int width : {802, 1002}) {
    SCOPED_TRACE(width);
    window().unmaximize();
    const int menu_height = window().get_allocated_height() - layout->get_allocated_height();
    window().resize(width, 542 + menu_height);
    ASSERT_TRUE(pelterra::test_support::RunUntil([&] {
      return layout->get_allocated_width() == width && layout->get_allocated_height() == 542 &&
             at(browser)[2] == std::lround((width * 15.0f - 3415) / 15.0f);
    })) << layout->get_allocated_width()
        << " x " << layout->get_allocated_height();
    pelterra::test_support::RunFor(std::chrono::milliseconds(100));
    const float w = width * 15.0f, h = 542 * 15.0f;  // 12030 x 8130 for the designed size
    const float bw = w - 3315 - 100;
    EXPECT_EQ(at(browser), px(10, 10, bw, h - 100));
    EXPECT_EQ(at(list_frame), px(bw + 50, 10, 3315, h - 800));
    EXPECT_EQ(at(progress), px(bw + 50, h - 800 + 100, 3315, 255));
    EXPECT_EQ(at(next), px(bw + 200, h - 800 + 450, 1335, 375));
    EXPECT_EQ(at(add_links), px(bw + 400 + 1335, h - 800 + 450, 1275, 375));
  }
}

// However many notices come, they lie over the page in a band of their own that scrolls: the
// window, the page and the list keep their places and sizes, and every notice can be reached.
TEST_F(MainWindowXvfbTest, ADozenNoticesMoveNothingAndAllCanBeReached) {
  StartUp();
  Gtk::Widget* page = pelterra::test_support::FindByAccessibleName(window(), "Web page");
  Gtk::Widget* list = pelterra::test_support::FindByAccessibleName(window(), "Sites");
  Gtk::Widget* next = pelterra::test_support::FindByAccessibleName(window(), "Next");
  ASSERT_TRUE(page && list && next);
  const auto places = [&] {
    std::vector<int> all = {window().get_allocated_width(), window().get_allocated_height()};
    for (Gtk::Widget* widget : {page, list, next}) {
      int x = 0, y = 0;
      widget->translate_coordinates(window(), 0, 0, x, y);
      all.insert(all.end(), {x, y, widget->get_allocated_width(), widget->get_allocated_height()});
    }
    return all;
  };
  // The find bar, open over the same corner of the page, stays in sight below the notices.
  browser::FindBar& find_bar = window().web_browser().find_bar();
  find_bar.Open();
  pelterra::test_support::RunFor(std::chrono::milliseconds(200));
  const std::vector<int> before = places();

  NoticeBar& notices = window().notices();
  for (int i = 1; i <= 12; ++i) {
    const std::string topic = "topic " + std::to_string(i);
    notices.NameTopic(topic, "Notice number " + std::to_string(i));
    notices.Show(topic, "Something to know, number " + std::to_string(i) + ".",
                 {{"Do It", [] {}}});
  }
  pelterra::test_support::RunFor(std::chrono::milliseconds(300));

  EXPECT_EQ(places(), before);
  // A band at the page's top, a few notices high, whose last notice scrolls into sight.
  int x = 0, y = 0;
  notices.translate_coordinates(*page, 0, 0, x, y);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(notices.get_allocated_width(), page->get_allocated_width());
  EXPECT_LT(notices.get_allocated_height(), page->get_allocated_height() / 2);
  EXPECT_TRUE(pelterra::test_support::RunUntil([&] {
    int left = 0, top = 0;
    find_bar.translate_coordinates(*page, 0, 0, left, top);
    return top >= notices.get_allocated_height();
  })) << "the find bar is under the notices";
  const auto scroll = notices.get_vadjustment();
  EXPECT_GT(scroll->get_upper(), scroll->get_page_size() * 2);
  auto* last = pelterra::test_support::FindByAccessibleName(notices, "Close Notice number 12");
  ASSERT_NE(last, nullptr);
  // Reached with the keyboard, its close button scrolls into sight.
  last->grab_focus();
  EXPECT_TRUE(pelterra::test_support::RunUntil([&] {
    int left = 0, top = 0;
    last->translate_coordinates(*dynamic_cast<Gtk::Bin*>(notices.get_child())->get_child(), 0, 0,
                                left, top);
    return top >= scroll->get_value() &&
           top + last->get_allocated_height() <= scroll->get_value() + scroll->get_page_size();
  }));

  for (int i = 1; i <= 12; ++i) notices.Hide("topic " + std::to_string(i));
  pelterra::test_support::RunFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(notices.get_visible());
  EXPECT_EQ(places(), before);
  EXPECT_TRUE(pelterra::test_support::RunUntil([&] {
    int left = 0, top = 0;
    find_bar.translate_coordinates(*page, 0, 0, left, top);
    return top < 20;
  })) << "the find bar is back at the page's top";
}

// An installed program: its own files from its folder, the user's links in the data folder,
// which the first link makes.
TEST_F(MainWindowXvfbTest, InstalledProgramKeepsAddedLinksInTheDataFolder) {
  pelterra::test_support::TempFolder user_data;
  const fs::path data_folder = user_data.path() / "pelterra";
  StartUp(Places{program_folder(), data_folder, false});
  EXPECT_EQ(Notice(), std::nullopt);
  EXPECT_EQ(window().site_list().Count(), 10) << "the program folder's links are not the user's";
  ASSERT_TRUE(WaitForPage("file://" + (program_folder() / "pelterrahelp.html").string()));

  auto* add_links = dynamic_cast<Gtk::Button*>(
      pelterra::test_support::FindByAccessibleName(window(), "Add Links"));
  ASSERT_NE(add_links, nullptr);
  {
    pelterra::test_support::DialogDriver driver;
    driver.Then<sites::AddLinksDialog>([&](sites::AddLinksDialog& dialog) {
      dialog.links_box().get_buffer()->set_text("http://mine.example/");
      dialog.ok_button().clicked();
    });
    add_links->clicked();
  }
  EXPECT_EQ(user_data.Read("pelterra/addedlinks.txt"), "http://mine.example/\r\n");
  EXPECT_EQ(ReadFile("addedlinks.txt"), server_.origin() + "/submit.html\r\n");
  ASSERT_EQ(window().site_list().Count(), 11);
  EXPECT_EQ(window().site_list().Text(10), "http://mine.example/");
  EXPECT_EQ(Notice(), std::nullopt);
}

// A named pipe in the added links' place would keep start-up waiting for a writer: the window
// opens, lists what it can and says why the links are missing.
TEST_F(MainWindowXvfbTest, ANamedPipeForTheAddedLinksIsToldAndStartUpGoesOn) {
  fs::remove(program_folder() / "addedlinks.txt");
  ASSERT_EQ(mkfifo((program_folder() / "addedlinks.txt").c_str(), 0600), 0);
  StartUp();
  EXPECT_EQ(window().site_list().Count(), 10);
  EXPECT_EQ(Notice(), "Pelterra could not read " + (program_folder() / "addedlinks.txt").string() +
                          " (it is not a regular file). The site list shows what could be read.");
  EXPECT_TRUE(WaitForPage("file://" + (program_folder() / "pelterrahelp.html").string()));
}

TEST_F(MainWindowXvfbTest, DataFolderThatCannotBeWrittenIsToldAtStartUp) {
  pelterra::test_support::TempFolder user_data;
  user_data.Write("pelterra", "a file where the data folder belongs");
  StartUp(Places{program_folder(), user_data.path() / "pelterra", false});
  const auto notice = Notice();
  ASSERT_TRUE(notice.has_value());
  EXPECT_NE(notice->find((user_data.path() / "pelterra").string()), std::string::npos) << *notice;
  EXPECT_NE(notice->find("cannot be saved"), std::string::npos) << *notice;
}

}  // namespace
}  // namespace pelterra::app
