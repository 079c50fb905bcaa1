// Where the item's details go: the password only into pages of the list's sites, script lines of
// the list never run, and the address of the page on screen told as it comes and shown on demand.
// The real main window with its WebKit view under Xvfb; the pages come from a server of the test
// on 127.0.0.1, reached as 127.0.0.1 (a site of the list) and as localhost (another site).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/page_script.h"
#include "tests/support/real_input.h"

namespace pelterra::app {
namespace {

using items::Field;
using test_support::HttpResponse;
using test_support::RunUntil;

constexpr char kFormFields[] =
    "<form><input name='site_name'><input name='password'><input name='confirm_password'>"
    "<input name='passkey'></form>";

class PasswordSitesXvfbTest : public ::testing::Test, protected test_support::MainWindowHarness {
 protected:
  PasswordSitesXvfbTest() : server_([this](const std::string& target) { return Answer(target); }) {
    state.active_item[Field::kTitle] = "Sunny Garden";
    state.active_item[Field::kPassword] = "Pa55-garden!";
    state.active_item[Field::kKeywords] = "garden, seeds";
  }

  // The listed site is 127.0.0.1; localhost is the same server under another site's name.
  std::string Listed(const std::string& path) const { return server_.origin() + path; }
  std::string Other(const std::string& path) const {
    return "http://localhost:" + std::to_string(server_.port()) + path;
  }

  HttpResponse Answer(const std::string& target) {
    const std::string head = "<html><head><title>" + target + "</title></head><body>";
    if (target == "/framed" || target == "/clicked-frame") {
      // An advertisement in a frame of another origin moves the top page to a site of its own.
      return {200, "text/html",
              head + kFormFields + "<iframe style='width: 400px; height: 200px' src='" +
                  advert_server_.origin() + target + "'></iframe></body></html>"};
    }
    if (target == "/scripted") {
      // The page's own script moves it to another site at load, with no click.
      return {200, "text/html",
              head + kFormFields + "<script>setTimeout(() => location = '" + Other("/landing") +
                  "', 50);</script></body></html>"};
    }
    if (target == "/linking") {
      return {200, "text/html",
              head + "<p style='margin: 40px'><a id='away' href='" + Other("/elsewhere") +
                  "'>elsewhere</a></p>" + kFormFields + "</body></html>"};
    }
    return {200, "text/html", head + kFormFields + "</body></html>"};
  }

  std::optional<std::string> Run(const std::string& script) { return RunInPage(script); }

  // The values of the form's fields, in order, joined by "|".
  std::string Values() {
    return Run("return [...document.querySelectorAll('input')].map(e => e.value).join('|');")
        .value_or("(no page)");
  }

  // Waits until the document at `address` is on screen and its fill has written the title.
  bool WaitForFill(const std::string& address) {
    return RunUntil([&] {
      return Run("return location.href;") == address &&
             Values().starts_with(state.active_item[Field::kTitle]);
    });
  }

  void Open(int position) { window().site_list().UserSelected(position); }

  test_support::HttpServer server_;
  test_support::HttpServer advert_server_{[this](const std::string& target) {
    if (target == "/clicked-frame") {
      return HttpResponse{200, "text/html",
                          "<body style='margin: 0'><a target='_top' href='" + Other("/landing") +
                              "' style='display: block; height: 200px'>win</a></body>"};
    }
    return HttpResponse{200, "text/html",
                        "<script>top.location = '" + Other("/landing") + "';</script>"};
  }};
};

constexpr char kWithheld[] = "Sunny Garden|||garden, seeds";
constexpr char kFilled[] = "Sunny Garden|Pa55-garden!|Pa55-garden!|garden, seeds";

TEST_F(PasswordSitesXvfbTest, OnlyTheListsSitesGetThePasswordUnlessTheUserAllowsIt) {
  StartUp(Listed("/linking") + "\r\n");
  Open(10);
  ASSERT_TRUE(WaitForFill(Listed("/linking")));
  EXPECT_EQ(Values(), kFilled);
  EXPECT_EQ(window().NoticeText(), "");
  EXPECT_TRUE(browser().AddressTold().starts_with("127.0.0.1")) << browser().AddressTold();

  // A link to another site: every field but the ones that ask for the password.
  completed = 0;
  ASSERT_EQ(Run("document.getElementById('away').click(); return 'clicked';"), "clicked");
  ASSERT_TRUE(WaitForFill(Other("/elsewhere")));
  EXPECT_EQ(Values(), kWithheld);
  EXPECT_TRUE(browser().AddressTold().starts_with("localhost")) << browser().AddressTold();
  ASSERT_TRUE(RunUntil([&] { return !window().NoticeText().empty(); }));
  EXPECT_EQ(window().NoticeText(),
            "The password was not filled in because localhost is not one of the list's sites.");

  // The user allows it: the password, and nothing else, goes into those fields now.
  ASSERT_EQ(Run("document.querySelector('[name=site_name]').value = 'typed'; return 'typed';"),
            "typed");
  auto* fill_password = dynamic_cast<Gtk::Button*>(
      test_support::FindByAccessibleName(window().notices(), "Fill Password Here"));
  ASSERT_NE(fill_password, nullptr);
  fill_password->clicked();
  EXPECT_TRUE(RunUntil([&] { return Values() == "typed|Pa55-garden!|Pa55-garden!|garden, seeds"; }))
      << Values();
  EXPECT_EQ(window().NoticeText(), "");

  // "Fill This Page" is the user's own choice too: the password goes wherever it asks.
  browser().Navigate(Other("/another"));
  ASSERT_TRUE(WaitForFill(Other("/another")));
  EXPECT_EQ(Values(), kWithheld);
  browser().signal_fill_page().emit();
  EXPECT_TRUE(RunUntil([&] { return Values() == kFilled; })) << Values();
}

// A page moved to another site by a frame of another origin, or by script with no click, is
// filled as any page of that site: without the password.
TEST_F(PasswordSitesXvfbTest, AFrameOrAScriptCannotSteerThePasswordElsewhere) {
  StartUp(Listed("/framed") + "\r\n" + Listed("/scripted") + "\r\n" + Listed("/clicked-frame") +
          "\r\n");

  // A frame of another origin that moves the top page at load: WebKit may stop it (it does for
  // frames with no click); if the page moves, the password stays behind.
  Open(10);
  ASSERT_TRUE(RunUntil([&] {
    const auto targets = advert_server_.targets();
    return std::find(targets.begin(), targets.end(), "/framed") != targets.end();
  }));
  test_support::RunFor(std::chrono::milliseconds(1000));
  if (browser().CurrentAddress() == Other("/landing")) {
    ASSERT_TRUE(WaitForFill(Other("/landing")));
    EXPECT_EQ(Values(), kWithheld);
  } else {
    ASSERT_TRUE(WaitForFill(Listed("/framed")));
    EXPECT_EQ(Values(), kFilled);
  }

  // The page's own script moves it away with no click.
  Open(11);
  ASSERT_TRUE(WaitForFill(Other("/landing")));
  EXPECT_EQ(Values(), kWithheld);
  EXPECT_TRUE(browser().AddressTold().starts_with("localhost")) << browser().AddressTold();

  // A click into the frame of another origin moves the top page to the frame's site.
  Open(12);
  ASSERT_TRUE(WaitForFill(Listed("/clicked-frame")));
  const auto xy =
      Run("const r = document.querySelector('iframe').getBoundingClientRect();"
          "return Math.round(r.left + 20) + ',' + Math.round(r.top + 20);");
  ASSERT_TRUE(xy.has_value());
  ASSERT_TRUE(test_support::ClickAt(browser().view(), std::stoi(*xy),
                                    std::stoi(xy->substr(xy->find(',') + 1))));
  ASSERT_TRUE(WaitForFill(Other("/landing"))) << browser().CurrentAddress();
  EXPECT_EQ(Values(), kWithheld);
}

TEST_F(PasswordSitesXvfbTest, AScriptLineOfTheListNeverRunsNorHidesTheEntryBelowIt) {
  const std::string script =
      "javascript:document.title='hacked';"
      "document.querySelector('[name=site_name]').value='hacked';void 0";
  StartUp(Listed("/first") + "\r\n" + script + "//" + Listed("/second") + "\r\n" +
          Listed("/second") + "\r\n" + "javascript:document.title='alone';void 0\r\n");
  Open(10);
  ASSERT_TRUE(WaitForFill(Listed("/first")));

  // The script line's own entry: nothing runs, and the notice names the entry.
  Open(11);
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Run("return document.title;"), "/first");
  EXPECT_EQ(Values(), kFilled);
  EXPECT_NE(window().NoticeText().find("opens nothing"), std::string::npos)
      << window().NoticeText();
  EXPECT_NE(window().NoticeText().find(script), std::string::npos) << window().NoticeText();

  // The real entry below it, whose text the script line holds too, opens its own page.
  Open(12);
  ASSERT_TRUE(WaitForFill(Listed("/second")));
  EXPECT_EQ(Run("return document.title;"), "/second");

  // "Next" onto a script line alone opens nothing either.
  window().handlers().OnNextClicked();
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(window().site_list().Selected(), 13);
  EXPECT_EQ(browser().CurrentAddress(), Listed("/second"));
  EXPECT_EQ(Run("return document.title;"), "/second");
  const auto targets = server_.targets();
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/second"), 1);
}

// The address in sight tells a new page's host for a while and then leaves the page; it names the
// link under the pointer, and the page's whole address while the pointer is near the lower edge,
// in the corner away from it.
TEST_F(PasswordSitesXvfbTest, TheAddressInSightComesWhenItIsWanted) {
  StartUp(Listed("/linking") + "\r\n");
  Open(10);
  ASSERT_TRUE(WaitForFill(Listed("/linking")));
  const std::string host = "127.0.0.1 \u2014 Not secure";
  EXPECT_EQ(browser().AddressTold(), host);
  // Told to screen readers as a notification, which goes a few seconds after the load.
  Gtk::Widget* label = test_support::FindByAccessibleName(browser().widget(), host);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->get_accessible()->get_role(), Atk::ROLE_NOTIFICATION);
  EXPECT_TRUE(RunUntil([&] { return browser().AddressInSight().empty(); }));

  const auto xy =
      Run("const r = document.getElementById('away').getBoundingClientRect();"
          "return Math.round(r.left + 5) + ',' + Math.round(r.top + r.height / 2);");
  ASSERT_TRUE(xy.has_value());
  const int x = std::stoi(*xy), y = std::stoi(xy->substr(xy->find(',') + 1));
  ASSERT_TRUE(test_support::MovePointer(browser().view(), x, y));
  EXPECT_TRUE(RunUntil([&] {
    return browser().AddressInSight() == "localhost \u2014 link to " + Other("/elsewhere");
  })) << browser().AddressInSight();

  ASSERT_TRUE(test_support::MovePointer(browser().view(), 300, 300));
  EXPECT_TRUE(RunUntil([&] { return browser().AddressInSight().empty(); }))
      << browser().AddressInSight();

  const int width = browser().view().get_allocated_width();
  ASSERT_TRUE(test_support::MovePointer(browser().view(), 10,
                                        browser().view().get_allocated_height() - 10));
  EXPECT_TRUE(RunUntil([&] {
    return browser().AddressInSight() == Listed("/linking") + " \u2014 Not secure";
  })) << browser().AddressInSight();
  EXPECT_TRUE(RunUntil([&] {
    int left = 0, top = 0;
    label->translate_coordinates(browser().view(), 0, 0, left, top);
    return left > 0 && left + label->get_allocated_width() >= width - 8;
  })) << "not in the lower right corner";
}

}  // namespace
}  // namespace pelterra::app
