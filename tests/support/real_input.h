// The real pointer and keyboard for tests on the shared display (xdotool through the X server's
// test extension), and the popup menus they open. Tests that use them must run alone on the
// display (RUN_SERIAL), so that no other window lies over theirs.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include <gtkmm.h>

#include "tests/support/gtk_test_support.h"

namespace pelterra::test_support {

// The xdotool command that moves the real pointer to `x`,`y` of `widget` (in the widget's own
// pixels), or the empty text when the widget is not on screen.
inline std::string PointerMoveTo(Gtk::Widget& widget, int x, int y) {
  Gtk::Widget* toplevel = widget.get_toplevel();
  int in_toplevel_x = 0, in_toplevel_y = 0, left = 0, top = 0;
  if (!widget.translate_coordinates(*toplevel, x, y, in_toplevel_x, in_toplevel_y)) return {};
  toplevel->get_window()->get_origin(left, top);
  // No --sync: the server takes the move before what follows anyway, and a move to where the
  // pointer already is would keep xdotool waiting for motion that never comes.
  return "xdotool mousemove " + std::to_string(left + in_toplevel_x) + " " +
         std::to_string(top + in_toplevel_y);
}

// Moves the real pointer to `x`,`y` of `widget` (in the widget's own pixels) and clicks `button`
// (1: left, 3: right). False when the click could not be sent.
inline bool ClickAt(Gtk::Widget& widget, int x, int y, int button = 1) {
  const std::string move = PointerMoveTo(widget, x, y);
  if (move.empty()) return false;
  return std::system((move + " click " + std::to_string(button)).c_str()) == 0;
}

// Moves the real pointer to `x`,`y` of `widget`, without a click.
inline bool MovePointer(Gtk::Widget& widget, int x, int y) {
  const std::string move = PointerMoveTo(widget, x, y);
  return !move.empty() && std::system(move.c_str()) == 0;
}

// Clicks the middle of `widget` with the real pointer; `button` 8 and 9 are the back and forward
// buttons. False when the click could not be sent.
inline bool ClickWithPointer(Gtk::Widget& widget, int button = 1) {
  return ClickAt(widget, widget.get_allocated_width() / 2, widget.get_allocated_height() / 2,
                 button);
}

// Types `text` on the real keyboard into whatever has the keyboard focus.
inline bool TypeText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  return std::system(("xdotool type --delay 40 " + quoted).c_str()) == 0;
}

// Presses and releases the real keyboard's keys named `key` as xdotool names them ("End",
// "ctrl+End", "alt+Left"). They go to the window that has the keyboard focus.
inline bool PressRealKeys(const std::string& key) {
  return std::system(("xdotool key " + key).c_str()) == 0;
}

// The popup menu shown on the display, or null.
inline Gtk::Menu* ShownPopupMenu() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (!window->get_visible()) continue;
    if (auto* menu = dynamic_cast<Gtk::Menu*>(window->get_child())) return menu;
  }
  return nullptr;
}

// Waits for a popup menu to show; null when none does.
inline Gtk::Menu* WaitForPopupMenu() {
  Gtk::Menu* menu = nullptr;
  RunUntil([&] { return (menu = ShownPopupMenu()) != nullptr; });
  return menu;
}

struct ShownMenuItem {
  std::string label;  // empty for a separator
  bool sensitive = false;
  Gtk::MenuItem* item = nullptr;
};

// The items of `menu`, top to bottom, as the user sees them.
inline std::vector<ShownMenuItem> ItemsOf(Gtk::Menu& menu) {
  std::vector<ShownMenuItem> items;
  for (Gtk::Widget* child : menu.get_children()) {
    auto* item = dynamic_cast<Gtk::MenuItem*>(child);
    if (item == nullptr || !item->get_visible()) continue;
    items.push_back({item->get_label(), item->is_sensitive(), item});
  }
  return items;
}

// Closes `menu` as the Escape key does, without choosing anything.
inline void CloseMenu(Gtk::Menu& menu) {
  menu.popdown();
  RunUntil([] { return ShownPopupMenu() == nullptr; });
}

}  // namespace pelterra::test_support
