/*
 * Turns two menu actions into signals that the owner listens to. The actions live as long as this
 * object and are put into each new menu by AppendTo(), so an enabled state set between menus
 * carries over to the next one. The C callbacks get this object as plain user data, which the
 * destructor must detach.
 */
#include "browser/fill_menu.h"

#include <webkit2/webkit2.h>

#include "base/translation.h"

namespace pelterra::browser {

FillMenu::FillMenu() {
  g_signal_connect(fill_page_action_.get(), "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                     static_cast<FillMenu*>(self)->fill_page_.emit();
                   }),
                   this);
  g_signal_connect(undo_fill_action_.get(), "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                     static_cast<FillMenu*>(self)->undo_fill_.emit();
                   }),
                   this);
  // A new GSimpleAction starts enabled, so "Undo Fill" has to be turned off here.
  SetUndoEnabled(false);
}

FillMenu::~FillMenu() {
  // An action that a menu item still holds can outlive this object, and its handler would then
  // call through a dangling pointer.
  g_signal_handlers_disconnect_by_data(fill_page_action_.get(), this);
  g_signal_handlers_disconnect_by_data(undo_fill_action_.get(), this);
}

void FillMenu::AppendTo(WebKitContextMenu* menu) {
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(G_ACTION(fill_page_action_.get()),
                                                      _("Fill This Page"), nullptr));
  webkit_context_menu_append(
      menu, webkit_context_menu_item_new_from_gaction(G_ACTION(undo_fill_action_.get()),
                                                      _("Undo Fill"), nullptr));
}

void FillMenu::SetUndoEnabled(bool enabled) {
  g_simple_action_set_enabled(undo_fill_action_.get(), enabled);
}

}  // namespace pelterra::browser
