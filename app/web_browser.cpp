#include "app/web_browser.h"

#include <gtk/gtkunixprint.h>
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/address_overlay.h"
#include "app/find_bar.h"
#include "app/page_template.h"
#include "autofill/fill_message.h"
#include "base/glib_ptr.h"
#include "base/translation.h"
#include "sites/web_address.h"
#include "text/file_io.h"

// The program's pages, compiled in (app.gresource.xml).
GResource* pelterra_app_get_resource();

namespace pelterra::app {
namespace {

struct UserStyleSheetUnref {
  void operator()(WebKitUserStyleSheet* sheet) const { webkit_user_style_sheet_unref(sheet); }
};

constexpr char kPageStyleHandler[] = "pageStyle";

bool IsWebAddress(const char* uri) {
  return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"));
}

// The longest address that the browser loads, as other browsers draw the line.
constexpr std::size_t kLongestNavigation = 2 * 1024 * 1024;

// The mouse's back and forward buttons, as X numbers them.
constexpr guint kBackButton = 8;
constexpr guint kForwardButton = 9;

// The zoom levels that Ctrl+plus and Ctrl+minus step through, as browsers offer them.
constexpr double kZoomLevels[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1,
                                  1.2, 1.33, 1.5,  1.7, 2.0, 2.4, 3.0};

// Why a load failed, in plain English words that Translate() gives in the user's language; null
// when the load was given up rather than failed: stopped, replaced by another load, or handed
// over as a download.
const char* PlainReason(const GError* error) {
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
    return nullptr;
  }
  if (error->domain == G_RESOLVER_ERROR) {
    return N_(
        "No site with this name could be found. Check the address, and that the computer is "
        "connected to the Internet.");
  }
  if (error->domain == G_TLS_ERROR) {
    return N_(
        "The site's secure connection could not be set up or trusted, so the page was not "
        "loaded.");
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return N_(
            "The site's server refused the connection. It may be down or busy; try again "
            "later.");
      case G_IO_ERROR_TIMED_OUT:
        return N_("The site did not answer in time. It may be busy; try again later.");
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return N_(
            "The network cannot reach this site. Check that the computer is connected to the "
            "Internet.");
      case G_IO_ERROR_NOT_FOUND:
        return N_("There is no such file on this computer.");
      case G_IO_ERROR_CONNECTION_CLOSED:
        return N_("The connection to the site broke off before the page arrived.");
      default:
        break;
    }
  }
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        return N_("There is no such file on this computer.");
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        return N_("The browser cannot open addresses of this kind.");
      default:
        break;
    }
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    switch (error->code) {
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
        return N_("The browser cannot open addresses of this kind.");
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
        return N_("The browser cannot show this kind of content.");
      case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT:
        return N_(
            "The browser does not connect to this port of a server, which is kept for "
            "services other than web pages.");
      default:
        break;
    }
  }
  return N_("The page could not be loaded.");
}

// Keeps a page's fields with absurd names or values out of the state that the browser hands the
// window as the page is left (pages/form_state_guard.js), in every frame of every document.
void AddFormStateGuard(WebKitUserContentManager* content) {
  constexpr char kPath[] = "/org/pelterra/app/pages/form_state_guard.js";
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
      g_resource_lookup_data(pelterra_app_get_resource(), kPath, G_RESOURCE_LOOKUP_FLAGS_NONE,
                             nullptr),
      &g_bytes_unref);
  if (!bytes) return;
  gsize size = 0;
  const auto* source = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // No value that a user types is a megabyte long.
  constexpr std::size_t kLongestValue = 1024 * 1024;
  const std::string script = std::string(source, size) + "(" +
                             std::to_string(autofill::kMaxFieldNameLength) + ", " +
                             std::to_string(kLongestValue) + ");";
  WebKitUserScript* guard = webkit_user_script_new_for_world(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorldName, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, guard);
  webkit_user_script_unref(guard);
}

// What the error page shows of a certificate that the browser did not trust, and the address
// that its "Accept the Risk and Continue" leads to.
struct CertificateFacts {
  std::string problem;
  std::string host;
  std::string subject;
  std::string issuer;
  std::string valid_from;
  std::string valid_until;
  std::string accept_address;
};

// The scheme of the address behind "Accept the Risk and Continue": the browser takes it, with the
// token of the page that offered it, and never loads it.
constexpr char kAcceptCertificateScheme[] = "pelterra-accept-certificate:";

// What is wrong with a certificate, in the user's words.
std::string CertificateProblem(GTlsCertificateFlags errors) {
  const std::pair<GTlsCertificateFlags, const char*> problems[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA,
       N_("it is not signed by an authority that this computer trusts (it may be self-signed)")},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, N_("it was issued for another site name")},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, N_("it is not valid yet")},
      {G_TLS_CERTIFICATE_EXPIRED, N_("it has expired")},
      {G_TLS_CERTIFICATE_REVOKED, N_("it has been revoked")},
      {G_TLS_CERTIFICATE_INSECURE, N_("it uses an algorithm that is no longer safe")},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, N_("it could not be checked")},
  };
  std::string text;
  for (const auto& [flag, words] : problems) {
    // TRANSLATORS: the separator between two problems of one certificate.
    if (errors & flag) text += (text.empty() ? "" : _("; ")) + std::string(_(words));
  }
  return text.empty() ? _("it could not be checked") : text;
}

std::string DateOf(GDateTime* time) {
  if (time == nullptr) return _("unknown");
  const GCharPtr text(g_date_time_format(time, "%Y-%m-%d %H:%M UTC"));
  g_date_time_unref(time);
  return text ? text.get() : _("unknown");
}

CertificateFacts FactsOf(GTlsCertificate* certificate, GTlsCertificateFlags errors,
                         const std::string& host, const std::string& accept_address) {
  const GCharPtr subject(g_tls_certificate_get_subject_name(certificate));
  const GCharPtr issuer(g_tls_certificate_get_issuer_name(certificate));
  return {CertificateProblem(errors),
          host,
          subject ? subject.get() : _("unknown"),
          issuer ? issuer.get() : _("unknown"),
          DateOf(g_tls_certificate_get_not_valid_before(certificate)),
          DateOf(g_tls_certificate_get_not_valid_after(certificate)),
          accept_address};
}

// The program's page that stands in for one that could not be loaded; for a certificate that was
// not trusted, with the certificate and the offer to go on. Without the page among the program's
// resources, the reason still shows, as plain text.
std::string ErrorPage(const std::string& address, const std::string& reason,
                      const std::string& engine_message,
                      const std::optional<CertificateFacts>& certificate = std::nullopt) {
  constexpr char kPath[] = "/org/pelterra/app/pages/load_error.html";
  GError* error = nullptr;
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
      g_resource_lookup_data(pelterra_app_get_resource(), kPath, G_RESOURCE_LOOKUP_FLAGS_NONE,
                             &error),
      &g_bytes_unref);
  std::map<std::string, std::string> values = {
      // TRANSLATORS: the language of this translation, as a web page names it (en, de, fr...).
      {"language", _("en")},
      {"title", _("Page not loaded")},
      {"heading", _("This page could not be loaded")},
      {"introduction", _("Pelterra asked for the page below, but it did not arrive.")},
      {"engine_said", _("The browser engine said:")},
      {"not_trusted", _("The site's certificate cannot be trusted:")},
      {"issued_to", _("Issued to")},
      {"issued_by", _("Issued by")},
      {"valid_from_term", _("Valid from")},
      {"valid_until_term", _("Valid until")},
      {"try_again", _("Try again")},
      {"accept", _("Accept the Risk and Continue")},
      {"address", address},
      {"reason", reason},
      {"engine_message", engine_message},
      {"kind", ""}};
  // TRANSLATORS: %1 is the site's host name, shown apart in the page.
  const std::string_view posing =
      _("Someone may be posing as %1 to read what you send it, your "
        "password among it. Go on only if you know why the "
        "certificate is so, for a site of your own or a test server.");
  const std::size_t host_at = posing.find("%1");
  values["posing_before"] = posing.substr(0, host_at);
  values["posing_after"] = host_at == std::string_view::npos ? "" : posing.substr(host_at + 2);
  if (certificate) {
    values.insert({{"certificate_problem", certificate->problem},
                   {"host", certificate->host},
                   {"subject", certificate->subject},
                   {"issuer", certificate->issuer},
                   {"valid_from", certificate->valid_from},
                   {"valid_until", certificate->valid_until},
                   {"accept_address", certificate->accept_address}});
    values["kind"] = "certificate";
  }
  if (!bytes) {
    g_warning("The page for a load that failed is missing: %s", error->message);
    g_error_free(error);
    return FillPageTemplate("<p>{{address}}</p><p>{{reason}}</p><p>{{engine_message}}</p>", values);
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  return FillPageTemplate(std::string_view(data, size), values);
}

// Beneath a device, which is no folder: no folder can ever be made there.
constexpr char kNoDiskCacheFolder[] = "/dev/null/pelterra-keeps-no-disk-cache";

// The print dialog for the page of `view`; the page prints when the user chooses Print. The dialog
// answers through its signal: the window goes on meanwhile, as with every dialog of the program.
void ShowPrintDialog(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWidget* dialog = gtk_print_unix_dialog_new(
      _("Print"), GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr);
  gtk_print_unix_dialog_set_embed_page_setup(GTK_PRINT_UNIX_DIALOG(dialog), TRUE);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The dialog holds the page's print operation until it closes.
  g_object_set_data_full(G_OBJECT(dialog), "print-operation", webkit_print_operation_new(view),
                         g_object_unref);
  g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* dialog, gint response, gpointer) {
                     auto* chosen = GTK_PRINT_UNIX_DIALOG(dialog);
                     auto* print = static_cast<WebKitPrintOperation*>(
                         g_object_get_data(G_OBJECT(dialog), "print-operation"));
                     GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(chosen);
                     if (response == GTK_RESPONSE_OK && printer != nullptr) {
                       GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(chosen);
                       gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
                       webkit_print_operation_set_print_settings(print, settings);
                       webkit_print_operation_set_page_setup(
                           print, gtk_print_unix_dialog_get_page_setup(chosen));
                       // Held until the page has printed, after the dialog is gone.
                       g_object_ref(print);
                       g_signal_connect(print, "finished",
                                        G_CALLBACK(+[](WebKitPrintOperation* done, gpointer) {
                                          g_object_unref(done);
                                        }),
                                        nullptr);
                       webkit_print_operation_print(print);
                       g_object_unref(settings);
                     }
                     gtk_widget_destroy(GTK_WIDGET(dialog));
                   }),
                   nullptr);
  gtk_widget_show(dialog);
}

// The browser's folder under `base`, made if it is missing. It holds logins, the sites visited
// and their security policies: only the user may enter it, whatever the umask, and also when an
// earlier start made it open to others.
std::string PrivateBrowserFolder(const char* base) {
  const GCharPtr path(g_build_filename(base, "pelterra", "webkit", nullptr));
  if (text::CreateFolders(path.get()).ok()) chmod(path.get(), 0700);
  return path.get();
}

// The engine context that every view of the program shares. Website data lasts per user, as
// a browser's does, so that a login to a directory site survives a restart: persistent cookies
// in an SQLite file in the user's data folder (session cookies stay in memory and end with
// the program), the engine's other website data beside them, its other caches in the user's
// cache folder. The browser's cache model keeps the pages gone back from in memory, with what the
// user typed, but no page is kept in a disk cache: an address that a form sent by GET holds the
// form's fields, a password among them. WebKit has no setting that turns its disk cache off under
// that model; given a folder that can never be made, its network process runs without one.
WebKitWebContext* SharedContext() {
  static WebKitWebContext* const context = [] {
    const std::string data_folder = PrivateBrowserFolder(g_get_user_data_dir());
    const std::string cache_folder = PrivateBrowserFolder(g_get_user_cache_dir());
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(),
        "disk-cache-directory", kNoDiskCacheFolder, nullptr);
    const std::string cookies = data_folder + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* shared = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_cache_model(shared, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return shared;
  }();
  return context;
}

// A call into the page, answered once: by the page, or by the browser with nothing when the
// document it went to has gone. A document that leaves for the in-memory back-forward cache is
// suspended in its web process and never answers.
class UnansweredCall {
 public:
  virtual ~UnansweredCall() = default;
  virtual void GiveUp() = 0;
  virtual void Forget() = 0;
};

template <class Answer>
class PageCall final : public UnansweredCall {
 public:
  explicit PageCall(std::function<void(Answer)> done) : done_(std::move(done)) {}

  void Settle(Answer answer) {
    if (!done_) return;
    auto done = std::move(done_);
    done_ = nullptr;
    done(std::move(answer));
  }
  void GiveUp() override { Settle(Answer{}); }
  void Forget() override { done_ = nullptr; }

 private:
  std::function<void(Answer)> done_;
};
using ScriptCall = PageCall<std::optional<std::string>>;
using MessageCall = PageCall<GVariant*>;

}  // namespace

struct WebBrowser::Impl {
  GObjectPtr<WebKitWebView> view;
  Gtk::Widget* widget = nullptr;
  Gtk::Overlay area;
  AddressOverlay address;
  std::unique_ptr<WebDownloads> downloads;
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
  // The certificate that the error page on screen offers to accept, for its host and address.
  struct CertificateOffer {
    std::string token;
    GObjectPtr<GTlsCertificate> certificate;
    std::string host;
    std::string address;
  };
  std::optional<CertificateOffer> certificate_offer;
  // A form whose navigation was allowed last: where it goes, and whether the user sent it (a
  // click or a key of theirs started it). The browser starts the load of the top-level page right
  // after deciding on its navigation; a frame's navigation starts no such load.
  struct FormNavigation {
    std::string target;
    bool by_user = false;
  };
  std::optional<FormNavigation> form_navigation;
  // The address of the document on screen, which a form is sent from.
  std::string committed_address;

  // Every navigation allowed: a form's is kept for the load that it starts; any other to another
  // address replaces it (one to the same address is the form's own, asked for again, as a form
  // sent to a new window is, or its redirection).
  void NoteNavigation(WebKitNavigationAction* action) {
    const auto type = webkit_navigation_action_get_navigation_type(action);
    const bool form = type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                      type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    if (!form && !form_navigation) return;
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const std::string target =
        sites::KeptAddress(request ? webkit_uri_request_get_uri(request) : nullptr);
    if (form) {
      form_navigation =
          FormNavigation{target, webkit_navigation_action_is_user_gesture(action) != FALSE};
    } else if (form_navigation->target != target) {
      form_navigation.reset();
    }
  }

  // The load of the top-level page that starts now, if it is a form that the user sent: the page
  // it was sent from and where it goes.
  std::optional<std::pair<std::string, std::string>> UsersFormLoading() {
    const std::optional<FormNavigation> form = std::exchange(form_navigation, std::nullopt);
    if (!form || !form->by_user) return std::nullopt;
    return std::pair{committed_address, form->target};
  }

  // Shows the address and security of the page on screen.
  void ShowPageAddress() {
    const char* uri = webkit_web_view_get_uri(view.get());
    if (uri == nullptr || *uri == '\0') return;
    ConnectionSecurity security = ConnectionSecurity::kPlain;
    GTlsCertificate* certificate = nullptr;
    GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
    if (g_str_has_prefix(uri, "file:")) {
      security = ConnectionSecurity::kLocalFile;
    } else if (g_str_has_prefix(uri, "https:") &&
               webkit_web_view_get_tls_info(view.get(), &certificate, &errors)) {
      security = errors == 0 ? ConnectionSecurity::kSecure : ConnectionSecurity::kException;
    }
    address.ShowPage(sites::KeptAddress(uri), security);
  }
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  // Calls into the document on screen that wait for its answer.
  std::vector<std::weak_ptr<UnansweredCall>> unanswered;

  // Keeps `call` until it is answered; the returned pointer goes with the async call as its data.
  template <class Answer>
  std::shared_ptr<PageCall<Answer>>* Track(std::function<void(Answer)> done) {
    std::erase_if(unanswered, [](const auto& call) { return call.expired(); });
    auto call = std::make_shared<PageCall<Answer>>(std::move(done));
    unanswered.push_back(call);
    return new std::shared_ptr<PageCall<Answer>>(std::move(call));
  }

  // The document that the calls went to has gone: their callers hear that no page answered.
  void GiveUpUnanswered() {
    auto calls = std::move(unanswered);
    unanswered.clear();
    for (const auto& weak : calls) {
      if (auto call = weak.lock()) call->GiveUp();
    }
  }
  bool stop_pending = false;
  GObjectPtr<GSimpleAction> fill_page{g_simple_action_new("fill-page", nullptr)};
  GObjectPtr<GSimpleAction> undo_fill{g_simple_action_new("undo-fill", nullptr)};
  std::unique_ptr<WebKitUserStyleSheet, UserStyleSheetUnref> page_style;

  // Puts `css` in place of the page style applied before; the empty text takes it away.
  void SetPageStyle(const char* css) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view.get());
    if (page_style) webkit_user_content_manager_remove_style_sheet(content, page_style.get());
    page_style.reset();
    if (css == nullptr || *css == '\0') return;
    page_style.reset(webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
    webkit_user_content_manager_add_style_sheet(content, page_style.get());
  }
  // Whether a new window may still be handed to the default browser: once per user action.
  bool window_allowed = true;

  FindBar find_bar;
  // The zoom that the user chose for each site, for the rest of the run.
  std::map<std::string, double> zoom_by_site;

  std::string SiteOnScreen() const {
    const std::string uri = sites::KeptAddress(webkit_web_view_get_uri(view.get()));
    return sites::SiteOf(uri).value_or(uri);
  }
  // The page's site takes the zoom chosen for it, or none.
  void ApplySiteZoom() {
    const auto chosen = zoom_by_site.find(SiteOnScreen());
    webkit_web_view_set_zoom_level(view.get(), chosen != zoom_by_site.end() ? chosen->second : 1.0);
  }
  // Steps the zoom one level up (`step` 1) or down (-1), or back to 100 % (0), for the site.
  void Zoom(int step) {
    const double current = webkit_web_view_get_zoom_level(view.get());
    double level = 1.0;
    if (step > 0) {
      const auto next =
          std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), current + 0.001);
      level = next != std::end(kZoomLevels) ? *next : kZoomLevels[std::size(kZoomLevels) - 1];
    } else if (step < 0) {
      const auto below =
          std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), current - 0.001);
      level = below != std::begin(kZoomLevels) ? *std::prev(below) : kZoomLevels[0];
    }
    zoom_by_site[SiteOnScreen()] = level;
    webkit_web_view_set_zoom_level(view.get(), level);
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

// The WebKit signal handlers, with access to the browser's signals.
struct WebBrowserSignals {
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
      browser->impl_->load_provisional = true;
      browser->impl_->load_committed = false;
      browser->impl_->load_failed = false;
      // Only a form that the user sent from the top-level page counts as a submission: a page's
      // script that sends one by itself, or a form of a frame, is no act of theirs.
      if (const auto form = browser->impl_->UsersFormLoading()) {
        browser->form_submitted_.emit(form->first, form->second);
      }
    }
    if (event == WEBKIT_LOAD_COMMITTED) {
      browser->impl_->load_provisional = false;
      browser->impl_->committed_address =
          sites::KeptAddress(webkit_web_view_get_uri(browser->impl_->view.get()));
      browser->impl_->downloads->PageChanged();
      browser->impl_->GiveUpUnanswered();
      browser->impl_->ApplySiteZoom();
      browser->impl_->load_committed = true;
      browser->impl_->shows_error_page = browser->impl_->error_page_loading;
      browser->impl_->error_page_loading = false;
      // The offer to accept a certificate goes with the page that made it.
      if (!browser->impl_->shows_error_page) browser->impl_->certificate_offer.reset();
      browser->impl_->ShowPageAddress();
      // The style belonged to the document that is gone.
      browser->impl_->SetPageStyle(nullptr);
      browser->load_committed_.emit();
    }
    if (event == WEBKIT_LOAD_FINISHED) {
      // A load that never committed leaves the page that was on screen.
      browser->impl_->load_provisional = false;
      browser->impl_->ShowPageAddress();
      browser->progress_change_.emit(-1, 100);
      const bool whole = browser->impl_->load_committed && !browser->impl_->load_failed;
      browser->impl_->load_committed = false;
      if (whole) browser->document_complete_.emit();
    }
  }

  // The browser gives a page nothing beyond the page itself: no location, notifications, camera
  // or microphone, as before; the user is told what the page asked for.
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
    static_cast<WebBrowser*>(self)->permission_refused_.emit(
        sites::KeptAddress(webkit_web_view_get_uri(view)), _(what));
    return TRUE;
  }

  // A page could not be loaded: the program's own page says which, why, and offers to try
  // again. It loads as any page does, with its progress and its completion.
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, const char* failing_uri,
                               GError* error, gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    browser->impl_->load_failed = true;
    const char* reason = PlainReason(error);
    if (!reason || !failing_uri) return FALSE;
    const std::string address = sites::KeptAddress(failing_uri);
    const std::string page = ErrorPage(address, _(reason), error->message);
    browser->impl_->error_page_loading = true;
    webkit_web_view_load_alternate_html(view, page.c_str(), failing_uri, failing_uri);
    browser->load_failed_.emit(address, reason);
    return TRUE;
  }

  // A certificate that the browser does not trust: the program's page shows it and offers to go
  // on. The load ends as a failed one.
  static gboolean OnTlsErrors(WebKitWebView* view, const char* failing_uri,
                              GTlsCertificate* certificate, GTlsCertificateFlags errors,
                              gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    WebBrowser::Impl& impl = *browser->impl_;
    impl.load_failed = true;
    const std::string address = sites::KeptAddress(failing_uri);
    const std::string host = sites::HostOf(address);
    const GCharPtr token(g_uuid_string_random());
    impl.certificate_offer = WebBrowser::Impl::CertificateOffer{
        token.get(), GObjectPtr<GTlsCertificate>(G_TLS_CERTIFICATE(g_object_ref(certificate))),
        host, failing_uri};
    const char* reason =
        N_("The site's certificate cannot be trusted, so the page was not loaded.");
    const std::string page = ErrorPage(
        address, _(reason), CertificateProblem(errors),
        FactsOf(certificate, errors, host, kAcceptCertificateScheme + std::string(token.get())));
    impl.error_page_loading = true;
    webkit_web_view_load_alternate_html(view, page.c_str(), failing_uri, failing_uri);
    browser->load_failed_.emit(address, reason);
    return TRUE;
  }

  // The page's address changed without a new document (a fragment, the history API), or a load
  // that did not commit ended: the address in sight follows the page on screen.
  static void OnUriChanged(WebKitWebView* view, GParamSpec*, gpointer self) {
    WebBrowser::Impl& impl = *static_cast<WebBrowser*>(self)->impl_;
    if (impl.load_provisional) return;
    impl.committed_address = sites::KeptAddress(webkit_web_view_get_uri(view));
    impl.ShowPageAddress();
  }

  static void OnTitleChanged(WebKitWebView*, GParamSpec*, gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    browser->title_changed_.emit(browser->Title());
  }

  static void OnMouseTargetChanged(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
    WebBrowser::Impl& impl = *static_cast<WebBrowser*>(self)->impl_;
    const char* link = webkit_hit_test_result_context_is_link(hit)
                           ? webkit_hit_test_result_get_link_uri(hit)
                           : nullptr;
    impl.address.ShowLink(link ? std::string_view(link) : std::string_view());
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    static_cast<WebBrowser*>(self)->impl_->address.AvoidPointer(event->x, event->y);
    return FALSE;
  }

  static void OnProgress(WebKitWebView* view, GParamSpec*, gpointer self) {
    const double fraction = webkit_web_view_get_estimated_load_progress(view);
    static_cast<WebBrowser*>(self)->progress_change_.emit(
        static_cast<int>(std::lround(fraction * 100.0)), 100);
  }

  // A response that the browser cannot show (an archive, a document sent without an attachment
  // header) is downloaded rather than dropped, when it is the page itself, not a part of it.
  // A form's navigation says where it goes. "Accept the Risk and Continue" of the error page
  // on screen allows its certificate for its host, for the rest of the run, and loads the page.
  static gboolean OnDecidePolicy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self) {
    WebBrowser::Impl& impl = *static_cast<WebBrowser*>(self)->impl_;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
      // An address longer than any browser opens (a page's script can make one of many
      // megabytes) would keep the window busy at every step of its load: it is not loaded.
      if (uri && strnlen(uri, kLongestNavigation + 1) > kLongestNavigation) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      if (uri && g_str_has_prefix(uri, kAcceptCertificateScheme)) {
        webkit_policy_decision_ignore(decision);
        const bool offered =
            impl.shows_error_page && impl.certificate_offer &&
            uri + std::strlen(kAcceptCertificateScheme) == impl.certificate_offer->token;
        if (offered) {
          const auto offer = std::move(*impl.certificate_offer);
          impl.certificate_offer.reset();
          webkit_web_context_allow_tls_certificate_for_host(
              webkit_web_view_get_context(view), offer.certificate.get(), offer.host.c_str());
          webkit_web_view_load_uri(view, offer.address.c_str());
        }
        return TRUE;
      }
      impl.NoteNavigation(action);
      if (webkit_navigation_action_is_user_gesture(action)) impl.downloads->UserNavigated();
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
    auto* browser = static_cast<WebBrowser*>(self);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    if (!request) return nullptr;
    browser->impl_->NoteNavigation(action);
    switch (webkit_navigation_action_get_navigation_type(action)) {
      case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
        webkit_web_view_load_request(view, request);
        return nullptr;
      default:
        break;
    }
    const char* uri = webkit_uri_request_get_uri(request);
    if (!IsWebAddress(uri) || !browser->impl_->window_allowed) return nullptr;
    if (strnlen(uri, sites::kLongestAddress + 1) > sites::kLongestAddress) return nullptr;
    browser->impl_->window_allowed = false;
    browser->shell_.Open(uri).IgnoreError();  // the shell tells its failures
    return nullptr;
  }

  // Every context menu of the page, on a field or not, ends with the fill's two items.
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult*, gpointer self) {
    WebBrowser::Impl& impl = *static_cast<WebBrowser*>(self)->impl_;
    if (webkit_context_menu_get_n_items(menu) > 0) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(impl.fill_page.get()),
                                                        _("Fill This Page"), nullptr));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                         G_ACTION(impl.undo_fill.get()), _("Undo Fill"), nullptr));
    return FALSE;
  }

  static void OnFillPage(GSimpleAction*, GVariant*, gpointer self) {
    static_cast<WebBrowser*>(self)->fill_page_.emit();
  }

  static void OnUndoFill(GSimpleAction*, GVariant*, gpointer self) {
    static_cast<WebBrowser*>(self)->undo_fill_.emit();
  }

  static void OnPageStyle(WebKitUserContentManager*, WebKitJavascriptResult* result,
                          gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    GCharPtr css(jsc_value_to_string(value));
    static_cast<WebBrowser*>(self)->impl_->SetPageStyle(css.get());
  }

  // The browser's own keys, before the page sees them. Each key press is a user action.
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    browser->impl_->window_allowed = true;
    return browser->HandleKey(*event);
  }

  // Ctrl and the wheel zoom the page, as in every browser.
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
    WebBrowser::Impl& impl = *static_cast<WebBrowser*>(self)->impl_;
    double dy = 0;
    if (event->direction == GDK_SCROLL_UP) dy = -1;
    if (event->direction == GDK_SCROLL_DOWN) dy = 1;
    if (event->direction == GDK_SCROLL_SMOOTH) dy = event->delta_y;
    if (dy < 0) impl.Zoom(1);
    if (dy > 0) impl.Zoom(-1);
    return TRUE;
  }

  static void OnCountedMatches(WebKitFindController*, guint count, gpointer self) {
    static_cast<WebBrowser*>(self)->impl_->find_bar.ShowMatchCount(count);
  }
  static void OnFailedToFind(WebKitFindController*, gpointer self) {
    static_cast<WebBrowser*>(self)->impl_->find_bar.ShowMatchCount(0);
  }

  // The mouse's back and forward buttons. Each press of a button is a user action.
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* browser = static_cast<WebBrowser*>(self);
    browser->impl_->window_allowed = true;
    if (event->type != GDK_BUTTON_PRESS) return FALSE;  // the second press of a double click
    switch (event->button) {
      case kBackButton:
        webkit_web_view_go_back(browser->impl_->view.get());
        return TRUE;
      case kForwardButton:
        webkit_web_view_go_forward(browser->impl_->view.get());
        return TRUE;
      default:
        return FALSE;
    }
  }

  // A touch that starts on the page is a user action too.
  static gboolean OnTouch(GtkWidget*, GdkEvent* event, gpointer self) {
    if (event->type == GDK_TOUCH_BEGIN)
      static_cast<WebBrowser*>(self)->impl_->window_allowed = true;
    return FALSE;
  }
};

void WebBrowser::LoadWebExtensionFrom(const std::filesystem::path& folder) {
  WebKitWebContext* context = SharedContext();
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  // The extension's messages come from the program's catalogue, wherever it was bound.
  const char* locale_folder = bindtextdomain(kTextDomain, nullptr);
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", kScriptWorldName, locale_folder ? locale_folder : ""));
}

WebBrowser::WebBrowser(Shell& shell) : impl_(std::make_unique<Impl>()), shell_(shell) {
  // The browser holds its own reference, so the view lives as long as the browser,
  // wherever it is placed.
  impl_->view.reset(
      WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(SharedContext()))));
  impl_->widget = Glib::wrap(GTK_WIDGET(impl_->view.get()));
  impl_->area.add(*impl_->widget);
  impl_->area.add_overlay(impl_->address);
  impl_->area.set_overlay_pass_through(impl_->address, true);
  impl_->area.add_overlay(impl_->find_bar);
  impl_->widget->show();

  // Hardware acceleration follows WebKit's own policy: on where the desktop supports it, off
  // where WEBKIT_DISABLE_COMPOSITING_MODE asks (the test session's Xvfb has no GPU).

  GObject* view = G_OBJECT(impl_->view.get());
  g_signal_connect(view, "load-changed", G_CALLBACK(WebBrowserSignals::OnLoadChanged), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(WebBrowserSignals::OnLoadFailed), this);
  g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(WebBrowserSignals::OnTlsErrors),
                   this);
  g_signal_connect(view, "notify::uri", G_CALLBACK(WebBrowserSignals::OnUriChanged), this);
  g_signal_connect(view, "notify::title", G_CALLBACK(WebBrowserSignals::OnTitleChanged), this);
  g_signal_connect(view, "mouse-target-changed",
                   G_CALLBACK(WebBrowserSignals::OnMouseTargetChanged), this);
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(WebBrowserSignals::OnMotion), this);
  g_signal_connect(view, "notify::estimated-load-progress",
                   G_CALLBACK(WebBrowserSignals::OnProgress), this);
  g_signal_connect(view, "create", G_CALLBACK(WebBrowserSignals::OnCreate), this);
  g_signal_connect(view, "decide-policy", G_CALLBACK(WebBrowserSignals::OnDecidePolicy), this);
  impl_->downloads = std::make_unique<WebDownloads>(impl_->view.get());
  g_signal_connect(view, "permission-request", G_CALLBACK(WebBrowserSignals::OnPermissionRequest),
                   this);
  g_signal_connect(view, "context-menu", G_CALLBACK(WebBrowserSignals::OnContextMenu), this);
  g_signal_connect(impl_->fill_page.get(), "activate", G_CALLBACK(WebBrowserSignals::OnFillPage),
                   this);
  g_signal_connect(impl_->undo_fill.get(), "activate", G_CALLBACK(WebBrowserSignals::OnUndoFill),
                   this);
  g_simple_action_set_enabled(impl_->undo_fill.get(), FALSE);

  // The page style comes from the private world alone; the page's own scripts cannot post it.
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view.get());
  g_signal_connect(content, (std::string("script-message-received::") + kPageStyleHandler).c_str(),
                   G_CALLBACK(WebBrowserSignals::OnPageStyle), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kPageStyleHandler,
                                                                       kScriptWorldName);
  AddFormStateGuard(content);

  g_signal_connect(view, "key-press-event", G_CALLBACK(WebBrowserSignals::OnKeyPress), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(WebBrowserSignals::OnButtonPress), this);
  g_signal_connect(view, "touch-event", G_CALLBACK(WebBrowserSignals::OnTouch), this);
  g_signal_connect(view, "scroll-event", G_CALLBACK(WebBrowserSignals::OnScroll), this);

  WebKitFindController* finder = impl_->Finder();
  g_signal_connect(finder, "counted-matches", G_CALLBACK(WebBrowserSignals::OnCountedMatches),
                   this);
  g_signal_connect(finder, "failed-to-find-text", G_CALLBACK(WebBrowserSignals::OnFailedToFind),
                   this);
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
  for (const auto& weak : impl_->unanswered) {
    if (auto call = weak.lock()) call->Forget();
  }
  g_cancellable_cancel(impl_->cancellable.get());
  g_signal_handlers_disconnect_by_data(impl_->view.get(), this);
  g_signal_handlers_disconnect_by_data(impl_->Finder(), this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(impl_->view.get()),
                                       this);
  g_signal_handlers_disconnect_by_data(impl_->fill_page.get(), this);
  g_signal_handlers_disconnect_by_data(impl_->undo_fill.get(), this);
}

void WebBrowser::Navigate(const std::string& address) {
  const bool stop_first = impl_->stop_pending;
  impl_->stop_pending = false;
  if (!sites::IsNavigableAddress(address)) return;
  if (stop_first) webkit_web_view_stop_loading(impl_->view.get());
  if (g_path_is_absolute(address.c_str())) {
    GCharPtr uri(g_filename_to_uri(address.c_str(), nullptr, nullptr));
    if (uri) webkit_web_view_load_uri(impl_->view.get(), uri.get());
    return;
  }
  webkit_web_view_load_uri(impl_->view.get(), address.c_str());
}

void WebBrowser::Stop() { impl_->stop_pending = true; }

Gtk::Widget& WebBrowser::widget() { return impl_->area; }

Gtk::Widget& WebBrowser::view() { return *impl_->widget; }

std::string WebBrowser::AddressInSight() const {
  if (!impl_->address.get_visible()) return {};
  return impl_->address.get_accessible()->get_name();
}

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
      impl_->Zoom(1);
      return true;
    case BrowserCommand::kZoomOut:
      impl_->Zoom(-1);
      return true;
    case BrowserCommand::kZoomReset:
      impl_->Zoom(0);
      return true;
    case BrowserCommand::kFind:
      impl_->find_bar.Open();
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
  constexpr std::size_t kLongestTitle = 4096;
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
                            ScriptDone done) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : string_args) {
    g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
  }
  auto* pending = impl_->Track<std::optional<std::string>>(std::move(done));
  webkit_web_view_call_async_javascript_function(
      impl_->view.get(), function_body.c_str(), static_cast<gssize>(function_body.size()),
      g_variant_builder_end(&builder), kScriptWorldName, nullptr, impl_->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<ScriptCall>> call(
            static_cast<std::shared_ptr<ScriptCall>*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
          g_error_free(error);
          (*call)->Settle(std::nullopt);
          return;
        }
        GObjectPtr<JSCValue> owned(value);
        std::optional<std::string> text;
        if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
          GCharPtr converted(jsc_value_to_string(value));
          if (converted) text = converted.get();
        }
        (*call)->Settle(std::move(text));
      },
      pending);
}

void WebBrowser::SendToPage(const char* name, GVariant* parameters, PageReply done) {
  auto* pending = impl_->Track<GVariant*>(std::move(done));
  webkit_web_view_send_message_to_page(
      impl_->view.get(), webkit_user_message_new(name, parameters), impl_->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<MessageCall>> call(
            static_cast<std::shared_ptr<MessageCall>*>(data));
        GError* error = nullptr;
        WebKitUserMessage* reply =
            webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
          const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          if (!cancelled) g_warning("The page did not answer the program: %s", error->message);
          g_error_free(error);
          (*call)->Settle(nullptr);
          return;
        }
        GObjectPtr<WebKitUserMessage> owned(reply);
        (*call)->Settle(webkit_user_message_get_parameters(reply));
      },
      pending);
}

sigc::signal<void(const DownloadStatus&)>& WebBrowser::signal_download_changed() {
  return impl_->downloads->signal_changed();
}

void WebBrowser::CancelDownload(int id) { impl_->downloads->Cancel(id); }

sigc::signal<void(std::size_t)>& WebBrowser::signal_downloads_held() {
  return impl_->downloads->signal_held_changed();
}

void WebBrowser::AllowHeldDownloads() { impl_->downloads->AllowHeld(); }

void WebBrowser::SetUndoFillEnabled(bool enabled) {
  g_simple_action_set_enabled(impl_->undo_fill.get(), enabled);
}

void WebBrowser::UseHttpProxy(const std::string& proxy_address) {
  WebKitWebsiteDataManager* data = webkit_web_view_get_website_data_manager(impl_->view.get());
  if (proxy_address.empty()) {
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
    return;
  }
  WebKitNetworkProxySettings* proxy =
      webkit_network_proxy_settings_new(proxy_address.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         proxy);
  webkit_network_proxy_settings_free(proxy);
}

}  // namespace pelterra::app
