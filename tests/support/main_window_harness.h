// The real main window on a program folder, for tests and benchmarks under Xvfb: its shared
// state, a desktop shell that records what it is asked, a secret store in memory, and waits for
// what its browser shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "app/site_list_view.h"
#include "tests/support/browser_test_support.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/page_script.h"
#include "tests/support/program_files.h"
#include "tests/support/recording_shell.h"
#include "tests/support/temp_folder.h"

namespace pelterra::test_support {

class MainWindowHarness {
 public:
  // A fresh copy of the built program folder, portable, with no added links.
  MainWindowHarness() : MainWindowHarness(std::nullopt) {}
  // The program folder `folder`, as it is.
  explicit MainWindowHarness(std::optional<std::filesystem::path> folder) {
    InitBrowserTests();
    if (folder) {
      program_folder_ = *folder;
    } else {
      own_folder_ = std::make_unique<TempFolder>();
      program_folder_ = own_folder_->path();
      CopyProgramFiles(PELTERRA_PROGRAM_DIR, program_folder_);
      own_folder_->Write("addedlinks.txt", "");
    }
  }
  ~MainWindowHarness() {
    if (window_) window_->web_browser().UseHttpProxy("");  // the next window's pages go direct
  }
  MainWindowHarness(const MainWindowHarness&) = delete;
  MainWindowHarness& operator=(const MainWindowHarness&) = delete;

  // Makes the window on the program folder, portable, or with its files where `places` says,
  // without starting it.
  app::MainWindow& MakeWindow() {
    return MakeWindow(app::Places{program_folder_, program_folder_, true});
  }
  app::MainWindow& MakeWindow(const app::Places& places) {
    window_ = std::make_unique<app::MainWindow>(state, shell, secret_store, places);
    window_->web_browser().signal_document_complete().connect([this] { ++completed; });
    return *window_;
  }
  // Makes the window, starts it as the program does, and shows it: with the folder's own added
  // links, with `added_links` written into its added-links file first, or with its files where
  // `places` says.
  void StartUp() { Start(MakeWindow()); }
  void StartUp(const std::string& added_links) {
    WriteFile("addedlinks.txt", added_links);
    StartUp();
  }
  void StartUp(const app::Places& places) { Start(MakeWindow(places)); }

  app::MainWindow& window() { return *window_; }
  browser::WebBrowser& browser() { return window_->web_browser(); }
  const std::filesystem::path& program_folder() const { return program_folder_; }
  void WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(program_folder_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string ReadFile(const std::string& name) const {
    std::ifstream in(program_folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string HelpPage() const {
    return "file://" + (program_folder_ / "pelterrahelp.html").string();
  }

  // The site list's rows, as the user sees them.
  app::SiteRows& Rows() {
    auto* rows = dynamic_cast<app::SiteRows*>(FindByAccessibleName(*window_, "Sites"));
    EXPECT_NE(rows, nullptr);
    return *rows;
  }
  // Clicks a list entry as a user does; the entry must be in sight.
  void ClickInList(int position, guint modifiers = 0, guint button = GDK_BUTTON_PRIMARY) {
    app::SiteRows& rows = Rows();
    ASSERT_TRUE(RunUntil([&] { return rows.get_mapped(); }));
    const Gdk::Rectangle area = rows.RowArea(position);
    ASSERT_GE(area.get_y(), 0);
    ASSERT_LE(area.get_y() + area.get_height(), rows.get_allocated_height());
    SendClickAt(rows, 10, area.get_y() + area.get_height() / 2.0, modifiers, button);
  }

  // Runs `script` in the page on screen, in the program's private world.
  std::optional<std::string> RunInPage(const std::string& script) {
    return RunPageScript(browser(), script);
  }
  // Waits until the browser shows `address` and a document has completed since `completed` was
  // last set to 0.
  bool WaitForPage(const std::string& address) {
    return RunUntil([&] { return completed > 0 && browser().CurrentAddress() == address; });
  }
  // Waits until the document on screen is the one at `address`, loaded whole.
  bool WaitForDocument(const std::string& address) {
    return WaitForPage(address) &&
           RunUntil([&] { return RunInPage("return location.href;") == address; });
  }
  // Opens `address` in the browser and waits for its document, loaded whole.
  bool Load(const std::string& address) {
    completed = 0;
    browser().Navigate(address);
    return WaitForDocument(address);
  }

  // The text of the notice bar, one notice a line, or nothing while it is hidden.
  std::optional<std::string> Notice() {
    const std::string text = window_->NoticeText();
    if (text.empty()) return std::nullopt;
    return text;
  }
  // The button `label` of the notice bar, or null while no notice offers it.
  Gtk::Button* NoticeButton(const std::string& label) {
    return dynamic_cast<Gtk::Button*>(FindByAccessibleName(window_->notices(), label));
  }

  app::SharedState state;
  RecordingShell shell;
  MemorySecretStore secret_store;
  int completed = 0;  // documents loaded whole since the window was made, or since reset

 private:
  void Start(app::MainWindow& window) {
    window.StartUp();
    window.show();
  }

  std::unique_ptr<TempFolder> own_folder_;
  std::filesystem::path program_folder_;
  std::unique_ptr<app::MainWindow> window_;
};

}  // namespace pelterra::test_support
