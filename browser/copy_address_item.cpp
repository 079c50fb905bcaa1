#include "browser/copy_address_item.h"

#include <webkit2/webkit2.h>

#include "base/translation.h"

namespace pelterra::browser {

CopyAddressItem::CopyAddressItem(WebKitWebView* view) : view_(view) {
  g_signal_connect(action_.get(), "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                     WebKitWebView* page_view = static_cast<CopyAddressItem*>(self)->view_;
                     const char* address = webkit_web_view_get_uri(page_view);
                     if (address == nullptr || *address == '\0') return;
                     gtk_clipboard_set_text(
                         gtk_widget_get_clipboard(GTK_WIDGET(page_view), GDK_SELECTION_CLIPBOARD),
                         address, -1);
                   }),
                   this);
}

CopyAddressItem::~CopyAddressItem() {
  g_signal_handlers_disconnect_by_data(action_.get(), this);
}

void CopyAddressItem::AppendTo(WebKitContextMenu* menu) {
  const char* address = webkit_web_view_get_uri(view_);
  g_simple_action_set_enabled(action_.get(), address != nullptr && *address != '\0');
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                       G_ACTION(action_.get()), _("Copy Page Address"), nullptr));
}

}  // namespace pelterra::browser
