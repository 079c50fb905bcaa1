#include "autofill/web_extension/form_marks.h"

namespace pelterra::autofill::web_extension {
namespace {

// WebKitWebFormManager can only mark an element by writing a value into it as well, as a C string
// that would cut the value at its first NUL; the element's DOM interface, kept for the GTK 3 build
// of WebKit, sets and clears the state alone.
void SetAutoFilled(JSCValue* element, gboolean filled) {
  if (!jsc_value_is_object(element)) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitDOMNode* node = webkit_dom_node_for_js_value(element);
  if (node != nullptr && WEBKIT_DOM_IS_ELEMENT(node)) {
    webkit_dom_element_html_input_element_set_auto_filled(WEBKIT_DOM_ELEMENT(node), filled);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void MarkAutoFilled(JSCValue* element) { SetAutoFilled(element, TRUE); }

void ClearAutoFilled(JSCValue* element) { SetAutoFilled(element, FALSE); }

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  // The fill reaches the top-level document only.
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* manager = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* mark = jsc_value_new_function(context, "markAutoFilled", G_CALLBACK(MarkAutoFilled),
                                          nullptr, nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  jsc_value_object_set_property(manager, "markAutoFilled", mark);
  JSCValue* clear = jsc_value_new_function(context, "clearAutoFilled", G_CALLBACK(ClearAutoFilled),
                                           nullptr, nullptr, G_TYPE_NONE, 1, JSC_TYPE_VALUE);
  jsc_value_object_set_property(manager, "clearAutoFilled", clear);
  jsc_context_set_value(context, "pelterraFormManager", manager);
  g_object_unref(clear);
  g_object_unref(mark);
  g_object_unref(manager);
  g_object_unref(context);
}

}  // namespace

void ProvideFormMarks(WebKitScriptWorld* world) {
  g_signal_connect(world, "window-object-cleared", G_CALLBACK(OnWindowObjectCleared), nullptr);
}

}  // namespace pelterra::autofill::web_extension
