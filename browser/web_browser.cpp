#include "browser/web_browser.h"

#include <webkit2/webkit2.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <gtkmm/overlay.h>

#include "base/glib_ptr.h"
#include "base/translation.h"
#include "browser/address_overlay.h"
#include "browser/certificate_exception.h"
#include "browser/copy_address_item.h"
#include "browser/fill_menu.h"
#include "browser/find_bar.h"
#include "browser/form_state_guard.h"
#include "browser/form_submissions.h"
#include "browser/load_failure_page.h"
#include "browser/page_style.h"
#include "browser/print_dialog.h"
#include "browser/site_zoom.h"
#include "browser/web_context.h"
#include "sites/web_address.h"

namespace pelterra::browser {
namespace {

bool IsWebAddress(const char* uri) {
  return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"));
}

// The longest address that the browser loads, as other browsers draw the line: a longer one
// would keep the window busy at every step of its load.
constexpr std::size_t kLongestNavigation = 2 * 1024 * 1024;

// The mouse's back and forward buttons, as X numbers them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

// The longest title that the program reads of a page.
constexpr std::size_t kLongestTitle = 4096;

}  // namespace

// The view and its parts.
struct WebBrowser::Impl {
  explicit Impl(WebKitWebView* made)
      : view(made),
        copy_address([this] { return shown_address; }),
        calls(made),
        zoom(made),
        style(made),
        downloads(made),
        saving(made) {}

  GObjectPtr<WebKitWebView> view;
  Gtk::Widget* widget = nullptr;
  Gtk::Overlay area;
  AddressOverlay address;
  FindBar find_bar;
  CopyAddressItem copy_address;
  FillMenu fill_menu;
  PageCalls calls;
  SiteZoom zoom;
  PageStyle style;
  WebDownloads downloads;
  PageSaving saving;
  FormSubmissions forms;
  CertificateException certificates;

  // Between the start of a load and its commit the view's address is the one requested, not the
  // page's on screen.
  bool load_provisional = false;
  // The load under way committed a new document and has not failed: its end is a document loaded
  // whole.
  bool load_committed = false;
  bool load_failed = false;
  // The program's page about a failed load is loading, or on screen.
  bool error_page_loading = false;
  bool shows_error_page = false;
  // The whole address of the page on screen, as the address in sight last showed it.
  std::string shown_address;
  // The next navigation gives up the load under way first.
  bool stop_pending = false;
  // Whether a new window may still be handed to the default browser: once per user action.
  bool window_allowed = true;

  // Shows the address and security of the page on screen, of which `event` became.
  void ShowPageAddress(PageEvent event) {
    const char* uri = webkit_web_view_get_uri(view.get());
    // The address behind accepting a certificate is the program's own, never a page's.
    if (uri == nullptr || *uri == '\0' || IsCertificateAcceptance(uri)) return;
    ConnectionSecurity security = ConnectionSecurity::kPlain;
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
    if (g_str_has_prefix(uri, "file:")) {
      security = ConnectionSecurity::kLocalFile;
    } else if (g_str_has_prefix(uri, "https:") &&
               webkit_web_view_get_tls_info(view.get(), &certificate, &errors)) {
      security = errors == 0 ? ConnectionSecurity::kSecure : ConnectionSecurity::kException;
    }
    shown_address = uri;
    address.ShowPage(sites::KeptAddress(uri), security, event);
  }

  WebKitFindController* Finder() { return webkit_web_view_get_find_controller(view.get()); }
  void Find(const std::string& text) {
    if (text.empty()) {
      webkit_find_controller_search_finish(Finder());
      return;
    }
    const guint32 options = WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;
    webkit_find_controller_count_matches(Finder(), text.c_str(), options, G_MAXUINT);
    webkit_find_controller_search(Finder(), text.c_str(), options, G_MAXUINT);
  }
};

// WebKit's signals, handled in the browser's name; each is named after its signal.
struct WebBrowser::Handlers {
  static WebBrowser& Of(gpointer self) { return *static_cast<WebBrowser*>(self); }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    WebBrowser& browser = Of(self);
    Impl& impl = *browser.impl_;
    if (event == WEBKIT_LOAD_STARTED) {
      impl.load_provisional = true;
      impl.load_committed = false;
      impl.load_failed = false;
      if (const auto form = impl.forms.LoadStarted()) {
        browser.form_submitted_.emit(form->first, form->second);
      }
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
      impl.load_provisional = false;
      impl.forms.PageShown(sites::KeptAddress(webkit_web_view_get_uri(view)));
      impl.downloads.PageChanged();
      impl.calls.DocumentReplaced();
      impl.saving.DocumentReplaced();
      impl.zoom.PageChanged();
      impl.load_committed = true;
      impl.shows_error_page = std::exchange(impl.error_page_loading, false);
      // The offer to accept a certificate goes with the page that made it.
      if (!impl.shows_error_page) impl.certificates.PageLeft();
      impl.ShowPageAddress(PageEvent::kArrived);
      impl.style.DocumentReplaced();
      browser.load_committed_.emit();
    }
    if (event == WEBKIT_LOAD_FINISHED) {
      // A load that never committed leaves the page that was on screen.
      impl.load_provisional = false;
      impl.ShowPageAddress(PageEvent::kLoaded);
      browser.progress_change_.emit(-1, 100);
      const bool whole = impl.load_committed && !impl.load_failed;
      impl.load_committed = false;
      if (whole) browser.document_complete_.emit();
    }
  }

  // A page could not be loaded: the program's own page says which, why, and offers to try
  // again. It loads as any page does, with its progress and its completion.
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, const char* failing_uri,
                               GError* error, gpointer self) {
    WebBrowser& browser = Of(self);
    browser.impl_->load_failed = true;
    const char* reason = LoadFailureReason(error);
    if (!reason || !failing_uri) return FALSE;
    const std::string address = sites::KeptAddress(failing_uri);
    const std::string page = LoadFailurePage(address, _(reason), error->message);
    browser.impl_->error_page_loading = true;
    webkit_web_view_load_alternate_html(view, page.c_str(), failing_uri, failing_uri);
    browser.load_failed_.emit(address, reason);
    return TRUE;
  }

  // A certificate that the browser does not trust: the program's page shows it and offers to go
  // on. The load ends as a failed one.
  static gboolean OnLoadFailedWithTlsErrors(WebKitWebView* view, const char* failing_uri,
                                            GTlsCertificate* certificate,
                                            GTlsCertificateFlags errors, gpointer self) {
    WebBrowser& browser = Of(self);
    Impl& impl = *browser.impl_;
    impl.load_failed = true;
    const std::string address = sites::KeptAddress(failing_uri);
    const std::string page = impl.certificates.Offer(address, certificate, errors);
    impl.error_page_loading = true;
    webkit_web_view_load_alternate_html(view, page.c_str(), failing_uri, failing_uri);
    browser.load_failed_.emit(address, kCertificateReason);
    return TRUE;
  }

  // The page's address changed without a new document (a fragment, the history API), or a load
  // that did not commit ended: the address in sight follows the page on screen.
  static void OnNotifyUri(WebKitWebView* view, GParamSpec*, gpointer self) {
    Impl& impl = *Of(self).impl_;
    if (impl.load_provisional) return;
    impl.forms.PageShown(sites::KeptAddress(webkit_web_view_get_uri(view)));
    impl.ShowPageAddress(PageEvent::kChanged);
  }

  static void OnNotifyTitle(WebKitWebView*, GParamSpec*, gpointer self) {
    WebBrowser& browser = Of(self);
    browser.title_changed_.emit(browser.Title());
  }

  static void OnNotifyEstimatedLoadProgress(WebKitWebView* view, GParamSpec*, gpointer self) {
    const double fraction = webkit_web_view_get_estimated_load_progress(view);
    Of(self).progress_change_.emit(static_cast<int>(std::lround(fraction * 100.0)), 100);
  }

  static void OnMouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint,
                                   gpointer self) {
    const char* link = webkit_hit_test_result_context_is_link(hit)
                           ? webkit_hit_test_result_get_link_uri(hit)
                           : nullptr;
    Of(self).impl_->address.ShowLink(link ? std::string_view(link) : std::string_view());
  }

  static gboolean OnMotionNotifyEvent(GtkWidget* view, GdkEventMotion* event, gpointer self) {
    Of(self).impl_->address.PointerAt(event->x, event->y, gtk_widget_get_allocated_width(view),
                                      gtk_widget_get_allocated_height(view));
    return FALSE;
  }

  static gboolean OnLeaveNotifyEvent(GtkWidget*, GdkEventCrossing*, gpointer self) {
    Of(self).impl_->address.PointerLeft();
    return FALSE;
  }

  // The browser gives a page nothing beyond the page itself: no location, notifications, camera
  // or microphone; the user is told what the page asked for.
  static gboolean OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                                      gpointer self) {
    webkit_permission_request_deny(request);
    const char* what = N_("a permission");
    if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) {
      what = N_("your location");
    } else if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
      what = N_("permission to show notifications");
    } else if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
      what = N_("your camera or microphone");
    } else if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) {
      what = N_("control of the pointer");
    }
    Of(self).permission_refused_.emit(sites::KeptAddress(webkit_web_view_get_uri(view)),
                                      _(what));
    return TRUE;
  }

  // Navigations: an address longer than any browser loads is not loaded; "Accept the Risk and
  // Continue" of the error page on screen allows its certificate and loads the page; a form's
  // navigation is noted, and a navigation that the user started may turn into their download.
  // A response that the browser cannot show (an archive, a document sent without an attachment
  // header) is downloaded rather than dropped, when it is the page itself, not a part of it.
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    Impl& impl = *Of(self).impl_;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
      if ((uri && strnlen(uri, kLongestNavigation + 1) > kLongestNavigation) ||
          impl.certificates.TakeAcceptance(view, uri, impl.shows_error_page)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      impl.forms.NavigationAllowed(action);
      if (webkit_navigation_action_is_user_gesture(action)) impl.downloads.UserNavigated();
      return FALSE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response) ||
        !webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      return FALSE;
    }
    webkit_policy_decision_download(decision);
    return TRUE;
  }

  // A page asks for a new window; the program creates none. A form sent to a new window loads
  // here instead: its address may hold the form's fields, a password among them, which must
  // not reach another program's command line. Any other address goes to the default web
  // browser, at most one for each user action, as a browser's popup blocker allows: a page
  // that opens windows in a loop after one click hands over one.
  static GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer self) {
    WebBrowser& browser = Of(self);
    Impl& impl = *browser.impl_;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (!request) return nullptr;
    impl.forms.NavigationAllowed(action);
    switch (webkit_navigation_action_get_navigation_type(action)) {
      case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        webkit_web_view_load_request(view, request);
        return nullptr;
      default:
        break;
    }
    const char* uri = webkit_uri_request_get_uri(request);
    if (!IsWebAddress(uri) || !impl.window_allowed) return nullptr;
    if (strnlen(uri, sites::kLongestAddress + 1) > sites::kLongestAddress) return nullptr;
    impl.window_allowed = false;
    if (browser.open_elsewhere_) browser.open_elsewhere_(uri);
    return nullptr;
  }

  // Every context menu of the page, on a field or not, ends with "Copy Page Address" and the
  // fill's two items.
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult*, gpointer self) {
    Of(self).impl_->copy_address.AppendTo(menu);
    Of(self).impl_->fill_menu.AppendTo(menu);
    return FALSE;
  }

  // The browser's own keys, before the page sees them. Each key press is a user action.
  static gboolean OnKeyPressEvent(GtkWidget*, GdkEventKey* event, gpointer self) {
    WebBrowser& browser = Of(self);
    browser.impl_->window_allowed = true;
    return browser.HandleKey(*event);
  }

  // The mouse's back and forward buttons. Each press of a button is a user action.
  static gboolean OnButtonPressEvent(GtkWidget*, GdkEventButton* event, gpointer self) {
    Impl& impl = *Of(self).impl_;
    impl.window_allowed = true;
    if (event->type != GDK_BUTTON_PRESS) return FALSE;  // the second press of a double click
    switch (event->button) {
      case kBackButton:
        webkit_web_view_go_back(impl.view.get());
        return TRUE;
      case kForwardButton:
        webkit_web_view_go_forward(impl.view.get());
        return TRUE;
      default:
        return FALSE;
    }
  }

  // A touch that starts on the page is a user action too.
  static gboolean OnTouchEvent(GtkWidget*, GdkEvent* event, gpointer self) {
    if (event->type == GDK_TOUCH_BEGIN) Of(self).impl_->window_allowed = true;
    return FALSE;
  }

  // Ctrl and the wheel zoom the page, as in every browser.
  static gboolean OnScrollEvent(GtkWidget*, GdkEventScroll* event, gpointer self) {
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP) dy = -1;
    if (event->direction == GDK_SCROLL_DOWN) dy = 1;
    if (event->direction == GDK_SCROLL_SMOOTH) dy = event->delta_y;
    if (dy < 0) Of(self).impl_->zoom.Step(1);
    if (dy > 0) Of(self).impl_->zoom.Step(-1);
    return TRUE;
  }

  static void OnCountedMatches(WebKitFindController*, guint count, gpointer self) {
    Of(self).impl_->find_bar.ShowMatchCount(count);
  }
  static void OnFailedToFindText(WebKitFindController*, gpointer self) {
    Of(self).impl_->find_bar.ShowMatchCount(0);
  }
};

WebBrowser::WebBrowser(OpenElsewhere open_elsewhere)
    : impl_(std::make_unique<Impl>(WEBKIT_WEB_VIEW(
          g_object_ref_sink(webkit_web_view_new_with_context(SharedContext()))))),
      open_elsewhere_(std::move(open_elsewhere)) {
  // The browser holds its own reference, so the view lives as long as the browser, wherever it
  // is placed. Hardware acceleration follows WebKit's own policy: on where the desktop supports
  // it, off where WEBKIT_DISABLE_COMPOSITING_MODE asks (the test session's Xvfb has no GPU).
  impl_->widget = Glib::wrap(GTK_WIDGET(impl_->view.get()));
  impl_->area.add(*impl_->widget);
  impl_->area.add_overlay(impl_->address);
  impl_->area.set_overlay_pass_through(impl_->address, true);
  impl_->area.add_overlay(impl_->find_bar);
  impl_->widget->show();
  AddFormStateGuard(webkit_web_view_get_user_content_manager(impl_->view.get()));
  Connect();
}

void WebBrowser::Connect() {
  GObject* view = G_OBJECT(impl_->view.get());
  const auto on = [this, view](const char* signal, GCallback handler) {
    g_signal_connect(view, signal, handler, this);
  };
  on("load-changed", G_CALLBACK(Handlers::OnLoadChanged));
  on("load-failed", G_CALLBACK(Handlers::OnLoadFailed));
  on("load-failed-with-tls-errors", G_CALLBACK(Handlers::OnLoadFailedWithTlsErrors));
  on("notify::uri", G_CALLBACK(Handlers::OnNotifyUri));
  on("notify::title", G_CALLBACK(Handlers::OnNotifyTitle));
  on("notify::estimated-load-progress", G_CALLBACK(Handlers::OnNotifyEstimatedLoadProgress));
  on("mouse-target-changed", G_CALLBACK(Handlers::OnMouseTargetChanged));
  on("motion-notify-event", G_CALLBACK(Handlers::OnMotionNotifyEvent));
  on("leave-notify-event", G_CALLBACK(Handlers::OnLeaveNotifyEvent));
  on("permission-request", G_CALLBACK(Handlers::OnPermissionRequest));
  on("decide-policy", G_CALLBACK(Handlers::OnDecidePolicy));
  on("create", G_CALLBACK(Handlers::OnCreate));
  on("context-menu", G_CALLBACK(Handlers::OnContextMenu));
  on("key-press-event", G_CALLBACK(Handlers::OnKeyPressEvent));
  on("button-press-event", G_CALLBACK(Handlers::OnButtonPressEvent));
  on("touch-event", G_CALLBACK(Handlers::OnTouchEvent));
  on("scroll-event", G_CALLBACK(Handlers::OnScrollEvent));

  WebKitFindController* finder = impl_->Finder();
  g_signal_connect(finder, "counted-matches", G_CALLBACK(Handlers::OnCountedMatches), this);
  g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(Handlers::OnFailedToFindText), this);
  impl_->find_bar.signal_text_changed().connect(
      [this](const std::string& text) { impl_->Find(text); });
  impl_->find_bar.signal_next().connect(
      [this] { webkit_find_controller_search_next(impl_->Finder()); });
  impl_->find_bar.signal_previous().connect(
      [this] { webkit_find_controller_search_previous(impl_->Finder()); });
  impl_->find_bar.signal_closed().connect([this] {
    webkit_find_controller_search_finish(impl_->Finder());
    impl_->widget->grab_focus();
  });
}

WebBrowser::~WebBrowser() {
  g_signal_handlers_disconnect_by_data(impl_->view.get(), this);
  g_signal_handlers_disconnect_by_data(impl_->Finder(), this);
}

void WebBrowser::Navigate(const std::string& address) {
  const bool stop_first = std::exchange(impl_->stop_pending, false);
  if (!sites::IsNavigableAddress(address)) return;
  if (stop_first) webkit_web_view_stop_loading(impl_->view.get());
  if (g_path_is_absolute(address.c_str())) {
    GCharPtr uri(g_filename_to_uri(address.c_str(), nullptr, nullptr));
    if (uri) webkit_web_view_load_uri(impl_->view.get(), uri.get());
    return;
  }
  webkit_web_view_load_uri(impl_->view.get(), address.c_str());
}

void WebBrowser::StopForNextNavigation() { impl_->stop_pending = true; }

Gtk::Widget& WebBrowser::widget() { return impl_->area; }

Gtk::Widget& WebBrowser::view() { return *impl_->widget; }

std::string WebBrowser::AddressInSight() const {
  if (!impl_->address.get_visible()) return {};
  return impl_->address.get_accessible()->get_name();
}

std::string WebBrowser::AddressTold() const { return impl_->address.PageTold(); }

std::string WebBrowser::CurrentAddress() const {
  return sites::KeptAddress(webkit_web_view_get_uri(impl_->view.get()));
}

bool WebBrowser::HandleKey(const GdkEventKey& event) {
  return RunCommand(BrowserCommandOf(event.keyval, event.state));
}

bool WebBrowser::RunCommand(BrowserCommand command) {
  WebKitWebView* view = impl_->view.get();
  switch (command) {
    case BrowserCommand::kBack:
      webkit_web_view_go_back(view);
      return true;
    case BrowserCommand::kForward:
      webkit_web_view_go_forward(view);
      return true;
    case BrowserCommand::kReload:
      webkit_web_view_reload(view);
      return true;
    case BrowserCommand::kStop:
      // Escape closes the find bar, or stops a load; otherwise it belongs to the page.
      if (impl_->find_bar.IsOpen()) {
        impl_->find_bar.Close();
        return true;
      }
      if (!webkit_web_view_is_loading(view)) return false;
      webkit_web_view_stop_loading(view);
      return true;
    case BrowserCommand::kHelp:
      help_requested_.emit();
      return true;
    case BrowserCommand::kZoomIn:
      impl_->zoom.Step(1);
      return true;
    case BrowserCommand::kZoomOut:
      impl_->zoom.Step(-1);
      return true;
    case BrowserCommand::kZoomReset:
      impl_->zoom.Step(0);
      return true;
    case BrowserCommand::kFind:
      impl_->find_bar.Open();
      return true;
    case BrowserCommand::kFindNext:
    case BrowserCommand::kFindPrevious:
      // A closed bar opens (and finds its text again); with nothing to find, it asks for it.
      if (!impl_->find_bar.IsOpen() || impl_->find_bar.Text().empty()) {
        impl_->find_bar.Open();
        return true;
      }
      if (command == BrowserCommand::kFindNext) {
        webkit_find_controller_search_next(impl_->Finder());
      } else {
        webkit_find_controller_search_previous(impl_->Finder());
      }
      return true;
    case BrowserCommand::kPrint:
      ShowPrintDialog(view);
      return true;
    case BrowserCommand::kNone:
      break;
  }
  return false;
}

double WebBrowser::ZoomLevel() const { return webkit_web_view_get_zoom_level(impl_->view.get()); }

FindBar& WebBrowser::find_bar() { return impl_->find_bar; }

std::string WebBrowser::Title() const {
  const char* title = webkit_web_view_get_title(impl_->view.get());
  if (title == nullptr) return {};
  // A title that a page makes megabytes long is kept to its beginning, cut between characters.
  std::size_t length = strnlen(title, kLongestTitle + 1);
  if (length > kLongestTitle) {
    length = kLongestTitle;
    while (length > 0 && (static_cast<unsigned char>(title[length]) & 0xC0) == 0x80) --length;
  }
  return std::string(title, length);
}

bool WebBrowser::ShowsErrorPage() const { return impl_->shows_error_page; }

void WebBrowser::CallScript(const std::string& function_body,
                            const std::map<std::string, std::string>& string_args,
                            PageCalls::ScriptDone done) {
  impl_->calls.CallScript(function_body, string_args, std::move(done));
}

void WebBrowser::SendToPage(const char* name, GVariant* parameters, PageCalls::PageReply done) {
  impl_->calls.SendToPage(name, parameters, std::move(done));
}

void WebBrowser::SavePage(std::size_t largest, PageSaving::Saved done) {
  impl_->saving.Save(largest, std::move(done));
}

void WebBrowser::SetUndoFillEnabled(bool enabled) { impl_->fill_menu.SetUndoEnabled(enabled); }

void WebBrowser::UseHttpProxy(const std::string& proxy_address) {
  browser::UseHttpProxy(proxy_address);
}

sigc::signal<void()>& WebBrowser::signal_fill_page() {
  return impl_->fill_menu.signal_fill_page();
}

sigc::signal<void()>& WebBrowser::signal_undo_fill() {
  return impl_->fill_menu.signal_undo_fill();
}

sigc::signal<void(const DownloadStatus&)>& WebBrowser::signal_download_changed() {
  return impl_->downloads.signal_changed();
}

void WebBrowser::CancelDownload(int id) { impl_->downloads.Cancel(id); }

sigc::signal<void(std::size_t)>& WebBrowser::signal_downloads_held() {
  return impl_->downloads.signal_held_changed();
}

void WebBrowser::AllowHeldDownloads() { impl_->downloads.AllowHeld(); }

}  // namespace pelterra::browser
