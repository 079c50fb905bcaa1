// The embedded browser's own keys and mouse buttons, and its popup blocker, in the main window
// on a real display (Xvfb), pressed and clicked with the real keyboard and pointer of the X
// server, against pages served from 127.0.0.1.
#include <gtest/gtest.h>

#include <gtk/gtkunixprint.h>

#include <atomic>
#include <cstdlib>

#include "browser/find_bar.h"
#include "app/main_window.h"
#include "tests/support/browser_test_support.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/page_script.h"
#include "tests/support/real_input.h"

namespace pelterra::app {
namespace {

using pelterra::test_support::ClickWithPointer;
using pelterra::test_support::FindByAccessibleName;
using pelterra::test_support::HttpResponse;
using pelterra::test_support::PressRealKeys;
using pelterra::test_support::RunUntil;
using pelterra::test_support::TypeText;

// A blank page area for the pointer: clicks on it follow no link.
const char kPageHead[] =
    "<html><head><title>%s</title><style>body { margin: 0; height: 100vh; }</style></head><body>";

std::string PageTitled(const std::string& title, const std::string& body) {
  std::string head = kPageHead;
  head.replace(head.find("%s"), 2, title);
  return head + body + "</body></html>";
}

class BrowserKeysXvfbTest : public ::testing::Test, protected test_support::MainWindowHarness {
 protected:
  BrowserKeysXvfbTest() : server_([this](const std::string& target) { return Answer(target); }) {
    StartUp();
    EXPECT_TRUE(WaitForPage(HelpPage()));
  }

  ~BrowserKeysXvfbTest() override { release_slow_page_ = true; }

  HttpResponse Answer(const std::string& target) {
    if (target == "/slow") {
      while (!release_slow_page_) g_usleep(10000);
      return {200, "text/html", PageTitled("slow", "")};
    }
    if (target == "/windows") {
      // One click opens two hundred windows.
      return {200, "text/html",
              PageTitled("windows",
                         "<div style='height: 100%' onclick=\"for (let i = 0; i < 200; ++i)"
                         " window.open('/popup' + i); document.title = 'opened';\"></div>")};
    }
    if (target == "/typed") {
      return {200, "text/html",
              PageTitled("typed",
                         "<input name='site_name' style='position: absolute; left: 100px; "
                         "top: 100px; width: 300px; height: 40px'><a id='on' href='/second'>on</a>")};
    }
    if (target == "/fruit") {
      return {200, "text/html",
              PageTitled("fruit", "<p>apple</p><p>pear</p><p>Apple pie</p><p>apples</p>")};
    }
    if (target == "/escape") {
      return {200, "text/html",
              PageTitled("escape",
                         "<script>document.addEventListener('keydown', e => {"
                         " if (e.key === 'Escape') document.title = 'page saw Escape';"
                         " });</script>")};
    }
    return {200, "text/html", PageTitled(target, "<form><input name='site_name' value=''></form>")};
  }

  Gtk::Widget& page() { return browser().view(); }

  // Presses `keys` in the page, as the user does, and waits for the page at `address`.
  bool KeysLoad(const std::string& keys, const std::string& address) {
    completed = 0;
    return PressRealKeys(keys) && WaitForPage(address);
  }

  std::optional<std::string> Run(const std::string& script) { return RunInPage(script); }

  // The page's width in CSS pixels, which the zoom changes.
  int PageWidth() { return std::stoi(Run("return String(window.innerWidth);").value_or("0")); }

  std::optional<std::string> FieldValue() {
    return Run("return document.querySelector('input').value;");
  }

  int Requests(const std::string& target) {
    const auto targets = server_.targets();
    return static_cast<int>(std::count(targets.begin(), targets.end(), target));
  }

  std::atomic<bool> release_slow_page_{false};
  pelterra::test_support::HttpServer server_;
};

TEST_F(BrowserKeysXvfbTest, KeysGoBackAndForwardAndReloadAndEachNewLoadIsFilled) {
  const std::string first = server_.origin() + "/first", second = server_.origin() + "/second";
  state.active_item[items::Field::kTitle] = "Shop A";
  ASSERT_TRUE(Load(first));
  ASSERT_TRUE(Load(second));
  ASSERT_TRUE(ClickWithPointer(page()));  // the keyboard's focus goes to the page

  // Pages that the keys bring back from memory are as they were left: not filled again.
  state.active_item[items::Field::kTitle] = "Shop B";
  ASSERT_TRUE(KeysLoad("alt+Left", first));
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(FieldValue(), "Shop A");
  state.active_item[items::Field::kTitle] = "Shop C";
  ASSERT_TRUE(KeysLoad("alt+Right", second));
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(FieldValue(), "Shop A");

  // A reload is a new load, filled from the item active then, as any loaded page is.
  const int before = Requests("/second");
  ASSERT_TRUE(KeysLoad("F5", second));
  EXPECT_TRUE(RunUntil([&] { return FieldValue() == "Shop C"; })) << FieldValue().value_or("?");
  EXPECT_EQ(Requests("/second"), before + 1);
  ASSERT_TRUE(KeysLoad("ctrl+r", second));
  EXPECT_EQ(Requests("/second"), before + 2);
  EXPECT_TRUE(shell.opened.empty());
}

TEST_F(BrowserKeysXvfbTest, TheMouseBackAndForwardButtonsGoBackAndForward) {
  const std::string first = server_.origin() + "/first", second = server_.origin() + "/second";
  ASSERT_TRUE(Load(first));
  ASSERT_TRUE(Load(second));
  completed = 0;
  ASSERT_TRUE(ClickWithPointer(page(), 8));
  ASSERT_TRUE(WaitForPage(first));
  completed = 0;
  ASSERT_TRUE(ClickWithPointer(page(), 9));
  ASSERT_TRUE(WaitForPage(second));
}

TEST_F(BrowserKeysXvfbTest, F1ShowsTheLocalHelpPage) {
  ASSERT_TRUE(Load(server_.origin() + "/first"));
  ASSERT_TRUE(ClickWithPointer(page()));
  EXPECT_TRUE(KeysLoad("F1", HelpPage()));
}

TEST_F(BrowserKeysXvfbTest, EscapeStopsALoadAndOtherwiseGoesToThePage) {
  const std::string escape = server_.origin() + "/escape";
  ASSERT_TRUE(Load(escape));
  ASSERT_TRUE(ClickWithPointer(page()));
  ASSERT_TRUE(PressRealKeys("Escape"));
  EXPECT_TRUE(RunUntil([&] { return Run("return document.title;") == "page saw Escape"; }));

  // A page that does not answer: Escape ends its load, with no page of error.
  completed = 0;
  int ended = 0;
  window().web_browser().signal_progress_change().connect([&](int progress, int) {
    if (progress == -1) ++ended;
  });
  browser().Navigate(server_.origin() + "/slow");
  ASSERT_TRUE(RunUntil([&] { return Requests("/slow") == 1; }));
  ASSERT_TRUE(PressRealKeys("Escape"));
  EXPECT_TRUE(RunUntil([&] { return ended > 0; }));
  EXPECT_EQ(browser().CurrentAddress(), escape);
  release_slow_page_ = true;
}

TEST_F(BrowserKeysXvfbTest, OneClickHandsOverOneNewWindowHoweverManyThePageOpens) {
  ASSERT_TRUE(Load(server_.origin() + "/windows"));
  for (std::size_t click = 1; click <= 2; ++click) {
    ASSERT_TRUE(Run("document.title = 'windows'; return '';"));
    ASSERT_TRUE(ClickWithPointer(page()));
    // The page's loop has ended once the title changes; each window it asked for has been
    // answered by then.
    ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "opened"; }));
    EXPECT_EQ(shell.opened.size(), click);
  }
  EXPECT_EQ(shell.opened,
            (std::vector<std::string>{server_.origin() + "/popup0", server_.origin() + "/popup0"}));
}

// The pages gone back from come from memory, with what the user typed in them; the keys work
// with the focus in the site list as in the page.
// The field is one that the fill writes: a page that comes back from memory is not filled again.
TEST_F(BrowserKeysXvfbTest, BackAndForwardKeepWhatTheUserTypedWithoutLoadingAgain) {
  const std::string typed = server_.origin() + "/typed", second = server_.origin() + "/second";
  state.active_item[items::Field::kTitle] = "Sunny Garden";
  ASSERT_TRUE(Load(typed));
  ASSERT_TRUE(RunUntil([&] { return FieldValue() == "Sunny Garden"; }));
  ASSERT_EQ(Run("document.querySelector('input').value = ''; return '';"), "");
  ASSERT_TRUE(test_support::ClickAt(page(), 250, 120));  // into the field
  ASSERT_TRUE(RunUntil(
      [&] { return Run("return String(document.activeElement.name);") == "site_name"; }));
  ASSERT_TRUE(TypeText("half done"));
  ASSERT_TRUE(RunUntil([&] { return FieldValue() == "half done"; }))
      << FieldValue().value_or("(no page)");
  completed = 0;
  Run("document.getElementById('on').click(); return '';");
  ASSERT_TRUE(WaitForDocument(second));

  Rows().grab_focus();
  ASSERT_TRUE(KeysLoad("alt+Left", typed));
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(FieldValue(), "half done");
  EXPECT_EQ(Requests("/typed"), 1) << "the page came back from memory";
  ASSERT_TRUE(KeysLoad("alt+Right", second));
  EXPECT_EQ(Requests("/second"), 1);
}

TEST_F(BrowserKeysXvfbTest, ZoomIsSeenByThePageAndKeptForItsSiteForTheRun) {
  const std::string first = server_.origin() + "/first";
  const std::string other = "http://localhost:" + std::to_string(server_.port()) + "/other";
  ASSERT_TRUE(Load(first));
  const int width = PageWidth();
  ASSERT_TRUE(ClickWithPointer(page()));  // the window takes the keyboard
  Rows().grab_focus();
  ASSERT_TRUE(PressRealKeys("ctrl+plus"));
  ASSERT_TRUE(RunUntil([&] { return PageWidth() < width; })) << PageWidth() << " vs " << width;
  EXPECT_DOUBLE_EQ(browser().ZoomLevel(), 1.1);
  const int zoomed = PageWidth();

  ASSERT_TRUE(Load(other));
  EXPECT_DOUBLE_EQ(browser().ZoomLevel(), 1.0) << "another site keeps its own zoom";
  ASSERT_TRUE(Load(first));
  EXPECT_DOUBLE_EQ(browser().ZoomLevel(), 1.1);
  EXPECT_EQ(PageWidth(), zoomed);

  ASSERT_TRUE(PressRealKeys("ctrl+minus"));
  ASSERT_TRUE(RunUntil([&] { return browser().ZoomLevel() == 1.0; }));
  ASSERT_TRUE(PressRealKeys("ctrl+minus"));
  ASSERT_TRUE(RunUntil([&] { return browser().ZoomLevel() == 0.9; }));
  ASSERT_TRUE(PressRealKeys("ctrl+0"));
  ASSERT_TRUE(RunUntil([&] { return browser().ZoomLevel() == 1.0; }));
  // Ctrl and the wheel, over the page.
  ASSERT_EQ(std::system("xdotool keydown ctrl"), 0);
  ASSERT_TRUE(ClickWithPointer(page(), 4));
  ASSERT_EQ(std::system("xdotool keyup ctrl"), 0);
  EXPECT_TRUE(RunUntil([&] { return browser().ZoomLevel() > 1.0; }));
}

TEST_F(BrowserKeysXvfbTest, CtrlFFindsInThePageCountsTheMatchesAndEscapeClosesTheBar) {
  ASSERT_TRUE(Load(server_.origin() + "/fruit"));
  ASSERT_TRUE(ClickWithPointer(page()));
  Rows().grab_focus();
  ASSERT_TRUE(PressRealKeys("ctrl+f"));
  browser::FindBar& bar = browser().find_bar();
  ASSERT_TRUE(RunUntil([&] { return bar.IsOpen(); }));
  auto* matches = dynamic_cast<Gtk::Label*>(FindByAccessibleName(bar, "Matches"));
  ASSERT_NE(matches, nullptr);
  ASSERT_TRUE(TypeText("apple"));
  EXPECT_TRUE(RunUntil([&] { return matches->get_text() == "3 matches"; })) << matches->get_text();
  ASSERT_TRUE(PressRealKeys("Return"));  // the next match
  ASSERT_TRUE(TypeText("s"));
  EXPECT_TRUE(RunUntil([&] { return matches->get_text() == "1 match"; })) << matches->get_text();
  ASSERT_TRUE(TypeText("x"));
  EXPECT_TRUE(RunUntil([&] { return matches->get_text() == "No matches"; }))
      << matches->get_text();
  ASSERT_TRUE(PressRealKeys("Escape"));
  EXPECT_TRUE(RunUntil([&] { return !bar.IsOpen(); }));
  EXPECT_TRUE(page().has_focus()) << "the page has the keyboard again";
}

// F3 and Ctrl+G go to the next match, Shift+F3 and Ctrl+Shift+G to the previous one; with
// nothing to find yet, they open the bar to ask.
TEST_F(BrowserKeysXvfbTest, F3AndCtrlGGoFromMatchToMatch) {
  ASSERT_TRUE(Load(server_.origin() + "/fruit"));
  ASSERT_TRUE(ClickWithPointer(page()));
  browser::FindBar& bar = browser().find_bar();
  ASSERT_TRUE(PressRealKeys("F3"));
  ASSERT_TRUE(RunUntil([&] { return bar.IsOpen(); }));
  ASSERT_TRUE(TypeText("apple"));
  auto* matches = dynamic_cast<Gtk::Label*>(FindByAccessibleName(bar, "Matches"));
  ASSERT_NE(matches, nullptr);
  ASSERT_TRUE(RunUntil([&] { return matches->get_text() == "3 matches"; }));
  // Which paragraph the match in sight is in: the page's selection follows the find.
  const auto match = [&] {
    return RunInPage("const s = getSelection(); return s.rangeCount ? "
                     "[...document.querySelectorAll('p')].indexOf(s.anchorNode.parentElement) + "
                     "'' : 'none';")
        .value_or("");
  };
  ASSERT_TRUE(RunUntil([&] { return match() == "0"; })) << match();
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"F3", "2"}, {"ctrl+g", "3"}, {"shift+F3", "2"}, {"ctrl+shift+g", "0"}, {"shift+F3", "3"}};
  for (const auto& [keys, expected] : steps) {
    ASSERT_TRUE(PressRealKeys(keys));
    EXPECT_TRUE(RunUntil([&] { return match() == expected; }, std::chrono::seconds(10)))
        << keys << ": " << match();
  }
}

TEST_F(BrowserKeysXvfbTest, CtrlPOffersToPrintThePage) {
  ASSERT_TRUE(Load(server_.origin() + "/first"));
  ASSERT_TRUE(ClickWithPointer(page()));
  Rows().grab_focus();
  ASSERT_TRUE(PressRealKeys("ctrl+p"));
  Gtk::Dialog* print = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (GTK_IS_PRINT_UNIX_DIALOG(top->gobj()) && top->get_visible()) {
        print = dynamic_cast<Gtk::Dialog*>(top);
      }
    }
    return print != nullptr;
  }));
  EXPECT_EQ(print->get_transient_for(), &window());
  print->response(Gtk::RESPONSE_CANCEL);
  EXPECT_TRUE(RunUntil([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (GTK_IS_PRINT_UNIX_DIALOG(top->gobj())) return false;
    }
    return true;
  }));
}

}  // namespace
}  // namespace pelterra::app
