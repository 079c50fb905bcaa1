/*
 * Asks for the shown address twice: when the menu is built, to enable or grey the item, and again
 * when the item is chosen, so the clipboard gets the page on screen at that moment. The page may
 * have changed in between, which is why the handler checks for empty text itself.
 */
#include "browser/copy_address_item.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <utility>

#include "base/translation.h"

namespace pelterra::browser {

CopyAddressItem::CopyAddressItem(std::function<std::string()> shown_address)
    : shown_address_(std::move(shown_address)) {
  g_signal_connect(action_.get(), "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                     const std::string address = static_cast<CopyAddressItem*>(self)->shown_address_();
                     if (address.empty()) return;
                     gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                                            address.c_str(), static_cast<gint>(address.size()));
                   }),
                   this);
}

CopyAddressItem::~CopyAddressItem() {
  // A menu item may hold the action longer than this object lives; a handler left connected would
  // then use a dangling pointer.
  g_signal_handlers_disconnect_by_data(action_.get(), this);
}

void CopyAddressItem::AppendTo(WebKitContextMenu* menu) {
  g_simple_action_set_enabled(action_.get(), !shown_address_().empty());
  // The separator is skipped in an empty menu, which would otherwise begin with one.
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(
                                       G_ACTION(action_.get()), _("Copy Page Address"), nullptr));
}

}  // namespace pelterra::browser
