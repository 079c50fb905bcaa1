// GTK for tests that need a display: started once per test program, and a way to let the main
// loop run until something has happened.
#pragma once

#include <chrono>
#include <functional>

#include <glib.h>
#include <gtk/gtk.h>
#include <gtkmm/main.h>

namespace pelterra::testing {

// Starts GTK (and gtkmm) once; later calls do nothing. Needs a display.
inline void StartGtk() {
  static const bool started = [] {
    gtk_init(nullptr, nullptr);
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  (void)started;
}

// Runs the default main context until `done` returns true or `timeout` has passed; returns
// whether `done` came true.
inline bool RunUntil(const std::function<bool()>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Wakes the loop now and then so the deadline is seen even when nothing happens.
    GSource* tick = g_timeout_source_new(50);
    g_source_set_callback(
        tick, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr, nullptr);
    g_source_attach(tick, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(tick);
    g_source_unref(tick);
  }
  return true;
}

}  // namespace pelterra::testing
