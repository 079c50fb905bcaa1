// The embedded browser on a real display (Xvfb), with its real WebKit engine, against pages
// served from 127.0.0.1: what it keeps in the user's folders, what it hands to the desktop, the
// context menu it adds to (opened with the real pointer), and what the browser wrapper asks of
// WebKit itself, read back through WebKit's own API.
#include "browser/web_browser.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/browser_test_support.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/https_server.h"
#include "tests/support/page_script.h"
#include "tests/support/real_input.h"
#include "tests/support/temp_folder.h"

namespace pelterra::browser {
namespace {

namespace fs = std::filesystem;
using pelterra::test_support::HttpResponse;
using pelterra::test_support::HttpServer;
using pelterra::test_support::RunUntil;
using pelterra::test_support::TempFolder;

HttpResponse Page(const std::string& body, const std::string& headers = "") {
  return HttpResponse{200, "text/html; charset=utf-8", "<html><body>" + body + "</body></html>",
                      headers};
}

// The files under `folder` whose bytes hold `text`.
std::vector<fs::path> FilesHolding(const fs::path& folder, const std::string& text) {
  std::vector<fs::path> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.find(text) != std::string::npos) found.push_back(it->path());
  }
  return found;
}

// Runs the browser probe, a start of the program's browser of its own, with the user's data
// and cache folders given, under the umask given; returns the cookies that the page at `address`
// saw.
std::string RunProbe(const std::string& address, const fs::path& data, const fs::path& cache,
                     mode_t mask = 022) {
  gchar** environment = g_get_environ();
  environment = g_environ_setenv(environment, "XDG_DATA_HOME", data.c_str(), TRUE);
  environment = g_environ_setenv(environment, "XDG_CACHE_HOME", cache.c_str(), TRUE);
  const gchar* argv[] = {PELTERRA_BROWSER_SESSION_PROBE, address.c_str(), nullptr};
  gchar* output = nullptr;
  gint status = 0;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(
      nullptr, const_cast<gchar**>(argv), environment, G_SPAWN_DEFAULT,
      [](gpointer child_mask) { umask(static_cast<mode_t>(GPOINTER_TO_UINT(child_mask))); },
      GUINT_TO_POINTER(mask), &output, nullptr, &status, &error);
  g_strfreev(environment);
  EXPECT_TRUE(ran) << (error ? error->message : "");
  if (error) g_error_free(error);
  EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "the probe failed";
  std::string cookies = output ? output : "";
  g_free(output);
  if (!cookies.empty() && cookies.back() == '\n') cookies.pop_back();
  return cookies;
}

TEST(WebsiteDataXvfbTest, ALoginCookieOutlivesARestartAndASessionCookieEndsWithTheProgram) {
  HttpServer server([](const std::string& target) {
    if (target == "/login") {
      return Page("signed in",
                  "Set-Cookie: login=kept; Max-Age=86400; Path=/\r\n"
                  "Set-Cookie: visit=this-run; Path=/\r\n");
    }
    return Page("form");
  });
  TempFolder data, cache;
  const std::string form = server.origin() + "/form";

  EXPECT_EQ(RunProbe(server.origin() + "/login", data.path(), cache.path()),
            "login=kept; visit=this-run");
  EXPECT_EQ(RunProbe(form, data.path(), cache.path()), "login=kept");
  EXPECT_TRUE(fs::is_regular_file(data.path() / "pelterra" / "webkit" / "cookies.sqlite"));
  // The login lives in the user's data folder and nowhere else.
  TempFolder other_user;
  EXPECT_EQ(RunProbe(form, other_user.path(), cache.path()), "");
}

// The browser's folders hold logins, the sites visited and their security policies: nobody but
// the user may enter them, whatever the umask, nor once an earlier start left them open.
TEST(WebsiteDataXvfbTest, TheBrowsersFoldersAreTheUsersAloneWhateverTheUmask) {
  HttpServer server([](const std::string&) {
    return Page("form", "Set-Cookie: login=kept; Max-Age=86400; Path=/\r\n");
  });
  TempFolder data, cache;
  fs::create_directories(cache.path() / "pelterra" / "webkit");
  fs::permissions(cache.path() / "pelterra" / "webkit", fs::perms::all);

  EXPECT_EQ(RunProbe(server.origin() + "/form", data.path(), cache.path(), 0), "login=kept");

  for (const fs::path& folder : {data.path() / "pelterra", data.path() / "pelterra" / "webkit",
                                 cache.path() / "pelterra" / "webkit"}) {
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
  }
  EXPECT_TRUE(fs::is_regular_file(data.path() / "pelterra" / "webkit" / "cookies.sqlite"));
}

class EmbeddedBrowserXvfbTest : public ::testing::Test {
 protected:
  EmbeddedBrowserXvfbTest() {
    window_.add(browser_.widget());
    window_.set_default_size(640, 480);
    window_.show_all();
    browser_.signal_document_complete().connect([this] { ++completed_; });
  }

  // Loads `address` and waits until the page at `shown` (`address` if empty) has completed.
  bool Load(const std::string& address, const std::string& shown = "") {
    completed_ = 0;
    browser_.Navigate(address);
    return WaitForPage(shown.empty() ? address : shown);
  }

  bool WaitForPage(const std::string& address) {
    return RunUntil([&] { return browser_.CurrentAddress() == address && completed_ > 0; });
  }

  // Runs `script` in the page and waits for its result.
  std::optional<std::string> Run(const std::string& script) {
    return test_support::RunPageScript(browser_, script);
  }

  struct GtkReady {
    GtkReady() { pelterra::test_support::InitBrowserTests(); }
  } gtk_ready_;  // before any widget
  // The addresses handed to the default web browser.
  std::vector<std::string> opened_;
  WebBrowser browser_{[this](const std::string& address) { opened_.push_back(address); }};
  Gtk::Window window_;
  int completed_ = 0;
};

constexpr char kPassword[] = "Pw-7c1e5f0a9d";

// A login form that sends its fields by GET; `attributes` go into the form's tag.
std::string LoginForm(const std::string& attributes = "") {
  return "<form method='get' action='/sent' " + attributes +
         "><input name='user' value='owner'><input type='password' name='password' value='" +
         kPassword + "'><button>Send</button></form>";
}

TEST_F(EmbeddedBrowserXvfbTest, AFormSentByGetLeavesItsPasswordInNoFileOfTheUser) {
  // Pages that a cache would keep, as most sites' pages are.
  HttpServer server([](const std::string& target) {
    const std::string cacheable = "Cache-Control: max-age=3600\r\n";
    return target == "/form" ? Page(LoginForm(), cacheable) : Page("received", cacheable);
  });
  ASSERT_TRUE(Load(server.origin() + "/form"));
  completed_ = 0;
  Run("document.querySelector('button').click(); return 'sent';");
  const std::string sent = server.origin() + "/sent?user=owner&password=" + kPassword;
  ASSERT_TRUE(WaitForPage(sent));
  ASSERT_TRUE(Load(server.origin() + "/next"));
  ASSERT_TRUE(Load(sent));

  // A disk cache writes its entries about a second after the load (0.8 to 0.9 s measured here
  // with the engine's disk cache on, when these pages held the password): give it three.
  auto files_holding_password = [] {
    std::vector<fs::path> found = FilesHolding(g_get_user_cache_dir(), kPassword);
    for (const fs::path& file : FilesHolding(g_get_user_data_dir(), kPassword)) {
      found.push_back(file);
    }
    return found;
  };
  RunUntil([&] { return !files_holding_password().empty(); }, std::chrono::seconds(3));
  EXPECT_EQ(files_holding_password(), std::vector<fs::path>{});
}

TEST_F(EmbeddedBrowserXvfbTest, AFormSentToANewWindowLoadsHereAndNothingGoesToTheDesktop) {
  HttpServer server([](const std::string& target) {
    if (target == "/form") {
      return Page(LoginForm("target='_blank'") +
                  "<a href='/elsewhere' target='_blank'>elsewhere</a>");
    }
    return Page("received");
  });
  ASSERT_TRUE(Load(server.origin() + "/form"));
  completed_ = 0;
  Run("document.querySelector('button').click(); return 'sent';");
  const std::string sent = server.origin() + "/sent?user=owner&password=" + kPassword;
  EXPECT_TRUE(WaitForPage(sent));
  EXPECT_EQ(server.targets().back(), "/sent?user=owner&password=" + std::string(kPassword));
  EXPECT_EQ(opened_, std::vector<std::string>{});

  // A link that asks for a new window still goes to the default browser.
  ASSERT_TRUE(Load(server.origin() + "/form"));
  Run("document.querySelector('a').click(); return 'clicked';");
  EXPECT_TRUE(RunUntil([&] { return !opened_.empty(); }));
  EXPECT_EQ(opened_, std::vector<std::string>{server.origin() + "/elsewhere"});
  EXPECT_EQ(browser_.CurrentAddress(), server.origin() + "/form");
}

TEST_F(EmbeddedBrowserXvfbTest, APageThatCannotLoadIsToldInTheProgramsOwnPage) {
  std::vector<int> progress;
  browser_.signal_progress_change().connect([&](int value, int) { progress.push_back(value); });
  const std::string address =
      "http://127.0.0.1:" + std::to_string(test_support::ClosedLocalPort()) +
      "/submit?site=<b>\"x\"</b>";
  completed_ = 0;
  browser_.Navigate(address);
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  ASSERT_TRUE(RunUntil([&] { return completed_ > 0 && progress.back() == -1; }));

  // The address as the engine tried it (which encodes what an address cannot hold as it is).
  const std::string tried = browser_.CurrentAddress();
  EXPECT_EQ(tried.rfind("http://127.0.0.1:", 0), 0u) << tried;
  EXPECT_EQ(Run("return document.getElementById('address').textContent;"), tried);
  EXPECT_EQ(Run("return document.getElementById('reason').textContent;"),
            "The site's server refused the connection. It may be down or busy; try again later.");
  EXPECT_NE(Run("return document.getElementById('engine-message').textContent;"), "");
  EXPECT_EQ(Run("return document.getElementById('retry').textContent;"), "Try again");
  EXPECT_EQ(Run("return document.getElementById('retry').href;"), tried);
  EXPECT_EQ(Run("return String(document.scripts.length);"), "0");
  // The progress bar shows the program's page load as it shows any other.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[progress.size() - 2], 100);
}

TEST_F(EmbeddedBrowserXvfbTest, TryAgainLoadsTheAddressThatFailed) {
  TempFolder folder;
  const fs::path page = folder.path() / "later.html";
  browser_.Navigate(page.string());
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  EXPECT_EQ(Run("return document.getElementById('reason').textContent;"),
            "There is no such file on this computer.");

  folder.Write("later.html", "<html><head><title>arrived</title></head></html>");
  completed_ = 0;
  Run("document.getElementById('retry').click(); return '';");
  EXPECT_TRUE(RunUntil([&] { return Run("return document.title;") == "arrived"; }));
  EXPECT_EQ(browser_.CurrentAddress(), "file://" + page.string());
}

// A certificate that the browser does not trust: the program's page names the host, what is
// wrong and the certificate itself, and going on accepts it for that host for the rest of the run.
TEST_F(EmbeddedBrowserXvfbTest, AnUntrustedCertificateIsShownAndCanBeAcceptedForTheRun) {
  test_support::HttpsServer server("/CN=127.0.0.1/O=Pelterra Test Server");
  const std::string address = server.origin() + "/listing";
  completed_ = 0;
  browser_.Navigate(address);
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  EXPECT_EQ(Run("return document.getElementById('host').textContent;"), "127.0.0.1");
  EXPECT_EQ(Run("return document.getElementById('certificate-problem').textContent;"),
            "it is not signed by an authority that this computer trusts (it may be self-signed)");
  // The problem is stated once: in the certificate's part.
  for (const char* once : {"it is not signed by", "cannot be trusted"}) {
    EXPECT_EQ(Run(std::string("return String(document.body.innerText.split('") + once +
                  "').length - 1);"),
              "1")
        << once;
  }
  const auto subject = Run("return document.getElementById('subject').textContent;");
  EXPECT_NE(subject.value_or("").find("CN=127.0.0.1"), std::string::npos) << *subject;
  EXPECT_NE(subject.value_or("").find("O=Pelterra Test Server"), std::string::npos) << *subject;
  EXPECT_EQ(Run("return document.getElementById('issuer').textContent;"), subject)
      << "self-signed: issued by itself";
  EXPECT_NE(Run("return document.getElementById('valid-until').textContent;").value_or(""),
            "unknown");
  EXPECT_EQ(Run("return getComputedStyle(document.getElementById('accept')).display;"),
            "inline-block");
  EXPECT_EQ(Run("return document.getElementById('accept').textContent;"),
            "Accept the Risk and Continue");
  EXPECT_EQ(Run("return document.getElementById('retry').textContent;"), "Try again");

  // An address of the same kind that the page did not offer accepts nothing.
  Run("location.href = 'pelterra-accept-certificate:forged'; return '';");
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Run("return document.title;"), "Page not loaded");

  // The pointer on "Try again" shows where it goes; on the offer, nothing of its address, which
  // is the program's own.
  const auto hover = [&](const std::string& id) {
    const auto at = Run("const link = document.getElementById('" + id + "');"
                        "link.scrollIntoView({block: 'center'});"
                        "const r = link.getBoundingClientRect();"
                        "return Math.round(r.left + r.width / 2) + ',' +"
                        " Math.round(r.top + r.height / 2);");
    ASSERT_TRUE(at.has_value());
    ASSERT_TRUE(test_support::MovePointer(browser_.view(), std::stoi(*at),
                                          std::stoi(at->substr(at->find(',') + 1))));
  };
  hover("retry");
  EXPECT_TRUE(RunUntil([&] { return browser_.AddressInSight().ends_with(address); }))
      << browser_.AddressInSight();
  hover("accept");
  EXPECT_TRUE(RunUntil([&] { return !browser_.AddressInSight().ends_with(address); }))
      << browser_.AddressInSight();
  EXPECT_EQ(browser_.AddressInSight().find("pelterra-"), std::string::npos)
      << browser_.AddressInSight();

  completed_ = 0;
  Run("document.getElementById('accept').click(); return '';");
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Secure page"; }));
  EXPECT_EQ(browser_.CurrentAddress(), address);
  EXPECT_TRUE(RunUntil([&] {
    return browser_.AddressTold() == "127.0.0.1 — Certificate exception: not verified";
  })) << browser_.AddressTold();
  // Accepted for the rest of the run: the next page of the host loads at once.
  ASSERT_TRUE(Load(server.origin() + "/other"));
  EXPECT_EQ(Run("return document.title;"), "Secure page");
}

// The offer goes with its page: once another page is on screen, its address accepts nothing,
// even from a page that learnt it.
TEST_F(EmbeddedBrowserXvfbTest, AnOfferToAcceptACertificateGoesWithItsPage) {
  test_support::HttpsServer secure("/CN=127.0.0.1/O=Pelterra Test Server");
  HttpServer plain([](const std::string&) { return Page("plain"); });
  browser_.Navigate(secure.origin() + "/listing");
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  const std::string offer = Run("return document.getElementById('accept').href;").value_or("");
  ASSERT_TRUE(offer.starts_with("pelterra-accept-certificate:")) << offer;

  ASSERT_TRUE(Load(plain.origin() + "/"));
  Run("location.href = " + std::string("'") + offer + "'; return '';");
  test_support::RunFor(std::chrono::milliseconds(300));
  completed_ = 0;
  browser_.Navigate(secure.origin() + "/listing");
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
}

// A page that failed to load, with no certificate at fault, shows no certificate and no offer.
TEST_F(EmbeddedBrowserXvfbTest, AnOrdinaryFailureOffersNoCertificate) {
  browser_.Navigate("http://127.0.0.1:" + std::to_string(test_support::ClosedLocalPort()) + "/");
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  EXPECT_EQ(Run("return getComputedStyle(document.getElementById('accept')).display;"), "none");
  EXPECT_EQ(Run("return getComputedStyle(document.getElementById('certificate')).display;"),
            "none");
}

// A page that is left before it answers a call, kept in memory for Back, never answers: the
// caller hears at once that no page did.
TEST_F(EmbeddedBrowserXvfbTest, ACallToAPageThatIsLeftIsAnsweredWithNothing) {
  HttpServer server([](const std::string&) { return Page("a page"); });
  ASSERT_TRUE(Load(server.origin() + "/"));
  bool answered = false;
  std::optional<std::string> answer = "(none yet)";
  browser_.CallScript("await new Promise(done => setTimeout(done, 60000)); return 'late';", {},
                      [&](std::optional<std::string> text) {
                        answered = true;
                        answer = std::move(text);
                      });
  const std::string other_site = "http://localhost:" + std::to_string(server.port()) + "/";
  ASSERT_TRUE(Load(other_site));
  EXPECT_TRUE(RunUntil([&] { return answered; }));
  EXPECT_EQ(answer, std::nullopt);
}

// The program's own pages follow a dark desktop theme.
TEST_F(EmbeddedBrowserXvfbTest, TheProgramsPagesFollowADarkTheme) {
  const std::string help = (fs::path(PELTERRA_PROGRAM_DIR) / "pelterrahelp.html").string();
  const std::string failed =
      "http://127.0.0.1:" + std::to_string(test_support::ClosedLocalPort()) + "/";
  const auto background = [&] {
    return Run("return getComputedStyle(document.body).backgroundColor;");
  };
  ASSERT_TRUE(Load(help, "file://" + help));
  const auto light = background();
  EXPECT_EQ(light, "rgb(243, 246, 249)");

  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_application_prefer_dark_theme() = true;
  ASSERT_TRUE(RunUntil([&] { return background() == "rgb(21, 29, 35)"; })) << *background();
  browser_.Navigate(failed);
  ASSERT_TRUE(RunUntil([&] { return Run("return document.title;") == "Page not loaded"; }));
  EXPECT_EQ(background(), "rgb(21, 29, 35)");
  settings->property_gtk_application_prefer_dark_theme() = false;
  EXPECT_TRUE(RunUntil([&] { return background() == "rgb(243, 246, 249)"; })) << *background();
}

// The program leaves hardware acceleration to WebKit's own policy: only the environment turns
// it off, as the test session does for Xvfb with WEBKIT_DISABLE_COMPOSITING_MODE.
TEST(WebBrowserXvfbTest, HardwareAccelerationFollowsWebKitsDefault) {
  test_support::InitBrowserTests();
  constexpr char kVariable[] = "WEBKIT_DISABLE_COMPOSITING_MODE";
  const char* session_value = g_getenv(kVariable);
  const std::optional<std::string> saved =
      session_value ? std::optional<std::string>(session_value) : std::nullopt;
  g_unsetenv(kVariable);  // WebKit reads it whenever it makes settings

  WebBrowser browser([](const std::string&) {});
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(browser.view().gobj()));
  WebKitSettings* defaults = webkit_settings_new();
  const WebKitHardwareAccelerationPolicy policy =
      webkit_settings_get_hardware_acceleration_policy(settings);
  const WebKitHardwareAccelerationPolicy default_policy =
      webkit_settings_get_hardware_acceleration_policy(defaults);
  g_object_unref(defaults);
  if (saved) g_setenv(kVariable, saved->c_str(), true);

  EXPECT_EQ(policy, default_policy);
}

using test_support::HttpResponse;
using test_support::RunUntil;

class ContextMenuXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::InitBrowserTests(); }

  ContextMenuXvfbTest()
      : server_([](const std::string&) {
          return HttpResponse{200, "text/html; charset=utf-8", R"(<!DOCTYPE html>
<html><body style="margin: 0">
<p style="height: 200px">Add your affiliate program</p>
<input name="site_name" style="position: absolute; left: 300px; top: 300px; width: 200px">
</body></html>)"};
        }) {
    window_.set_default_size(800, 600);
    window_.add(browser_.widget());
    window_.show_all();
    browser_.signal_document_complete().connect([this] { ++documents_completed_; });
    browser_.signal_fill_page().connect([this] { chosen_.push_back("Fill This Page"); });
    browser_.signal_undo_fill().connect([this] { chosen_.push_back("Undo Fill"); });
    browser_.Navigate(server_.origin() + "/submit.html");
    EXPECT_TRUE(RunUntil([this] { return documents_completed_ > 0; }));
  }

  // Right-clicks at `x`,`y` of the page and returns the items of the menu that opens.
  std::vector<test_support::ShownMenuItem> RightClick(int x, int y) {
    EXPECT_TRUE(test_support::ClickAt(browser_.widget(), x, y, 3));
    Gtk::Menu* menu = test_support::WaitForPopupMenu();
    if (menu == nullptr) {
      ADD_FAILURE() << "no context menu opened at " << x << "," << y;
      return {};
    }
    menu_ = menu;
    return test_support::ItemsOf(*menu);
  }

  // The last items of the menu: the address's item, the separator and the fill's items.
  static std::vector<std::string> Tail(const std::vector<test_support::ShownMenuItem>& items) {
    std::vector<std::string> labels;
    for (std::size_t i = items.size() < 4 ? 0 : items.size() - 4; i < items.size(); ++i) {
      labels.push_back(items[i].label);
    }
    return labels;
  }

  test_support::HttpServer server_;
  // The addresses handed to the default web browser.
  std::vector<std::string> opened_;
  WebBrowser browser_{[this](const std::string& address) { opened_.push_back(address); }};
  Gtk::Window window_;
  Gtk::Menu* menu_ = nullptr;
  int documents_completed_ = 0;
  std::vector<std::string> chosen_;
};

// WebKit's own items, then the fill's, wherever the user right-clicks in the page.
TEST_F(ContextMenuXvfbTest, TheContextMenuHoldsTheFillItemsInThePageAndInATextField) {
  struct Case {
    const char* where;
    int x, y;
    const char* webkit_item;
  };
  for (const Case& place :
       {Case{"page", 100, 100, "_Reload"}, Case{"text field", 400, 310, "_Paste"}}) {
    const auto items = RightClick(place.x, place.y);
    ASSERT_GE(items.size(), 4u) << place.where;
    EXPECT_EQ(Tail(items), (std::vector<std::string>{"Copy Page Address", "", "Fill This Page",
                                                     "Undo Fill"}))
        << place.where;
    EXPECT_NE(std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return item.label == place.webkit_item; }),
              items.end())
        << place.where;
    EXPECT_TRUE(items[items.size() - 2].sensitive) << place.where;
    EXPECT_FALSE(items.back().sensitive) << place.where;  // nothing filled, nothing to undo
    test_support::CloseMenu(*menu_);
  }
  EXPECT_TRUE(chosen_.empty());
}

// "Copy Page Address" puts the page's whole address on the clipboard, query and fragment too.
TEST_F(ContextMenuXvfbTest, CopyPageAddressCopiesTheWholeAddress) {
  const std::string address = server_.origin() + "/submit.html?program=7&lang=de#form";
  browser_.Navigate(address);
  ASSERT_TRUE(RunUntil([this] { return documents_completed_ > 1; }));
  auto clipboard = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD);
  clipboard->set_text("before");

  const auto items = RightClick(100, 100);
  const auto found = std::find_if(items.begin(), items.end(), [](const auto& item) {
    return item.label == "Copy Page Address";
  });
  ASSERT_NE(found, items.end());
  ASSERT_TRUE(found->sensitive);
  ASSERT_TRUE(test_support::ClickAt(*found->item, found->item->get_allocated_width() / 2,
                                    found->item->get_allocated_height() / 2));
  ASSERT_TRUE(RunUntil([] { return test_support::ShownPopupMenu() == nullptr; }));
  EXPECT_TRUE(RunUntil([&] { return clipboard->wait_for_text() == address; }))
      << clipboard->wait_for_text();
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(ContextMenuXvfbTest, ChoosingAFillItemTellsTheProgram) {
  browser_.SetUndoFillEnabled(true);
  for (const char* label : {"Undo Fill", "Fill This Page"}) {
    const auto items = RightClick(400, 310);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item.label == label; });
    ASSERT_NE(found, items.end()) << label;
    ASSERT_TRUE(found->sensitive) << label;
    ASSERT_TRUE(test_support::ClickAt(*found->item, found->item->get_allocated_width() / 2,
                                      found->item->get_allocated_height() / 2));
    ASSERT_TRUE(RunUntil([] { return test_support::ShownPopupMenu() == nullptr; }));
  }
  EXPECT_TRUE(RunUntil([this] { return chosen_.size() == 2; }));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"Undo Fill", "Fill This Page"}));

  browser_.SetUndoFillEnabled(false);
  const auto items = RightClick(100, 100);
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items.back().sensitive);
  test_support::CloseMenu(*menu_);
}

}  // namespace
}  // namespace pelterra::browser
