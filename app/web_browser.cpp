#include "app/web_browser.h"

#include <webkit2/webkit2.h>

#include <cmath>
#include <string>

#include "base/glib_ptr.h"

namespace pelterra::app {
namespace {

bool IsWebAddress(const char* uri) {
  return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"));
}

std::string UserFolder(const char* base) {
  const GCharPtr path(g_build_filename(base, "pelterra", "webkit", nullptr));
  return path.get();
}

// The engine context that every view of the program shares. Website data lasts per user, as
// a browser's does, so that a login to a directory site survives a restart: persistent cookies
// in an SQLite file in the user's data folder (session cookies stay in memory and end with
// the program), the engine's other website data beside them, its cache in the user's cache
// folder. No page is kept in a disk cache: an address that a form sent by GET holds the
// form's fields, a password among them, and each site's form is loaded about once anyway.
WebKitWebContext* SharedContext() {
  static WebKitWebContext* const context = [] {
    const std::string data_folder = UserFolder(g_get_user_data_dir());
    const std::string cache_folder = UserFolder(g_get_user_cache_dir());
    // Cookies are logins: only the user may read them.
    g_mkdir_with_parents(data_folder.c_str(), 0700);
    WebKitWebsiteDataManager* data =
        webkit_website_data_manager_new("base-data-directory", data_folder.c_str(),
                                        "base-cache-directory", cache_folder.c_str(), nullptr);
    const std::string cookies = data_folder + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* shared = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_cache_model(shared, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    return shared;
  }();
  return context;
}

}  // namespace

struct WebBrowser1::Impl {
  GObjectPtr<WebKitWebView> view;
  Gtk::Widget* widget = nullptr;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
  bool stop_pending = false;
};

// The WebKit signal handlers, with access to the browser's signals.
struct WebBrowser1Signals {
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebBrowser1*>(self);
    if (event == WEBKIT_LOAD_FINISHED) {
      browser->progress_change_.emit(-1, 100);
      browser->document_complete_.emit();
    }
  }

  static void OnProgress(WebKitWebView* view, GParamSpec*, gpointer self) {
    const double fraction = webkit_web_view_get_estimated_load_progress(view);
    static_cast<WebBrowser1*>(self)->progress_change_.emit(
        static_cast<int>(std::lround(fraction * 100.0)), 100);
  }

  // A page asks for a new window: its address goes to the default web browser and the
  // program creates no window of its own.
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    if (IsWebAddress(uri)) static_cast<WebBrowser1*>(self)->shell_.Open(uri);
    return nullptr;
  }
};

WebBrowser1::WebBrowser1(Shell& shell) : impl_(std::make_unique<Impl>()), shell_(shell) {
  // The browser holds its own reference, so the view lives as long as the browser,
  // wherever it is placed.
  impl_->view.reset(
      WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(SharedContext()))));
  impl_->widget = Glib::wrap(GTK_WIDGET(impl_->view.get()));

  // Hardware acceleration follows WebKit's own policy: on where the desktop supports it, off
  // where WEBKIT_DISABLE_COMPOSITING_MODE asks (the test session's Xvfb has no GPU).

  g_signal_connect(impl_->view.get(), "load-changed", G_CALLBACK(WebBrowser1Signals::OnLoadChanged),
                   this);
  g_signal_connect(impl_->view.get(), "notify::estimated-load-progress",
                   G_CALLBACK(WebBrowser1Signals::OnProgress), this);
  g_signal_connect(impl_->view.get(), "create", G_CALLBACK(WebBrowser1Signals::OnCreate), this);
}

WebBrowser1::~WebBrowser1() {
  g_cancellable_cancel(impl_->cancellable.get());
  g_signal_handlers_disconnect_by_data(impl_->view.get(), this);
}

void WebBrowser1::Navigate(const std::string& address) {
  const bool stop_first = impl_->stop_pending;
  impl_->stop_pending = false;
  if (address.empty()) return;
  if (stop_first) webkit_web_view_stop_loading(impl_->view.get());
  if (g_path_is_absolute(address.c_str())) {
    GCharPtr uri(g_filename_to_uri(address.c_str(), nullptr, nullptr));
    if (uri) webkit_web_view_load_uri(impl_->view.get(), uri.get());
    return;
  }
  webkit_web_view_load_uri(impl_->view.get(), address.c_str());
}

void WebBrowser1::Stop() { impl_->stop_pending = true; }

Gtk::Widget& WebBrowser1::widget() { return *impl_->widget; }

std::string WebBrowser1::CurrentAddress() const {
  const char* uri = webkit_web_view_get_uri(impl_->view.get());
  return uri ? uri : "";
}

void WebBrowser1::CallScript(const std::string& function_body,
                             const std::map<std::string, std::string>& string_args,
                             ScriptDone done) {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  for (const auto& [name, value] : string_args) {
    g_variant_builder_add(&builder, "{sv}", name.c_str(), g_variant_new_string(value.c_str()));
  }
  auto* pending = new ScriptDone(std::move(done));
  webkit_web_view_call_async_javascript_function(
      impl_->view.get(), function_body.c_str(), static_cast<gssize>(function_body.size()),
      g_variant_builder_end(&builder), kScriptWorldName, nullptr, impl_->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ScriptDone> callback(static_cast<ScriptDone*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
            WEBKIT_WEB_VIEW(source), result, &error);
        if (error) {
          const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
          g_error_free(error);
          if (!cancelled) (*callback)(std::nullopt);
          return;
        }
        GObjectPtr<JSCValue> owned(value);
        std::optional<std::string> text;
        if (value && !jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
          GCharPtr converted(jsc_value_to_string(value));
          if (converted) text = converted.get();
        }
        (*callback)(std::move(text));
      },
      pending);
}

void WebBrowser1::UseHttpProxy(const std::string& proxy_address) {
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
