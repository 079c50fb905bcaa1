// Pelterra's web process extension: lets the fill's private script world mark form fields with
// the engine's own autofilled state, the state that pages see as the `:autofill` pseudo-class and
// that WebKit draws in its autofill colours, and take the mark away again.
//
// WebKit loads this module into each web process of the program. It joins the private script
// world whose name the program passes as the initialisation data, and gives every new window
// object of that world in a top-level frame the object `pelterraFormManager`:
//   markAutoFilled(element, value): marks an input element as filled automatically, through
//     WebKitWebFormManager. `value` must be the value the element holds: the form manager writes
//     it again, and an unchanged value sends no event and leaves the page as it was.
//   clearAutoFilled(element): takes the mark away.
// Anything but an input element is passed over. The object lives in the private world only, so
// the page's own scripts can neither see nor call it.
#include <webkit2/webkit-web-extension.h>

namespace pelterra::autofill::web_extension {
namespace {

void MarkAutoFilled(JSCValue* element, const char* value) {
  if (!jsc_value_is_object(element) || value == nullptr) return;
  webkit_web_form_manager_input_element_auto_fill(element, value);
}

void ClearAutoFilled(JSCValue* element) {
  if (!jsc_value_is_object(element)) return;
  // The form manager can set the state but not clear it; the element's DOM interface, kept for
  // the GTK 3 build of WebKit, still can.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  WebKitDOMNode* node = webkit_dom_node_for_js_value(element);
  if (node != nullptr && WEBKIT_DOM_IS_ELEMENT(node)) {
    webkit_dom_element_html_input_element_set_auto_filled(WEBKIT_DOM_ELEMENT(node), FALSE);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  // The fill reaches the top-level document only.
  if (!webkit_frame_is_main_frame(frame)) return;
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* manager = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* mark =
      jsc_value_new_function(context, "markAutoFilled", G_CALLBACK(MarkAutoFilled), nullptr,
                             nullptr, G_TYPE_NONE, 2, JSC_TYPE_VALUE, G_TYPE_STRING);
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
}  // namespace pelterra::autofill::web_extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension*, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE_STRING)) return;
  const char* world_name = g_variant_get_string(data, nullptr);
  if (*world_name == '\0') return;
  // The world lives as long as the web process.
  WebKitScriptWorld* world = webkit_script_world_new_with_name(world_name);
  g_signal_connect(world, "window-object-cleared",
                   G_CALLBACK(pelterra::autofill::web_extension::OnWindowObjectCleared), nullptr);
}
