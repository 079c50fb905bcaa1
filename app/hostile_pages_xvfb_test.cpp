// Pages that would freeze or flood the window, in the real main window: the window goes on
// answering, and a page beyond what the fill takes over is left alone with a word why.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"

namespace pelterra::app {
namespace {

using test_support::HttpResponse;
using test_support::RunUntil;

class HostilePagesXvfbTest : public ::testing::Test {
 protected:
  HttpResponse Answer(const std::string& target) {
    if (target == "/long-name") {
      return {200, "text/html",
              "<title>long</title><input name=title><script>"
              "document.querySelector('input').name = 'x'.repeat(20000000);</script>"};
    }
    if (target == "/long-named-field") {
      // A field whose name is beyond the fill's bound, beside one that the user typed into.
      return {200, "text/html",
              "<title>long field</title><input name=notes><input name=title><script>"
              "document.querySelector('[name=title]').name = 'x'.repeat(2000000);"
              "document.querySelector('[name=notes]').value = 'typed';</script>"};
    }
    if (target == "/long-address") {
      // Follows a link to an address longer than any browser loads.
      return {200, "text/html",
              "<title>long address</title><script>addEventListener('load', () => "
              "location.href = '/far?' + 'x'.repeat(3 * 1024 * 1024));</script>"};
    }
    if (target == "/asks") {
      // Asks for the user's location at once, and again and again later.
      return {200, "text/html",
              "<title>asks</title><script>"
              "const ask = () => navigator.geolocation.getCurrentPosition(() => {}, () => {});"
              "ask(); setTimeout(ask, 200); setTimeout(ask, 400);</script>"};
    }
    // Loads itself again as soon as it has loaded, for ever.
    return {200, "text/html",
            "<title>again</title><input name=title><script>"
            "addEventListener('load', () => location.reload());</script>"};
  }

  test_support::HttpServer server_{[this](const std::string& target) { return Answer(target); }};
  test_support::MainWindowHarness harness_;
};

TEST_F(HostilePagesXvfbTest, APageBeyondTheFillsBoundIsToldAndLeftAlone) {
  harness_.state.active_item[items::Field::kTitle] = "Sunny Garden";
  harness_.StartUp("");
  ASSERT_TRUE(harness_.Load(server_.origin() + "/long-name"));
  ASSERT_TRUE(RunUntil([&] { return !harness_.window().NoticeText().empty(); }));
  EXPECT_EQ(harness_.window().NoticeText(),
            "The page of 127.0.0.1 was not filled: one of its fields has a name of 20000000 "
            "characters, more than the 10000 that Pelterra reads.");
  EXPECT_EQ(harness_.RunInPage("return document.querySelector('input').value;"), "");
}

// The browser hands the window the state of a page's fields when the page is left, and keeps it
// with the page's place in history: a field named beyond the fill's bound stays out of it, so
// that a page cannot make the window copy megabytes at every load.
TEST_F(HostilePagesXvfbTest, AFieldNamedBeyondTheFillsBoundStaysOutOfTheStateThatHistoryKeeps) {
  harness_.StartUp("");
  const std::string page = server_.origin() + "/long-named-field";
  ASSERT_TRUE(harness_.Load(page));
  // A reload leaves the page, as every load of it again does; it keeps no page in memory.
  harness_.completed = 0;
  ASSERT_TRUE(harness_.browser().RunCommand(browser::BrowserCommand::kReload));
  ASSERT_TRUE(RunUntil([&] { return server_.targets().size() == 2; }));
  ASSERT_TRUE(harness_.WaitForDocument(page));
  auto* view = WEBKIT_WEB_VIEW(harness_.browser().view().gobj());
  WebKitWebViewSessionState* state = webkit_web_view_get_session_state(view);
  GBytes* bytes = webkit_web_view_session_state_serialize(state);
  EXPECT_LT(g_bytes_get_size(bytes), 100'000u) << "the history holds the field's name";
  g_bytes_unref(bytes);
  webkit_web_view_session_state_unref(state);
}

// An address longer than browsers load (2 MiB) is not loaded: the window would copy it at every
// step of the load.
TEST_F(HostilePagesXvfbTest, AnAddressLongerThanBrowsersLoadIsNotLoaded) {
  harness_.StartUp("");
  const std::string page = server_.origin() + "/long-address";
  ASSERT_TRUE(harness_.Load(page));
  test_support::RunFor(std::chrono::milliseconds(500));
  EXPECT_EQ(harness_.browser().CurrentAddress(), page);
  EXPECT_EQ(server_.targets().size(), 1u);
}

// The window never waits on a page: while a page reloads itself without end, a timer of the
// window keeps its beat and the window's own controls answer.
TEST_F(HostilePagesXvfbTest, APageThatReloadsItselfWithoutEndLeavesTheWindowAnswering) {
  harness_.StartUp("");
  harness_.browser().Navigate(server_.origin() + "/again");
  ASSERT_TRUE(RunUntil([&] { return server_.targets().size() > 5; }));
  int beats = 0;
  sigc::connection timer = Glib::signal_timeout().connect(
      [&] {
        ++beats;
        return true;
      },
      20);
  test_support::RunFor(std::chrono::milliseconds(1000));
  timer.disconnect();
  EXPECT_GT(beats, 5);  // the figures are the benchmark's: scripts/bench.sh
  EXPECT_GT(server_.targets().size(), 10u);
  harness_.window().handlers().OnNextClicked();  // "Next" still opens the next entry
  EXPECT_EQ(harness_.window().site_list().Selected(), 1);
}

// What a page asks beyond itself is refused, as ever, and told once each while the page is on
// screen.
TEST_F(HostilePagesXvfbTest, APermissionThatAPageAsksForIsRefusedAndToldOnce) {
  harness_.StartUp("");
  ASSERT_TRUE(harness_.Load(server_.origin() + "/asks"));

  EXPECT_TRUE(RunUntil([&] {
    return harness_.window().NoticeText() ==
           "127.0.0.1 asked for your location, which Pelterra does not give to pages.";
  })) << harness_.window().NoticeText();
  test_support::RunFor(std::chrono::milliseconds(500));
  EXPECT_EQ(harness_.window().NoticeText(),
            "127.0.0.1 asked for your location, which Pelterra does not give to pages.");
  EXPECT_EQ(harness_.RunInPage("return await new Promise(done => navigator.geolocation"
                               ".getCurrentPosition(() => done('given'), e => done(e.message)));"),
            "User denied Geolocation");
}

}  // namespace
}  // namespace pelterra::app
