// Menu items as every menu of the program makes them.
#pragma once

#include <functional>

#include <gtkmm.h>

namespace pelterra::ui {

// Appends an item to `menu` that shows `label` in the user's language (`label` is marked with
// N_()), is found by its widget name `name`, and runs `chosen` when the user chooses it.
Gtk::MenuItem* AddMenuItem(Gtk::MenuShell& menu, const char* label, const char* name,
                           std::function<void()> chosen);

}  // namespace pelterra::ui
