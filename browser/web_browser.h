// WebBrowser: the embedded web browser, a WebKitGTK view behind the program's own small
// interface. A facade over parts with one role each, in this folder: the engine context
// (web_context), calls into the page (page_calls), the pages about loads that failed
// (load_failure_page, certificate_exception), downloads (web_downloads), the forms the user sends
// (form_submissions), the zoom (site_zoom), the find bar, the address in sight, the program's
// items in the page's context menu (copy_address_item, fill_menu), printing, and the styles and
// guards of the private world. Only this folder sees WebKit.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <gtkmm/widget.h>
#include <sigc++/signal.h>

#include "browser/browser_keys.h"
#include "browser/page_calls.h"
#include "browser/page_saving.h"
#include "browser/web_downloads.h"

namespace pelterra::browser {

class FindBar;

class WebBrowser {
 public:
  // Hands an address to the desktop's default web browser.
  using OpenElsewhere = std::function<void(const std::string& address)>;

  // A page that asks for a new window has its address handed to `open_elsewhere`, at most once
  // for each user action (a click, a key, a touch in the page); a form sent to a new window loads
  // in this browser instead. The browser answers its own keys (browser_keys.h; F1 it passes on
  // as signal_help_requested()) while the page has the focus, Ctrl and the wheel, and the mouse's
  // back and forward buttons. The zoom chosen for a site stays with it for the run. Call
  // LoadWebExtensionFrom (web_context.h) before the first browser is made.
  explicit WebBrowser(OpenElsewhere open_elsewhere);
  ~WebBrowser();
  WebBrowser(const WebBrowser&) = delete;
  WebBrowser& operator=(const WebBrowser&) = delete;

  // An absolute file path loads that local file; an http, https or file address is loaded as
  // given. Anything else (the empty address, a script, data, an address without a scheme) loads
  // nothing: a script address would run in the page on screen.
  void Navigate(const std::string& address);
  // Marks the load under way to be given up for the next navigation, when Navigate starts it;
  // alone it stops nothing (the program's Stop always comes before a Navigate).
  void StopForNextNavigation();

  // The browser area, for placing it in a window: the page, and over it the find bar and the
  // address in sight (address_overlay.h says when it shows what).
  Gtk::Widget& widget();
  // The page's own view inside the browser area: what takes the focus and the page's keys.
  Gtk::Widget& view();
  // What the address in sight says, as its accessible name, or the empty text while it is out of
  // sight.
  std::string AddressInSight() const;
  // What the address in sight tells of the page on screen as it arrives, in sight or not: its
  // host and how it was reached.
  std::string AddressTold() const;
  // The address of the page shown (as much of it as the program reads: sites::KeptAddress), or
  // the empty text.
  std::string CurrentAddress() const;
  // Carries out the browser's key command of `event`, if it has one: whether it did. The main
  // window passes on the keys pressed wherever the focus is.
  bool HandleKey(const GdkEventKey& event);
  bool RunCommand(BrowserCommand command);
  // The page's zoom: 1 for 100 %.
  double ZoomLevel() const;
  // The find bar over the browser area (Ctrl+F).
  FindBar& find_bar();

  // The title of the page shown, its first 4 KiB, or the empty text.
  std::string Title() const;
  // Whether the page shown is the program's own page about a load that failed.
  bool ShowsErrorPage() const;

  // Calls into the top-level document (page_calls.h): a script in the private world, or a
  // message to the program's web process extension. Never answered after the browser is gone.
  void CallScript(const std::string& function_body,
                  const std::map<std::string, std::string>& string_args,
                  PageCalls::ScriptDone done);
  void SendToPage(const char* name, GVariant* parameters, PageCalls::PageReply done);

  // Saves the page on screen whole as MHTML (page_saving.h).
  void SavePage(std::size_t largest, PageSaving::Saved done);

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
  // The page's context menu ends with "Fill This Page" and "Undo Fill"; these tell when the user
  // chooses one of them.
  sigc::signal<void()>& signal_fill_page();
  sigc::signal<void()>& signal_undo_fill();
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
  struct Handlers;
  // Connects every signal of the view and of the parts, in one place.
  void Connect();

  std::unique_ptr<Impl> impl_;
  OpenElsewhere open_elsewhere_;
  sigc::signal<void()> document_complete_;
  sigc::signal<void(int, int)> progress_change_;
  sigc::signal<void()> load_committed_;
  sigc::signal<void()> help_requested_;
  sigc::signal<void(const std::string&, const std::string&)> load_failed_;
  sigc::signal<void(const std::string&, const std::string&)> form_submitted_;
  sigc::signal<void(const std::string&)> title_changed_;
  sigc::signal<void(const std::string&, const std::string&)> permission_refused_;
};

// The world in which the program's scripts run, apart from the page's own scripts.
inline constexpr char kScriptWorldName[] = "pelterra";

}  // namespace pelterra::browser
