// The program in German, as a German desktop runs it: counts in the catalogue's plural forms and
// times as the German locale writes them, in the real window.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "app/main_window.h"
#include "app/places.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using test_support::RunUntil;

constexpr int kFirstLink = 10;  // after the ten built-in entries

class GermanXvfbTest : public ::testing::Test, protected test_support::MainWindowHarness {
 protected:
  // The built-in entries open nothing with an empty directory: only the added links are checked.
  GermanXvfbTest() { WriteFile("aff.txt", ""); }

  static void SetUpTestSuite() {
    // The German locale, made from the system's locale sources where it is not installed.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
      locales_ = std::make_unique<test_support::TempFolder>();
      const std::string made = (locales_->path() / "de_DE.UTF-8").string();
      ASSERT_EQ(std::system(("localedef -i de_DE -f UTF-8 '" + made + "'").c_str()), 0);
      g_setenv("LOCPATH", locales_->path().c_str(), TRUE);
    }
    g_setenv("LC_ALL", "de_DE.UTF-8", TRUE);
    g_setenv("LANGUAGE", "de", TRUE);
    test_support::InitBrowserTests();
    UseUsersLanguage(fs::path(PELTERRA_PROGRAM_DIR) / "locale");
    ASSERT_STREQ(std::setlocale(LC_TIME, nullptr), "de_DE.UTF-8");
  }
  static void TearDownTestSuite() { locales_.reset(); }

  std::string Local(const std::string& path) const { return server_.origin() + path; }

  test_support::HttpServer server_{[](const std::string&) {
    return test_support::HttpResponse{200, "text/html", "<title>Seite</title>"};
  }};
  static inline std::unique_ptr<test_support::TempFolder> locales_;
};

TEST_F(GermanXvfbTest, CountsTakeTheirPluralFormsAndTimesTheLocalesWay) {
  for (const bool one : {true, false}) {
    SCOPED_TRACE(one ? "one site" : "two sites");
    StartUp(Local("/a") + "\r\n" + (one ? "" : Local("/b") + "\r\n"));
    window().campaign_controls().CheckSites();
    ASSERT_TRUE(RunUntil([&] { return !window().campaign_controls().checking(); }));
    EXPECT_EQ(Notice(), std::string("Die Seitenprüfung hat ") +
                            (one ? "1 Seite" : "2 Seiten") +
                            " geprüft: 0 tot, 0 umgezogen, 0 mit Serverfehlern. Ihre Kampagne "
                            "bisher: 0 von " + (one ? "11" : "12") +
                            " eingereicht, 0 übersprungen, 0 tot.");
  }

  window().campaign_tracker().Mark({kFirstLink}, campaign::SiteState::kSubmitted);
  const std::string description = window().campaign_tracker().RowDescription(kFirstLink);
  EXPECT_TRUE(std::regex_search(description, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)")))
      << description;
}

}  // namespace
}  // namespace pelterra::app
