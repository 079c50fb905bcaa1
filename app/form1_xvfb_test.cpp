// The main window with its real WebKit view, against pages served from 127.0.0.1.
#include "app/form1.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/temp_folder.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using pelterra::testing::HttpResponse;

// Stands in for the desktop: an address the window hands out is kept in order instead of starting
// a real browser.
class RecordingShell : public Shell {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

// The fixture's window shares state_ and shell_ with the test, so a test can set them up
// beforehand and read them afterwards. form_ is declared after them and is therefore destroyed
// first.
class Form1XvfbTest : public ::testing::Test {
 protected:
  Form1XvfbTest()
      : server_([](const std::string& target) {
          // Whatever the path, the answer is the same two-field form with the path in its body, so
          // tests tell requests apart by the server's list of targets.
          return HttpResponse{200, "text/html; charset=utf-8",
                              "<html><head><title>served</title></head><body>" + target +
                                  "<form><input name='site_name'><input name='email'></form>"
                                  "</body></html>"};
        }) {
    pelterra::testing::InitGtk();
    // The window runs on copies in a temporary folder, so the list of added links written below
    // never touches the program's own folder.
    for (const char* file : {"aff.txt", "pelterrahelp.html", "pelterra.png"}) {
      fs::copy_file(fs::path(PELTERRA_PROGRAM_DIR) / file, folder_.path() / file);
    }
    // The server's origin is known only at run time, so the list is written here. Its single link
    // becomes entry 10, after the ten built-in ones.
    folder_.Write("addedlinks.txt", server_.origin() + "/submit.html\r\n");
  }

  void StartUp() {
    form_ = std::make_unique<Form1>(state_, shell_, folder_.path());
    // Connected before Form_Load, so that the completion of the very first page is counted too.
    form_->web_browser().signal_document_complete().connect([this] { ++documents_completed_; });
    form_->Form_Load();
    form_->show();
  }

  // Selects a list entry as a user does, through the list widget.
  void SelectInList(int position) {
    auto* list =
        dynamic_cast<Gtk::TreeView*>(pelterra::testing::FindByAccessibleName(*form_, "Sites"));
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(list, nullptr);
    list->get_selection()->select(Gtk::TreePath(std::to_string(position)));
  }

  // Needs both the address and a completed document, since the address can change before the page
  // has loaded. Set documents_completed_ to 0 before navigating, or the completion of an earlier
  // page satisfies the second half.
  bool WaitForPage(const std::string& address) {
    return pelterra::testing::RunUntil([&] {
      return form_->web_browser().CurrentAddress() == address && documents_completed_ > 0;
    });
  }

  pelterra::testing::TempFolder folder_;
  pelterra::testing::HttpServer server_;
  Module1 state_;
  RecordingShell shell_;
  std::unique_ptr<Form1> form_;
  int documents_completed_ = 0;
};

TEST_F(Form1XvfbTest, HelpPageStaysShownAfterStartUp) {
  StartUp();
  const std::string help_page = "file://" + (folder_.path() / "pelterrahelp.html").string();
  ASSERT_TRUE(WaitForPage(help_page));
  // Keeps the main loop running after the page has loaded, so that a late navigation away from the
  // help page would show.
  pelterra::testing::RunFor(std::chrono::milliseconds(1500));
  EXPECT_EQ(form_->web_browser().CurrentAddress(), help_page);
  EXPECT_EQ(form_->site_list().Selected(), 0);
  EXPECT_TRUE(server_.targets().empty());
}

TEST_F(Form1XvfbTest, SelectingAnAddedLinkLoadsItsPage) {
  StartUp();
  ASSERT_EQ(form_->site_list().Count(), 11);
  documents_completed_ = 0;
  SelectInList(10);
  // Checked without running the main loop: the index has to change during the selection itself.
  EXPECT_EQ(state_.CurrentIndex, 10);
  EXPECT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  EXPECT_EQ(server_.targets(), std::vector<std::string>{"/submit.html"});
}

TEST_F(Form1XvfbTest, DirectoryEntryOpensItsDirectoryAddress) {
  StartUp();
  // With the test server as proxy, no request reaches the real directory. A client sends a proxy
  // the whole address, which is why the target below is a full URL and not just "/".
  form_->web_browser().UseHttpProxy(server_.origin());
  documents_completed_ = 0;
  SelectInList(2);  // "refer-it"
  EXPECT_TRUE(WaitForPage("http://www.refer-it.com/"));
  EXPECT_EQ(server_.targets(), std::vector<std::string>{"http://www.refer-it.com/"});

  documents_completed_ = 0;
  // The current entry is 2, so this opens entry 3.
  form_->handlers().Command1_Click();  // "Next" opens the following site
  EXPECT_TRUE(WaitForPage("http://www.affiliatescout.com/"));
}

TEST_F(Form1XvfbTest, PagesThatLoadAreFilledFromTheActiveItem) {
  state_.ActiveItem[items::Field::Title] = "Best Shop";
  state_.ActiveItem[items::Field::ContactEmail] = "owner@shop.example";
  StartUp();
  documents_completed_ = 0;
  SelectInList(10);
  ASSERT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  std::optional<std::string> values;
  // The fields may be filled after the document completes, and the script's answer arrives through
  // the main loop. Each turn therefore asks again and lets the loop run for 100 ms; until an
  // answer has come, the empty optional compares unequal.
  ASSERT_TRUE(pelterra::testing::RunUntil([&] {
    form_->web_browser().CallScript(
        "return [...document.querySelectorAll('input')].map(e => e.value).join('|');", {},
        [&](std::optional<std::string> result) { values = result; });
    pelterra::testing::RunFor(std::chrono::milliseconds(100));
    return values == "Best Shop|owner@shop.example";
  }));
}

TEST_F(Form1XvfbTest, NewWindowGoesToTheDefaultBrowser) {
  StartUp();
  documents_completed_ = 0;
  SelectInList(10);
  ASSERT_TRUE(WaitForPage(server_.origin() + "/submit.html"));
  bool clicked = false;
  form_->web_browser().CallScript(
      "const a = document.createElement('a');"
      "a.href = 'https://directory.example/new'; a.target = '_blank';"
      "document.body.appendChild(a); a.click(); return 'done';",
      {}, [&](std::optional<std::string>) { clicked = true; });
  // Waits for the address to reach the shell, which is the event under test.
  ASSERT_TRUE(pelterra::testing::RunUntil([&] { return !shell_.opened.empty(); }));
  EXPECT_TRUE(clicked);
  EXPECT_EQ(shell_.opened, std::vector<std::string>{"https://directory.example/new"});
  // The view itself must stay on the form page while the link goes elsewhere.
  EXPECT_EQ(form_->web_browser().CurrentAddress(), server_.origin() + "/submit.html");
}

}  // namespace
}  // namespace pelterra::app
