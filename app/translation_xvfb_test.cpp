// Every window, dialog and menu in a pseudo-translation that makes each text 40 % longer and
// marks it ⟦…⟧, as a long translation would be: each text still shows whole, and each comes from
// the catalogue, none left in the code's English.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/campaign_controls.h"
#include "app/main_window.h"
#include "app/places.h"
#include "base/translation.h"
#include "items/item_editor.h"
#include "items/items_dialog.h"
#include "sites/add_links_dialog.h"
#include "tests/support/browser_test_support.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/real_input.h"
#include "tests/support/recording_shell.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_text.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using test_support::RunFor;
using test_support::RunUntil;
using test_support::TextsNotShownWhole;

constexpr char kPseudoMark[] = "\u27e6";

// The labels under `root` that show a text the catalogue did not give, other than what is the
// same in every language: the program's name, and an address (a host such as the home page's).
std::vector<std::string> TextsNotTranslated(Gtk::Widget& root) {
  std::vector<Gtk::Label*> labels;
  test_support::CollectLabels(root, labels);
  std::vector<std::string> untranslated;
  for (Gtk::Label* label : labels) {
    const std::string text = label->get_text();
    static const std::regex kHost("[a-z0-9-]+(\\.[a-z0-9-]+)+");
    const bool address = std::regex_match(text, kHost);
    if (text.empty() || text == "Pelterra" || address) continue;
    if (text.find(kPseudoMark) == std::string::npos) untranslated.push_back(text);
  }
  return untranslated;
}

// Shows the program's texts in `language`, from the catalogues in `locale_folder`.
void UseLanguage(const char* language, const char* locale_folder) {
  // Before GTK sets the locale from the environment: a language that gettext honours in a locale
  // other than C.
  g_setenv("LC_ALL", "C.UTF-8", TRUE);
  g_setenv("LANGUAGE", language, TRUE);
  test_support::InitBrowserTests();
  UseUsersLanguage(locale_folder);
}

void Show(Gtk::Window& window) {
  window.show();
  ASSERT_TRUE(RunUntil([&] { return window.get_mapped(); }));
  RunFor(std::chrono::milliseconds(100));
}

// Shows each dialog in turn (the About box, the Items dialog, the Information editor, the Add
// Links dialog) and runs `check` on it.
void ForEveryDialog(const std::function<void(Gtk::Window& dialog)>& check) {
  test_support::RecordingShell shell;
  AboutBox about(shell);
  Show(about);
  check(about);

  test_support::TempFolder program;
  fs::create_directory(program.path() / "Info");
  items::InfoItem active;
  std::int32_t edit_mode = items::kEditModeNone;
  test_support::MemorySecretStore store;
  items::ItemsContext context{program.path(), active, edit_mode, store};
  items::ItemsDialog items_dialog(nullptr, context);
  Show(items_dialog);
  check(items_dialog);
  items::ItemEditor editor(items_dialog, context, std::nullopt);
  Show(editor);
  check(editor);

  sites::AddLinksDialog add_links(nullptr, program.path());
  Show(add_links);
  check(add_links);
}

class PseudoTranslationXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UseLanguage("x-pseudo", PELTERRA_PSEUDO_LOCALE); }

  // Pops `menu` up at `anchor` and checks its texts.
  static void ExpectMenuWholeAndTranslated(Gtk::Menu& menu, Gtk::Widget& anchor) {
    menu.popup_at_widget(&anchor, Gdk::GRAVITY_SOUTH_WEST, Gdk::GRAVITY_NORTH_WEST, nullptr);
    ASSERT_TRUE(RunUntil([&] { return menu.get_mapped(); }));
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(TextsNotShownWhole(menu), std::vector<std::string>{});
    EXPECT_EQ(TextsNotTranslated(menu), std::vector<std::string>{});
    menu.popdown();
    ASSERT_TRUE(RunUntil([&] { return !menu.get_mapped(); }));
  }
};

TEST_F(PseudoTranslationXvfbTest, TheCatalogueIsTheOneInUse) {
  EXPECT_STREQ(_("Next"), "\u27e6\u00d1\u00e9xt\u27e7");
}

TEST_F(PseudoTranslationXvfbTest, EveryDialogShowsItsWholeTranslatedText) {
  ForEveryDialog([](Gtk::Window& dialog) {
    EXPECT_EQ(TextsNotShownWhole(dialog), std::vector<std::string>{}) << dialog.get_title();
    EXPECT_EQ(TextsNotTranslated(dialog), std::vector<std::string>{}) << dialog.get_title();
  });
}

TEST_F(PseudoTranslationXvfbTest, TheMainWindowAndEveryMenuShowTheirWholeTranslatedText) {
  test_support::HttpServer server([](const std::string&) {
    return test_support::HttpResponse{200, "text/html", "<p>A page"};
  });
  test_support::MainWindowHarness harness;
  harness.StartUp(server.origin() + "/\r\n");
  MainWindow& window = harness.window();
  Show(window);
  EXPECT_EQ(TextsNotShownWhole(window), std::vector<std::string>{});
  EXPECT_EQ(TextsNotTranslated(window), std::vector<std::string>{});

  // The menu bar's menus, and the site list's.
  Gtk::MenuBar* menu_bar = nullptr;
  std::vector<Gtk::Widget*> unvisited = {&window};
  while (!unvisited.empty() && !menu_bar) {
    Gtk::Widget* widget = unvisited.back();
    unvisited.pop_back();
    menu_bar = dynamic_cast<Gtk::MenuBar*>(widget);
    if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
      for (Gtk::Widget* child : container->get_children()) unvisited.push_back(child);
    }
  }
  ASSERT_NE(menu_bar, nullptr);
  for (Gtk::Widget* child : menu_bar->get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    ASSERT_TRUE(item && item->get_submenu());
    ExpectMenuWholeAndTranslated(*item->get_submenu(), *item);
  }
  Gtk::Menu& site_menu = window.campaign_controls().menu();
  ExpectMenuWholeAndTranslated(site_menu, *site_menu.get_attach_widget());

  // The page's context menu: the program's items in the language, the engine's in its own.
  browser::WebBrowser& browser = window.web_browser();
  int completed = 0;
  browser.signal_document_complete().connect([&] { ++completed; });
  browser.Navigate(server.origin() + "/");
  ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
  ASSERT_TRUE(test_support::ClickAt(browser.widget(), 40, 40, 3));
  Gtk::Menu* page_menu = test_support::WaitForPopupMenu();
  ASSERT_NE(page_menu, nullptr);
  RunFor(std::chrono::milliseconds(100));
  std::set<std::string> labels;
  for (const auto& item : test_support::ItemsOf(*page_menu)) labels.insert(item.label);
  EXPECT_EQ(TextsNotShownWhole(*page_menu), std::vector<std::string>{});
  test_support::CloseMenu(*page_menu);
  EXPECT_TRUE(
      labels.contains("\u27e6F\u00edll Th\u00eds P\u00e1g\u00e9\u00b7\u00b7\u00b7\u00b7\u27e7"))
      << testing::PrintToString(labels);
  EXPECT_TRUE(labels.contains(_("Undo Fill"))) << testing::PrintToString(labels);
}

// The German translation that the program ships, in every dialog and the main window.
class GermanXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UseLanguage("de", (fs::path(PELTERRA_PROGRAM_DIR) / "locale").c_str());
  }
};

TEST_F(GermanXvfbTest, EveryWindowShowsItsWholeText) {
  ASSERT_STREQ(_("Next"), "Weiter");
  ForEveryDialog([](Gtk::Window& dialog) {
    EXPECT_EQ(TextsNotShownWhole(dialog), std::vector<std::string>{}) << dialog.get_title();
  });

  test_support::MainWindowHarness harness;
  harness.StartUp();
  Show(harness.window());
  EXPECT_EQ(TextsNotShownWhole(harness.window()), std::vector<std::string>{});

  // The help page that start-up shows is the German one.
  const std::string help =
      "file://" + (harness.program_folder() / "help" / "de" / "pelterrahelp.html").string();
  ASSERT_TRUE(harness.WaitForDocument(help)) << harness.browser().CurrentAddress();
  EXPECT_EQ(harness.RunInPage("return document.documentElement.lang;"), "de");
}

}  // namespace
}  // namespace pelterra::app
