#include "browser/page_style.h"

#include <webkit2/webkit2.h>

#include <string>

#include "base/glib_ptr.h"
#include "browser/web_browser.h"

namespace pelterra::browser {
namespace {

constexpr char kHandler[] = "pageStyle";

// The marks: the colours of the engine's own autofilled fields. A field that the theme draws
// shows no colour of the page's, so the marks take the drawing over; the border keeps its width,
// so that nothing on the page moves, and is drawn as the theme draws it: thin and rounded. A
// page's own border for its fields stays.
constexpr char kMarkLook[] =
    " { appearance: none !important; background-color: #faffbd !important;"
    " background-image: none !important; color: #000000 !important;"
    " border-style: solid; border-color: rgba(0, 0, 0, 0.3); border-radius: 5px; }";

WebKitUserStyleSheet* MarkSheet(const std::string& selector) {
  return webkit_user_style_sheet_new((selector + kMarkLook).c_str(),
                                     WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
}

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
                     const GCharPtr selector(jsc_value_to_string(value));
                     static_cast<PageStyle*>(self)->MarkTextAreas(selector.get());
                   }),
                   this);
  webkit_user_content_manager_register_script_message_handler_in_world(content, kHandler,
                                                                       kScriptWorldName);
  marked_inputs_.reset(MarkSheet("input:autofill"));
  webkit_user_content_manager_add_style_sheet(content, marked_inputs_.get());
}

PageStyle::~PageStyle() {
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
}

void PageStyle::MarkTextAreas(const char* selector) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  if (marked_text_areas_) {
    webkit_user_content_manager_remove_style_sheet(content, marked_text_areas_.get());
  }
  marked_text_areas_.reset();
  if (selector == nullptr || *selector == '\0') return;
  marked_text_areas_.reset(MarkSheet(selector));
  webkit_user_content_manager_add_style_sheet(content, marked_text_areas_.get());
}

}  // namespace pelterra::browser
