// Pelterra's web process extension. WebKit loads this module into each web process of the
// program; it joins the private script world whose name the program passes as the initialisation
// data (with the folder of the program's translations), fills pages when the program asks
// (page_fill_service.h) and lets that world mark the fields it filled (form_marks.h).
#include <webkit2/webkit-web-extension.h>

#include "autofill/web_extension/form_marks.h"
#include "autofill/web_extension/page_fill_service.h"
#include "base/translation.h"

namespace pelterra::autofill::web_extension {
namespace {

void OnPageCreated(WebKitWebExtension*, WebKitWebPage* page, gpointer world) {
  ServePageFill(page, static_cast<WebKitScriptWorld*>(world));
}

}  // namespace
}  // namespace pelterra::autofill::web_extension

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* user_data) {
  auto* data = const_cast<GVariant*>(user_data);
  if (data == nullptr || !g_variant_is_of_type(data, G_VARIANT_TYPE("(ss)"))) return;
  const char* world_name = nullptr;
  const char* locale_folder = nullptr;
  g_variant_get(data, "(&s&s)", &world_name, &locale_folder);
  if (*world_name == '\0') return;
  // The program's messages, in the user's language, from the catalogue the program uses.
  if (*locale_folder != '\0') {
    bindtextdomain(pelterra::kTextDomain, locale_folder);
    bind_textdomain_codeset(pelterra::kTextDomain, "UTF-8");
  }
  // The world lives as long as the web process.
  WebKitScriptWorld* world = webkit_script_world_new_with_name(world_name);
  pelterra::autofill::web_extension::ProvideFormMarks(world);
  g_signal_connect(extension, "page-created",
                   G_CALLBACK(pelterra::autofill::web_extension::OnPageCreated), world);
}
