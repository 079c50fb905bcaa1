// Helpers for tests that run real GTK windows under Xvfb.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtkmm.h>

namespace pelterra::test_support {

// Initialises GTK and gtkmm once for the test program; every test that shows a window calls it
// first. A display that is busy at that moment (a full suite starts many X clients at once) is
// tried again for a while; one that never opens ends the program with a failure, never with a
// skipped test.
inline void InitGtk() {
  static const bool initialised = [] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gtk_init_check(nullptr, nullptr)) {
      if (std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "GTK cannot open the display \"%s\": run under Xvfb\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        std::exit(1);
      }
      g_usleep(200 * 1000);
    }
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  (void)initialised;
}

// Handles every event that is waiting, without waiting for more.
inline void ProcessPendingEvents() {
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
}

// Runs the main loop until `done` holds or `timeout` passes; returns whether it held. The bound is
// generous, for a busy machine: a condition that holds costs no more for it.
inline bool RunUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::minutes(2)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ProcessPendingEvents();
    if (done()) return true;
    g_usleep(2000);
  }
  return true;
}

// Runs the main loop for `duration`.
inline void RunFor(std::chrono::milliseconds duration) {
  RunUntil([] { return false; }, duration);
}

// The first widget under `root` whose accessible name is `name`, or null.
inline Gtk::Widget* FindByAccessibleName(Gtk::Widget& root, const std::string& name) {
  if (auto accessible = root.get_accessible(); accessible && accessible->get_name() == name) {
    return &root;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::Widget* found = FindByAccessibleName(*child, name)) return found;
    }
  }
  return nullptr;
}

// The menu item named `name` (Gtk::Widget::get_name) under `root`, in submenus too, or null.
inline Gtk::MenuItem* FindMenuItem(Gtk::Widget& root, const std::string& name) {
  if (root.get_name() == name) return dynamic_cast<Gtk::MenuItem*>(&root);
  if (auto* item = dynamic_cast<Gtk::MenuItem*>(&root); item && item->get_submenu()) {
    return FindMenuItem(*item->get_submenu(), name);
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
    for (Gtk::Widget* child : container->get_children()) {
      if (Gtk::MenuItem* found = FindMenuItem(*child, name)) return found;
    }
  }
  return nullptr;
}

// Sends `widget` a press and release of mouse button `button` at (x, y) of its own window, with
// the `modifiers` keys held, as a click there reaches it; the real pointer does not move (for
// that, see real_input.h). `widget` must be realized.
inline void SendClickAt(Gtk::Widget& widget, double x, double y, guint modifiers = 0,
                        guint button = GDK_BUTTON_PRIMARY) {
  GdkEvent* event = gdk_event_new(GDK_BUTTON_PRESS);
  event->button.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.x = x;
  event->button.y = y;
  event->button.state = modifiers;
  event->button.button = button;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(
                                  gdk_window_get_display(event->button.window))));
  gtk_widget_event(widget.gobj(), event);
  event->type = GDK_BUTTON_RELEASE;
  event->button.state |= button == GDK_BUTTON_PRIMARY ? GDK_BUTTON1_MASK : GDK_BUTTON3_MASK;
  gtk_widget_event(widget.gobj(), event);
  gdk_event_free(event);
}

}  // namespace pelterra::test_support
