#include "browser/page_style.h"

#include <webkit2/webkit2.h>

#include <string>

#include "base/glib_ptr.h"
#include "browser/web_browser.h"

namespace pelterra::browser {
namespace {

constexpr char kHandler[] = "pageStyle";

}  // namespace

void PageStyle::SheetUnref::operator()(WebKitUserStyleSheet* sheet) const {
  webkit_user_style_sheet_unref(sheet);
}

PageStyle::PageStyle(WebKitWebView* view) : view_(view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  g_signal_connect(content, (std::string("script-message-received::") + kHandler).c_str(),
                   G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self) {
                     JSCValue* value = webkit_javascript_result_get_js_value(result);
                     if (!jsc_value_is_string(value)) return;
                     const GCharPtr css(jsc_value_to_string(value));
                     static_cast<PageStyle*>(self)->Set(css.get());
                   }),
                   this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler,
                                                                       kScriptWorldName);
}

PageStyle::~PageStyle() {
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
}

void PageStyle::Set(const char* css) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  if (sheet_) webkit_user_content_manager_remove_style_sheet(content, sheet_.get());
  sheet_.reset();
  if (css == nullptr || *css == '\0') return;
  sheet_.reset(webkit_user_style_sheet_new(css, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr));
  webkit_user_content_manager_add_style_sheet(content, sheet_.get());
}

}  // namespace pelterra::browser
