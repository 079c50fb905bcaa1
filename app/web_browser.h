// WebBrowser: the embedded web browser, a WebKitGTK view behind the program's own small
// interface. This is the only place that sees WebKit.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include "app/browser.h"
#include "app/browser_keys.h"
#include "app/shell.h"
#include "app/web_downloads.h"

namespace pelterra::app {

class FindBar;

class WebBrowser : public Browser {
 public:
  // A page that asks for a new window has its address handed to `shell`, at most once for
  // each user action (a click, a key, a touch in the page); a form sent to a new window loads
  // in this browser instead. The browser answers its own keys (browser_keys.h; F1 it passes on
  // as signal_help_requested()) while the page has the focus, Ctrl and the wheel, and the mouse's
  // back and forward buttons. The zoom chosen for a site stays with it for the run.
  explicit WebBrowser(Shell& shell);

  // Loads the program's web process extension, which marks the fields that the fill writes,
  // from `folder` into every web process started from now on, and tells it the name of the
  // private script world. Call it before the first browser is made.
  static void LoadWebExtensionFrom(const std::filesystem::path& folder);
  ~WebBrowser() override;
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;

  // An absolute file path loads that local file; an http, https or file address is loaded as
  // given. Anything else (the empty address, a script, data, an address without a scheme) loads
  // nothing: a script address would run in the page on screen.
  void Navigate(const std::string& address) override;
  // Takes effect with the next navigation: a Stop never cancels a load that no later
  // navigation replaces.
  void Stop() override;

  // The browser area, for placing it in a window: the page, and over it the address in sight
  // (the loaded page's host and how securely it was reached, or the address of the link under
  // the pointer).
  Gtk::Widget& widget();
  // The page's own view inside the browser area: what takes the focus and the page's keys.
  Gtk::Widget& view();
  // What the address in sight says, as its accessible name: it starts with the host.
  std::string AddressInSight() const;
  // The address of the page shown, or the empty text.
  std::string CurrentAddress() const;
  // Carries out the browser's key command of `event`, if it has one: whether it did. The main
  // window passes on the keys pressed wherever the focus is.
  bool HandleKey(const GdkEventKey& event);
  bool RunCommand(BrowserCommand command);
  // The page's zoom: 1 for 100 %.
  double ZoomLevel() const;
  // The find bar over the browser area (Ctrl+F).
  FindBar& find_bar();

  // The title of the page shown, or the empty text.
  std::string Title() const;
  // Whether the page shown is the program's own page about a load that failed.
  bool ShowsErrorPage() const;

  // Calls `function_body` as an async function in the program's private script world of
  // the top-level page, with `string_args` as its named arguments. `done` receives the
  // function's result as text (a string result as it is, anything else converted), or
  // nothing when the page has no document, the call failed or another document replaced the
  // page before it answered. `done` is never called after the browser is destroyed.
  using ScriptDone = std::function<void(std::optional<std::string>)>;
  void CallScript(const std::string& function_body,
                  const std::map<std::string, std::string>& string_args, ScriptDone done);

  // Sends the message `name` with `parameters` (a floating GVariant, which the call takes) to the
  // program's web process extension in the top-level page. `done` receives the reply's
  // parameters, valid during the call, or null when no page answered (another document replaced
  // the page before it did); it is never called after the browser is destroyed.
  using PageReply = std::function<void(GVariant* reply)>;
  void SendToPage(const char* name, GVariant* parameters, PageReply done);

  // Whether "Undo Fill" in the page's context menu can be chosen; at first it cannot.
  void SetUndoFillEnabled(bool enabled);

  // Sends every web request through the HTTP proxy at `proxy_address`; an empty address goes
  // back to the system's own proxy settings. The setting is shared by every view.
  void UseHttpProxy(const std::string& proxy_address);

  // A top-level document has been loaded whole: its load committed and finished (the program's
  // own page for a load that failed too). A load that was stopped, failed or turned into a
  // download leaves the page that was on screen, and raises nothing.
  sigc::signal<void()>& signal_document_complete() { return document_complete_; }
  // Progress and its maximum; Progress is -1 when a load has ended.
  sigc::signal<void(int, int)>& signal_progress_change() { return progress_change_; }
  // A new top-level document has replaced the page: a load has been committed.
  sigc::signal<void()>& signal_load_committed() { return load_committed_; }
  // The page's context menu (WebKit's own, on the page and in its fields alike) ends with
  // "Fill This Page" and "Undo Fill"; these tell when the user chooses one of them.
  sigc::signal<void()>& signal_fill_page() { return fill_page_; }
  sigc::signal<void()>& signal_undo_fill() { return undo_fill_; }
  // A download of this browser started, went on or ended (web_downloads.h). A response that the
  // browser cannot show is downloaded too.
  sigc::signal<void(const DownloadStatus&)>& signal_download_changed();
  // Gives up the download `id` if it runs.
  void CancelDownload(int id);
  // A page gets one download that the user did not start (a click or a key of theirs); more
  // are held back, and this tells how many the page on screen holds back now.
  sigc::signal<void(std::size_t)>& signal_downloads_held();
  // The user allows the downloads held back: they are asked for again.
  void AllowHeldDownloads();
  // F1 was pressed in the page: the user asks for the help page.
  sigc::signal<void()>& signal_help_requested() { return help_requested_; }
  // The page at an address could not be loaded, for a reason in plain English words, as the
  // campaign record keeps it (Translate() gives it in the user's language). A load that was
  // stopped or replaced, or turned into a download, did not fail.
  sigc::signal<void(const std::string& address, const std::string& reason)>& signal_load_failed() {
    return load_failed_;
  }
  // The title of the page shown changed; it may come after the page's load ended.
  sigc::signal<void(const std::string& title)>& signal_title_changed() { return title_changed_; }
  // The user sent a form of the page shown, at `page_address`, to `target`, and the page that
  // answers it is loading: a form of the top-level page, sent by a click or a key of the user's.
  // A form that a page's script sends by itself, or that loads in a frame, is not told.
  sigc::signal<void(const std::string& page_address, const std::string& target)>&
  signal_form_submitted() {
    return form_submitted_;
  }
  // The page asked for something that the browser never gives (the user's location, to show
  // notifications, the camera or microphone...), in the user's words; the request was refused.
  sigc::signal<void(const std::string& page_address, const std::string& what)>&
  signal_permission_refused() {
    return permission_refused_;
  }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Shell& shell_;
  sigc::signal<void()> document_complete_;
  sigc::signal<void(int, int)> progress_change_;
  sigc::signal<void()> load_committed_;
  sigc::signal<void()> fill_page_;
  sigc::signal<void()> undo_fill_;
  sigc::signal<void()> help_requested_;
  sigc::signal<void(const std::string&, const std::string&)> load_failed_;
  sigc::signal<void(const std::string&, const std::string&)> form_submitted_;
  sigc::signal<void(const std::string&)> title_changed_;
  sigc::signal<void(const std::string&, const std::string&)> permission_refused_;

  friend struct WebBrowserSignals;
};

// The world in which the program's scripts run, apart from the page's own scripts. A script
// there restyles the top-level page by posting a style sheet's text to
// window.webkit.messageHandlers.pageStyle: it applies as a user style sheet, which the page's
// scripts cannot see, in place of the one posted before, until a new document replaces the page.
// The empty text takes it away.
inline constexpr char kScriptWorldName[] = "pelterra";

// The folder of the web process extension inside the program folder (the build puts it there).
inline constexpr char kWebExtensionFolder[] = "web-extension";

}  // namespace pelterra::app
