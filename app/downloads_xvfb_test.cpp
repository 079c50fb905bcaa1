// Downloads and loads that end without a new page, in the real main window with its WebKit view,
// from pages served on 127.0.0.1: nothing downloaded is lost or replaced, nothing typed is
// written over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/dialog_driver.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"
#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using test_support::HttpResponse;
using test_support::RunUntil;

constexpr char kForm[] =
    "<form><input name='site_name'><input name='email'></form>"
    "<p><a id='report' href='/report.pdf'>report</a> <a id='archive' href='/archive.zip'>zip</a>"
    " <a id='broken' href='/broken.pdf'>broken</a> <a id='slow' href='/slow.pdf'>slow</a>"
    " <a id='slow-page' href='/slow-page'>slow page</a></p>";

class DownloadsXvfbTest : public ::testing::Test {
 protected:
  static constexpr int kFrames = 12;

  DownloadsXvfbTest() {
    // The user's Downloads folder, as the desktop names it.
    fs::create_directories(config_.path());
    config_.Write("user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + downloads().string() + "\"\n");
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    g_reload_user_special_dirs_cache();
    harness_.state.active_item[items::Field::kTitle] = "Sunny Garden";
    harness_.state.active_item[items::Field::kContactEmail] = "maria@sunnygarden.example";
  }
  ~DownloadsXvfbTest() override {
    release_slow_page_ = true;
    g_reload_user_special_dirs_cache();
  }

  HttpResponse Answer(const std::string& target) {
    const std::string attachment = "Content-Disposition: attachment; filename=\"report.pdf\"\r\n";
    if (target == "/report.pdf") return {200, "application/pdf", "%PDF report", attachment};
    // No attachment header, and nothing the browser can show.
    if (target == "/archive.zip") return {200, "application/zip", "PK zip"};
    if (target == "/broken.pdf") return {200, "application/pdf", "%PDF cut", attachment, 100000};
    if (target == "/slow.pdf") {
      // Enough for the browser to take it for what it says it is, then nothing for a while.
      return {200,  "application/pdf",       "%PDF slow" + std::string(4096, ' '), attachment, 0,
              2048, std::chrono::seconds(30)};
    }
    // A page whose frames each send a file: downloads that no user started.
    if (target == "/many-frames") {
      std::string frames;
      for (int i = 0; i < kFrames; ++i) {
        frames += "<iframe src='/attachment/" + std::to_string(i) + "'></iframe>";
      }
      return {200, "text/html", "<title>many</title>" + frames};
    }
    if (target.starts_with("/attachment/")) {
      const std::string name = "file-" + target.substr(12) + ".txt";
      return {200, "application/octet-stream", "attachment " + name,
              "Content-Disposition: attachment; filename=\"" + name + "\"\r\n"};
    }
    if (target == "/slow-page") {
      while (!release_slow_page_) g_usleep(10000);
      return {200, "text/html", "<title>slow</title><input name='site_name'>"};
    }
    return {200, "text/html", std::string("<title>form</title>") + kForm};
  }

  fs::path downloads() const { return config_.path() / "Downloads"; }

  std::set<std::string> Downloaded() const {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(downloads(), ignored)) {
      names.insert(entry.path().filename());
    }
    return names;
  }

  std::string Read(const std::string& name) const {
    std::ifstream in(downloads() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  void Click(const std::string& id) {
    ASSERT_EQ(harness_.RunInPage("document.getElementById('" + id + "').click(); return 'ok';"),
              "ok");
  }

  // Opens the form, filled, and types into it as the user would.
  void OpenFormAndType() {
    ASSERT_TRUE(harness_.Load(server_.origin() + "/form"));
    ASSERT_TRUE(RunUntil([&] {
      return harness_.RunInPage("return document.querySelector('[name=site_name]').value;") ==
             "Sunny Garden";
    }));
    ASSERT_EQ(harness_.RunInPage("document.querySelector('[name=site_name]').value = 'typed';"
                                 "return 'typed';"),
              "typed");
  }

  std::string Typed() {
    return harness_.RunInPage("return document.querySelector('[name=site_name]').value;")
        .value_or("(no page)");
  }

  test_support::TempFolder config_;
  std::atomic<bool> release_slow_page_{false};
  test_support::HttpServer server_{[this](const std::string& target) { return Answer(target); }};
  test_support::MainWindowHarness harness_;
};

TEST_F(DownloadsXvfbTest, EachDownloadKeepsEveryFileAndIsToldWithOpenAndShowInFolder) {
  fs::create_directories(downloads());
  std::ofstream(downloads() / "report.pdf") << "the user's own report";
  harness_.StartUp("");
  OpenFormAndType();

  Click("report");
  ASSERT_TRUE(RunUntil([&] { return Downloaded().contains("report (1).pdf"); }));
  ASSERT_TRUE(RunUntil([&] { return harness_.NoticeButton("Show in Folder") != nullptr; }));
  EXPECT_EQ(harness_.window().NoticeText(),
            "Downloaded report (1).pdf (11 bytes) to " + downloads().string() + ".");
  harness_.NoticeButton("Show in Folder")->clicked();
  EXPECT_EQ(harness_.shell.shown_in_folder,
            std::vector<std::string>{(downloads() / "report (1).pdf").string()});
  EXPECT_EQ(harness_.window().NoticeText(), "");

  // One link after the other: a click on a link gives up the load that a click before began.
  Click("report");
  ASSERT_TRUE(RunUntil([&] { return Downloaded().contains("report (2).pdf"); }));
  Click("archive");
  ASSERT_TRUE(RunUntil([&] { return Downloaded().size() == 4; }))
      << testing::PrintToString(Downloaded()) << testing::PrintToString(server_.targets())
      << harness_.window().NoticeText();
  ASSERT_TRUE(RunUntil(
      [&] { return harness_.window().NoticeText().find("Downloading") == std::string::npos; }));

  EXPECT_EQ(Downloaded(), (std::set<std::string>{"report.pdf", "report (1).pdf", "report (2).pdf",
                                                 "archive.zip"}));
  EXPECT_EQ(Read("report.pdf"), "the user's own report");
  EXPECT_EQ(Read("report (1).pdf"), "%PDF report");
  EXPECT_EQ(Read("report (2).pdf"), "%PDF report");
  EXPECT_EQ(Read("archive.zip"), "PK zip");
  EXPECT_EQ(fs::status(downloads() / "archive.zip").permissions(), fs::perms(0644));
  // The page the links are on stays, with what the user typed: no download is a new page.
  EXPECT_EQ(harness_.browser().CurrentAddress(), server_.origin() + "/form");
  EXPECT_EQ(Typed(), "typed");

  // Each download has a notice of its own; "Open" hands its file to the desktop.
  EXPECT_NE(harness_.window().NoticeText().find("Downloaded report (2).pdf"), std::string::npos);
  EXPECT_NE(harness_.window().NoticeText().find("Downloaded archive.zip"), std::string::npos);
  harness_.NoticeButton("Open")->clicked();
  ASSERT_EQ(harness_.shell.opened.size(), 1u);
  const std::set<std::string> files = {
      Glib::filename_to_uri((downloads() / "archive.zip").string()),
      Glib::filename_to_uri((downloads() / "report (2).pdf").string())};
  EXPECT_TRUE(files.contains(harness_.shell.opened[0])) << harness_.shell.opened[0];
}

TEST_F(DownloadsXvfbTest, AFailedDownloadRemovesOnlyItsOwnFileAndSaysWhy) {
  fs::create_directories(downloads());
  std::ofstream(downloads() / "report.pdf") << "the user's own report";
  harness_.StartUp("");
  OpenFormAndType();

  Click("broken");
  ASSERT_TRUE(RunUntil([&] {
    return harness_.window().NoticeText().starts_with("The download of report (1).pdf failed");
  })) << harness_.window().NoticeText();
  EXPECT_NE(harness_.window().NoticeText().find("broke off"), std::string::npos);
  test_support::RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(Downloaded(), std::set<std::string>{"report.pdf"});
  EXPECT_EQ(Read("report.pdf"), "the user's own report");

  // A download the user cancels while it runs.
  harness_.window().notices().Hide("downloads");
  Click("slow");
  ASSERT_TRUE(RunUntil([&] { return harness_.NoticeButton("Cancel") != nullptr; }))
      << testing::PrintToString(Downloaded()) << testing::PrintToString(server_.targets())
      << harness_.window().NoticeText();
  EXPECT_TRUE(harness_.window().NoticeText().starts_with("Downloading report (1).pdf"))
      << harness_.window().NoticeText();
  harness_.NoticeButton("Cancel")->clicked();
  ASSERT_TRUE(RunUntil([&] {
    return harness_.window().NoticeText() ==
           "The download of report (1).pdf failed: it was cancelled.";
  })) << harness_.window().NoticeText();
  test_support::RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(Downloaded(), std::set<std::string>{"report.pdf"});
  EXPECT_EQ(Typed(), "typed");
}

// A page gets one download that the user did not start; the others wait, unwritten, for the
// user's "Allow" in one notice. However many notices there are, the window keeps its size.
TEST_F(DownloadsXvfbTest, APageGetsOneDownloadByItselfAndTheRestWaitForTheUser) {
  harness_.StartUp("");
  ASSERT_TRUE(harness_.Load(server_.origin() + "/form"));
  ASSERT_TRUE(RunUntil([&] { return harness_.window().get_allocated_height() > 1; }));
  const int window_height = harness_.window().get_allocated_height();

  ASSERT_TRUE(harness_.Load(server_.origin() + "/many-frames"));
  const std::string waiting = "This page wants to download " + std::to_string(kFrames - 1) +
                              " more files.";
  ASSERT_TRUE(RunUntil([&] {
    return harness_.window().NoticeText().find(waiting) != std::string::npos &&
           Downloaded().size() == 1;
  })) << harness_.window().NoticeText() << testing::PrintToString(Downloaded());
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(Downloaded().size(), 1u) << "nothing of the others is written";

  harness_.NoticeButton("Allow")->clicked();
  ASSERT_TRUE(RunUntil([&] { return Downloaded().size() == kFrames; }))
      << testing::PrintToString(Downloaded());
  ASSERT_TRUE(RunUntil([&] {
    return harness_.window().NoticeText().find("Downloading") == std::string::npos;
  }));
  EXPECT_EQ(Read("file-5.txt"), "attachment file-5.txt");
  // One row tells them all, and names the last few.
  const std::string told = harness_.window().NoticeText();
  EXPECT_NE(told.find("and " + std::to_string(kFrames - 3) + " more downloads"), std::string::npos)
      << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 3) << told;

  for (int i = 0; i < 12; ++i) {
    harness_.window().notices().Show("notice " + std::to_string(i), "A notice of the test");
  }
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(harness_.window().get_allocated_height(), window_height);
  // About three rows at most; the rest scroll.
  EXPECT_LE(harness_.window().notices().get_allocated_height(), 200);
  EXPECT_GT(harness_.browser().widget().get_allocated_height(), window_height / 3);
}

// A load that ends without a new page (stopped with Escape, turned into a download) leaves the
// page on screen as the user left it: the fill does not run again.
TEST_F(DownloadsXvfbTest, AStoppedLoadOrADownloadLeavesWhatTheUserTyped) {
  harness_.StartUp("");
  OpenFormAndType();
  const int completed = harness_.completed;

  Click("slow-page");
  ASSERT_TRUE(RunUntil([&] {
    const auto targets = server_.targets();
    return std::find(targets.begin(), targets.end(), "/slow-page") != targets.end();
  }));
  harness_.browser().view().grab_focus();
  test_support::SendKeyPress(harness_.window(), GDK_KEY_Escape);
  release_slow_page_ = true;
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(harness_.browser().CurrentAddress(), server_.origin() + "/form");
  EXPECT_EQ(Typed(), "typed");

  Click("report");
  ASSERT_TRUE(RunUntil([&] { return harness_.NoticeButton("Open") != nullptr; }));
  test_support::RunFor(std::chrono::milliseconds(300));
  EXPECT_EQ(harness_.completed, completed);
  EXPECT_EQ(Typed(), "typed");
}

}  // namespace
}  // namespace pelterra::app
