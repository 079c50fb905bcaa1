/*
 * Builds a translated menu item managed by its menu, so the returned pointer is for use, not for
 * deleting.
 */
#include "ui/menus.h"

#include "base/translation.h"

namespace pelterra::ui {

Gtk::MenuItem* AddMenuItem(Gtk::MenuShell& menu, const char* label, const char* name,
                           std::function<void()> chosen) {
  auto* item = Gtk::make_managed<Gtk::MenuItem>(_(label));
  item->set_name(name);
  if (chosen) item->signal_activate().connect(std::move(chosen));
  menu.append(*item);
  return item;
}

}  // namespace pelterra::ui
