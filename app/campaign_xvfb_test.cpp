// The campaign record in the real main window: states set by real loads, fills and forms of pages
// served on 127.0.0.1, shown in the list and told to assistive technologies, marked from the
// list's context menu, kept over a restart, Check Sites against local servers, and the report,
// exported from the window and written by `pelterra --report`, read back by Python's csv module.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main_window.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/main_window_harness.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using campaign::SiteState;
using items::Field;
using test_support::HttpResponse;
using test_support::RunUntil;

// The ten built-in entries come first; with an empty directory they open nothing.
constexpr int kFirstLink = 10;

class CampaignXvfbTest : public ::testing::Test, protected test_support::MainWindowHarness {
 protected:
  CampaignXvfbTest() : server_([this](const std::string& target) { return Answer(target); }) {
    state.active_item[Field::Title] = "Sunny Garden";
    WriteFile("aff.txt", "");
  }

  HttpResponse Answer(const std::string& target) {
    if (target == "/form") {
      return {200, "text/html",
              "<html><head><title>Submit</title></head><body><form method='post' "
              "action='/sent'><input name='site_name'><button id='send'>Send</button></form>"
              "</body></html>"};
    }
    if (target == "/sent") {
      return {200, "text/html",
              "<html><head><title>Thanks, \"Sunny Garden\", listed</title></head></html>"};
    }
    if (target == "/gone") return {404, "text/html", "<title>Not here</title>"};
    if (target == "/broken") return {500, "text/html", "<title>Broken</title>"};
    if (target == "/moved") {
      return {301, "text/html", "",
              "Location: http://localhost:" + std::to_string(server_.port()) + "/new\r\n"};
    }
    return {200, "text/html", "<html><head><title>Page</title></head><body>Page</body></html>"};
  }

  std::string Local(const std::string& path) const { return server_.origin() + path; }
  // An address at which nothing answers: the port is closed.
  std::string Refused() const { return "http://127.0.0.1:" + std::to_string(closed_port_) + "/"; }

  campaign::SiteState StateOf(int position) {
    return window().campaign_tracker().BriefOf(position).state;
  }
  // The entry's accessible description, as a screen reader reads it.
  std::string Description(int position) {
    AtkObject* table = Rows().get_accessible()->gobj();
    AtkObject* cell = atk_object_ref_accessible_child(table, position);
    const char* description = cell ? atk_object_get_description(cell) : nullptr;
    std::string text = description ? description : "";
    if (cell) g_object_unref(cell);
    return text;
  }

  // Opens the list's context menu with the secondary button on `position`, and chooses `item`.
  void ChooseFromMenu(int position, const std::string& item) {
    ClickInList(position, 0, GDK_BUTTON_SECONDARY);
    Gtk::Menu& menu = window().campaign_controls().menu();
    ASSERT_TRUE(RunUntil([&] { return menu.get_visible(); }));
    Gtk::Widget* chosen = nullptr;
    for (Gtk::Widget* child : menu.get_children()) {
      if (child->get_name() == item) chosen = child;
    }
    ASSERT_NE(chosen, nullptr) << item;
    ASSERT_TRUE(chosen->is_sensitive()) << item;
    // As a click on the item: it runs, and the menu closes.
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(menu.gobj()), chosen->gobj(), TRUE);
    ASSERT_TRUE(RunUntil([&] { return !menu.get_visible(); }));
  }

  // The rows of the CSV file at `path` as Python's csv module reads them, a row a line, the fields
  // separated by " | ".
  static std::string ReadWithPython(const fs::path& path) {
    const std::string command =
        "python3 -c 'import csv, sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
        "    for row in csv.reader(f, strict=True): print(\" | \".join(row))' '" +
        path.string() + "'";
    std::string rows;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "(python3 did not start)";
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) rows += buffer;
    return pclose(pipe) == 0 ? rows : "(python3 failed: " + rows + ")";
  }

  test_support::HttpServer server_;
  const int closed_port_ = test_support::ClosedLocalPort();
};

TEST_F(CampaignXvfbTest, TheUsersWorkSetsEachStateWhichOutlivesARestart) {
  StartUp(Local("/form") + "\r\n" + Refused() + "\r\n" + Local("/later") + "\r\n" +
          Local("/last") + "\r\n");
  EXPECT_EQ(Notice(), std::nullopt) << "nothing to go on with at the first start";
  const fs::path record = program_folder() / "campaign.sqlite";
  EXPECT_FALSE(fs::exists(record)) << "nothing is written before the first change";

  // Opened, filled by the load's fill, then sent through the page's own button.
  completed = 0;
  ClickInList(kFirstLink);
  ASSERT_TRUE(WaitForDocument(Local("/form")));
  ASSERT_TRUE(RunUntil([&] { return StateOf(kFirstLink) == SiteState::kFilled; }));
  completed = 0;
  RunInPage("document.getElementById('send').click(); return '';");
  ASSERT_TRUE(WaitForDocument(Local("/sent")));
  ASSERT_TRUE(RunUntil([&] { return StateOf(kFirstLink) == SiteState::kSubmitted; }));
  EXPECT_TRUE(Description(kFirstLink).starts_with("Submitted 20")) << Description(kFirstLink);

  // A load that fails: the program's own page about it counts as no page of the site.
  completed = 0;
  ClickInList(kFirstLink + 1);
  ASSERT_TRUE(RunUntil([&] { return StateOf(kFirstLink + 1) == SiteState::kFailed; }));
  ASSERT_TRUE(RunUntil([&] { return completed > 0; }));
  test_support::RunFor(std::chrono::milliseconds(200));
  EXPECT_EQ(StateOf(kFirstLink + 1), SiteState::kFailed);

  // Picked with Ctrl+click, both marked from the context menu of one of them.
  ClickInList(kFirstLink + 1, GDK_CONTROL_MASK);
  ClickInList(kFirstLink + 2, GDK_CONTROL_MASK);
  ChooseFromMenu(kFirstLink + 2, "mark-skipped");
  EXPECT_EQ(StateOf(kFirstLink + 1), SiteState::kSkipped);
  EXPECT_EQ(StateOf(kFirstLink + 2), SiteState::kSkipped);
  EXPECT_EQ(Rows().Selected(), kFirstLink + 1) << "picking selects nothing";
  EXPECT_EQ(window().campaign_tracker().Totals(), "1 of 14 submitted, 2 skipped, 0 dead");

  // Restart: every state is kept, and the window offers to go on at the first entry not done.
  auto sent = window().campaign_tracker().BriefOf(kFirstLink);
  StartUp();
  EXPECT_EQ(StateOf(kFirstLink), SiteState::kSubmitted);
  EXPECT_EQ(window().campaign_tracker().BriefOf(kFirstLink).changed, sent.changed);
  EXPECT_EQ(StateOf(kFirstLink + 2), SiteState::kSkipped);
  ASSERT_NE(NoticeButton("Continue at " + Local("/last")), nullptr) << Notice().value_or("");
  EXPECT_NE(Notice()->find("1 of 14 submitted, 2 skipped, 0 dead"), std::string::npos);
  completed = 0;
  NoticeButton("Continue at " + Local("/last"))->clicked();
  EXPECT_EQ(Rows().Selected(), kFirstLink + 3);
  ASSERT_TRUE(WaitForDocument(Local("/last")));
  ASSERT_TRUE(RunUntil([&] { return StateOf(kFirstLink + 3) == SiteState::kOpened; }));

  // The report, exported through the window's file chooser.
  test_support::TempFolder out;
  const fs::path exported = out.path() / "campaign, \"exported\".csv";
  ChooseFromMenu(kFirstLink, "export-report");
  Gtk::FileChooserDialog* chooser = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (auto* dialog = dynamic_cast<Gtk::FileChooserDialog*>(top); dialog && dialog->get_visible())
        chooser = dialog;
    }
    return chooser != nullptr;
  }));
  chooser->set_current_folder(out.path().string());
  chooser->set_current_name(exported.filename().string());
  ASSERT_TRUE(RunUntil([&] { return chooser->get_filename() == exported.string(); }))
      << chooser->get_filename();
  chooser->response(Gtk::RESPONSE_ACCEPT);
  ASSERT_TRUE(RunUntil([&] { return fs::exists(exported); })) << Notice().value_or("");
  const std::string rows = ReadWithPython(exported);
  EXPECT_TRUE(rows.starts_with("Label | Address | State | Time | Submitted to | Answer title | "
                               "Check outcome | Checked\nassociateprograms |  | Not visited"))
      << rows;
  EXPECT_NE(rows.find(Local("/form") + " | " + Local("/form") + " | Submitted | 20"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(" | " + Local("/sent") + " | Thanks, \"Sunny Garden\", listed |  | \n"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find(Refused() + " | " + Refused() + " | Skipped | 20"), std::string::npos)
      << rows;
  EXPECT_NE(Notice()->find("The report was written to " + exported.string()), std::string::npos);

  // The same report from the command line, with no display at all.
  fs::create_directory(program_folder() / "Info");
  fs::copy_file(fs::path(PELTERRA_PROGRAM_DIR) / "pelterra", program_folder() / "pelterra");
  const fs::path written = out.path() / "from the command line.csv";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" +
                              (program_folder() / "pelterra").string() + "' --report '" +
                              written.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(ReadWithPython(written), rows);
  const std::string failing = "env -u DISPLAY '" + (program_folder() / "pelterra").string() +
                              "' --report '" + (out.path() / "no such folder" / "r.csv").string() +
                              "' 2>'" + (out.path() / "errors").string() + "'";
  EXPECT_NE(std::system(failing.c_str()), 0);
  std::ifstream errors(out.path() / "errors");
  const std::string said((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("the report could not be written to"), std::string::npos) << said;
}

TEST_F(CampaignXvfbTest, CheckSitesFindsWhichDirectoriesAreDeadAndMarksThemInTheList) {
  const std::string links = Local("/fine") + "\r\n" + Local("/gone") + "\r\n" +
                            Local("/broken") + "\r\n" + Local("/moved") + "\r\n" + Refused() +
                            "\r\n" + Local("/fine") + "\r\n";
  StartUp(links);
  ChooseFromMenu(kFirstLink, "check-sites");
  ASSERT_TRUE(RunUntil([&] { return !window().campaign_controls().checking(); }));
  EXPECT_EQ(Notice(), "Check Sites checked 5 sites: 2 dead, 1 moved, 1 with server errors.");
  EXPECT_EQ(Description(kFirstLink), "Not visited");
  EXPECT_EQ(Description(kFirstLink + 1), "Not visited, Gone (404)");
  EXPECT_EQ(Description(kFirstLink + 2), "Not visited, Server error (500)");
  EXPECT_EQ(Description(kFirstLink + 3), "Not visited, Moved to localhost");
  EXPECT_EQ(Description(kFirstLink + 4), "Not visited, Unreachable (connection refused)");
  EXPECT_EQ(window().campaign_tracker().Totals(), "0 of 16 submitted, 0 skipped, 2 dead");
  EXPECT_EQ(window().campaign_tracker().RowSymbol(kFirstLink + 1), "\u2716");
  ClickInList(kFirstLink);
  ChooseFromMenu(kFirstLink, "next-not-done");
  EXPECT_EQ(Rows().Selected(), kFirstLink + 2) << "dead entries are passed over";
  EXPECT_EQ(ReadFile("addedlinks.txt"), links) << "nothing is removed from any file";
}

// A record that is no database is moved aside, never deleted, and the user told where it went.
TEST_F(CampaignXvfbTest, ADamagedRecordIsMovedAsideAndTheUserTold) {
  WriteFile("campaign.sqlite", "this is no database, but the user's bytes");
  StartUp(Local("/fine") + "\r\n");
  ASSERT_TRUE(Notice().has_value());
  EXPECT_NE(Notice()->find("was moved aside as " + (program_folder() / "campaign.sqlite").string() +
                           ".unreadable-"),
            std::string::npos)
      << *Notice();
  int moved_aside = 0;
  for (const auto& entry : fs::directory_iterator(program_folder())) {
    if (entry.path().filename().string().starts_with("campaign.sqlite.unreadable-")) {
      ++moved_aside;
      std::ifstream in(entry.path());
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(bytes, "this is no database, but the user's bytes");
    }
  }
  EXPECT_EQ(moved_aside, 1);
  ChooseFromMenu(kFirstLink, "mark-submitted");
  EXPECT_EQ(StateOf(kFirstLink), SiteState::kSubmitted) << "a fresh record is begun";
}

}  // namespace
}  // namespace pelterra::app
