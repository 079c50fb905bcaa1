#include "app/web_browser.h"

#include <webkit2/webkit2.h>

#include <cmath>
#include <string>

#include "base/glib_ptr.h"

namespace pelterra::app {
namespace {

struct UserStyleSheetUnref {
  void operator()(WebKitUserStyleSheet* sheet) const { webkit_user_style_sheet_unref(sheet); }
};

constexpr char kPageStyleHandler[] = "pageStyle";

bool IsWebAddress(const char* uri) {
  return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://"));
}

}  // namespace

struct WebBrowser1::Impl {
  GObjectPtr<WebKitWebView> view;
  Gtk::Widget* widget = nullptr;
  GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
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
};

// The WebKit signal handlers, with access to the browser's signals.
struct WebBrowser1Signals {
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    auto* browser = static_cast<WebBrowser1*>(self);
    if (event == WEBKIT_LOAD_COMMITTED) {
      // The style belonged to the document that is gone.
      browser->impl_->SetPageStyle(nullptr);
      browser->load_committed_.emit();
    }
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

  // Every context menu of the page, on a field or not, ends with the fill's two items.
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                WebKitHitTestResult*, gpointer self) {
    WebBrowser1::Impl& impl = *static_cast<WebBrowser1*>(self)->impl_;
    if (webkit_context_menu_get_n_items(menu) > 0) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    webkit_context_menu_append(
        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(impl.fill_page.get()),
                                                        "Fill This Page", nullptr));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                         G_ACTION(impl.undo_fill.get()), "Undo Fill", nullptr));
    return FALSE;
  }

  static void OnFillPage(GSimpleAction*, GVariant*, gpointer self) {
    static_cast<WebBrowser1*>(self)->fill_page_.emit();
  }

  static void OnUndoFill(GSimpleAction*, GVariant*, gpointer self) {
    static_cast<WebBrowser1*>(self)->undo_fill_.emit();
  }

  static void OnPageStyle(WebKitUserContentManager*, WebKitJavascriptResult* result,
                          gpointer self) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    GCharPtr css(jsc_value_to_string(value));
    static_cast<WebBrowser1*>(self)->impl_->SetPageStyle(css.get());
  }
};

void WebBrowser1::LoadWebExtensionFrom(const std::filesystem::path& folder) {
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new_string(kScriptWorldName));
}

WebBrowser1::WebBrowser1(Shell& shell) : impl_(std::make_unique<Impl>()), shell_(shell) {
  // The browser holds its own reference, so the view lives as long as the browser,
  // wherever it is placed.
  impl_->view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new())));
  impl_->widget = Glib::wrap(GTK_WIDGET(impl_->view.get()));

  // Hardware acceleration follows WebKit's own policy: on where the desktop supports it, off
  // where WEBKIT_DISABLE_COMPOSITING_MODE asks (the test session's Xvfb has no GPU).

  g_signal_connect(impl_->view.get(), "load-changed", G_CALLBACK(WebBrowser1Signals::OnLoadChanged),
                   this);
  g_signal_connect(impl_->view.get(), "notify::estimated-load-progress",
                   G_CALLBACK(WebBrowser1Signals::OnProgress), this);
  g_signal_connect(impl_->view.get(), "create", G_CALLBACK(WebBrowser1Signals::OnCreate), this);
  g_signal_connect(impl_->view.get(), "context-menu", G_CALLBACK(WebBrowser1Signals::OnContextMenu),
                   this);
  g_signal_connect(impl_->fill_page.get(), "activate", G_CALLBACK(WebBrowser1Signals::OnFillPage),
                   this);
  g_signal_connect(impl_->undo_fill.get(), "activate", G_CALLBACK(WebBrowser1Signals::OnUndoFill),
                   this);
  g_simple_action_set_enabled(impl_->undo_fill.get(), FALSE);

  // The page style comes from the private world alone; the page's own scripts cannot post it.
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(impl_->view.get());
  g_signal_connect(content, (std::string("script-message-received::") + kPageStyleHandler).c_str(),
                   G_CALLBACK(WebBrowser1Signals::OnPageStyle), this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kPageStyleHandler,
                                                                       kScriptWorldName);
}

WebBrowser1::~WebBrowser1() {
  g_cancellable_cancel(impl_->cancellable.get());
  g_signal_handlers_disconnect_by_data(impl_->view.get(), this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(impl_->view.get()),
                                       this);
  g_signal_handlers_disconnect_by_data(impl_->fill_page.get(), this);
  g_signal_handlers_disconnect_by_data(impl_->undo_fill.get(), this);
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

void WebBrowser1::SetUndoFillEnabled(bool enabled) {
  g_simple_action_set_enabled(impl_->undo_fill.get(), enabled);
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
