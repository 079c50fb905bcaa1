// The real main window on a copy of the program folder, for tests and benchmarks under Xvfb:
// its shared state, a desktop shell that records what it is asked, a secret store in memory, and
// waits for what its browser shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/main_window.h"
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
  MainWindowHarness() {
    InitBrowserTests();
    CopyProgramFiles(PELTERRA_PROGRAM_DIR, folder_.path());
  }
  ~MainWindowHarness() {
    if (window_) window_->web_browser().UseHttpProxy("");  // the next window's pages go direct
  }
  MainWindowHarness(const MainWindowHarness&) = delete;
  MainWindowHarness& operator=(const MainWindowHarness&) = delete;

  // Starts the program from the copy of the program folder, portable, with `added_links` as the
  // content of its added-links file.
  void StartUp(const std::string& added_links) {
    folder_.Write("addedlinks.txt", added_links);
    StartUp(app::Places{folder_.path(), folder_.path(), true});
  }
  // Starts the program with its files where `places` says, as start-up does, and shows it.
  void StartUp(const app::Places& places) {
    window_ = std::make_unique<app::MainWindow>(state, shell, secret_store, places);
    window_->web_browser().signal_document_complete().connect([this] { ++completed; });
    window_->StartUp();
    window_->show();
  }

  app::MainWindow& window() { return *window_; }
  app::WebBrowser& browser() { return window_->web_browser(); }
  const TempFolder& folder() const { return folder_; }
  std::string HelpPage() const {
    return "file://" + (folder_.path() / "pelterrahelp.html").string();
  }

  // Runs `script` in the page on screen, in the program's private world.
  std::optional<std::string> RunInPage(const std::string& script) {
    return RunPageScript(browser(), script);
  }
  // Waits until the document on screen is the one at `address`, loaded whole.
  bool WaitForDocument(const std::string& address) {
    return RunUntil([&] {
      return completed > 0 && browser().CurrentAddress() == address &&
             RunInPage("return location.href;") == address;
    });
  }
  // Opens `address` in the browser and waits for its document, loaded whole.
  bool Load(const std::string& address) {
    completed = 0;
    browser().Navigate(address);
    return WaitForDocument(address);
  }

  // The button `label` of the notice bar, or null while no notice offers it.
  Gtk::Button* NoticeButton(const std::string& label) {
    return dynamic_cast<Gtk::Button*>(FindByAccessibleName(window_->notices(), label));
  }

  app::SharedState state;
  RecordingShell shell;
  MemorySecretStore secret_store;
  int completed = 0;  // documents loaded whole since the window started, or since reset

 private:
  TempFolder folder_;
  std::unique_ptr<app::MainWindow> window_;
};

}  // namespace pelterra::test_support
