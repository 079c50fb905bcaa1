// The program's web browser alone in a window, on pages that a test or benchmark serves from
// 127.0.0.1: what the fill and the browser are tested and measured on.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtkmm.h>

#include "autofill/page_fill.h"
#include "browser/web_browser.h"
#include "tests/support/browser_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/page_script.h"

namespace pelterra::test_support {

class BrowserPageHarness {
 public:
  BrowserPageHarness() {
    browser_ = std::make_unique<browser::WebBrowser>(
        [this](const std::string& address) { opened_elsewhere.push_back(address); });
    window_.set_default_size(1024, 768);
    window_.add(browser_->widget());
    window_.show_all();
    browser_->signal_document_complete().connect([this] { ++document_completes; });
  }

  // Serves `body` at `path` (any query after it), as `content_type`, after `delay`.
  void AddPage(const std::string& path, std::string body,
               std::string content_type = "text/html; charset=utf-8",
               std::chrono::milliseconds delay = {}) {
    std::lock_guard lock(mutex_);
    pages_[path] = {HttpResponse{200, std::move(content_type), std::move(body)}, delay};
  }
  std::string Url(const std::string& path) const { return server_.origin() + path; }

  browser::WebBrowser& browser() { return *browser_; }
  Gtk::Window& window() { return window_; }
  const HttpServer& server() const { return server_; }

  // A fill wired to the browser as the main window wires it: each completed load filled with
  // `active_item` as it is then, "Fill This Page" and "Undo Fill" of the context menu, and a new
  // page leaving nothing to undo. `active_item` must outlive the filler.
  std::unique_ptr<autofill::PageFiller> FillAsTheWindowDoes(const items::InfoItem& active_item) {
    auto filler = std::make_unique<autofill::PageFiller>(
        [this](const char* name, GVariant* parameters, std::function<void(GVariant*)> done) {
          browser_->SendToPage(name, parameters, std::move(done));
        });
    autofill::PageFiller* fill = filler.get();
    browser_->signal_document_complete().connect(
        [this, fill, &active_item] { fill->Fill(active_item, browser_->CurrentAddress()); });
    browser_->signal_fill_page().connect([fill, &active_item] { fill->FillOnRequest(active_item); });
    browser_->signal_undo_fill().connect([fill] { fill->Undo(); });
    browser_->signal_load_committed().connect([fill] { fill->PageReplaced(); });
    fill->OnCanUndoChanged([this](bool can_undo) { browser_->SetUndoFillEnabled(can_undo); });
    return filler;
  }

  // Runs `function_body` in the program's private world, where the page's scripts cannot colour
  // what it reads.
  std::optional<std::string> Evaluate(const std::string& function_body) {
    return RunPageScript(*browser_, function_body);
  }

  // The addresses handed to the default web browser.
  std::vector<std::string> opened_elsewhere;
  int document_completes = 0;  // documents loaded whole since the harness began

 private:
  struct Served {
    HttpResponse response;
    std::chrono::milliseconds delay;
  };
  HttpResponse Serve(const std::string& target) {
    const std::string path = target.substr(0, target.find('?'));
    Served served{HttpResponse{404, "text/plain", "not found"}, {}};
    {
      std::lock_guard lock(mutex_);
      if (auto found = pages_.find(path); found != pages_.end()) served = found->second;
    }
    std::this_thread::sleep_for(served.delay);
    return served.response;
  }

  // GTK and the web extension are ready before any widget is made.
  struct Ready {
    Ready() { InitBrowserTests(); }
  } ready_;
  std::unique_ptr<browser::WebBrowser> browser_;
  Gtk::Window window_;
  std::mutex mutex_;
  std::map<std::string, Served> pages_;
  HttpServer server_{[this](const std::string& target) { return Serve(target); }};
};

}  // namespace pelterra::test_support
