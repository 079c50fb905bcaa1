// Drives modal dialogs in tests on a real display: answers windows as they appear and sends
// key presses as the keyboard would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>

#include <gtkmm.h>

#include "tests/support/gtk_test_support.h"

namespace pelterra::test_support {

// Answers modal windows in order. Each step waits for a visible window of its type, then acts
// on it from an idle callback of its own, so that an action which opens a further modal window
// leaves the driver free to answer that one too. Windows answer later, through their handlers:
// the driver's end runs the main loop until every step has acted.
class DialogDriver {
  static constexpr char kTakenMark[] = "pelterra-test-dialog-driver-taken";

 public:
  DialogDriver() {
    poll_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &DialogDriver::Poll), 20);
  }
  ~DialogDriver() {
    Finish();
    poll_.disconnect();
  }

  // Runs the main loop until every step has acted on its window.
  void Finish() {
    RunUntil([this] { return steps_.empty() && acting_ == 0; }, std::chrono::seconds(30));
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " expected window(s) never appeared";
    steps_.clear();
  }

  template <class W>
  DialogDriver& Then(std::function<void(W&)> action) {
    steps_.push_back([this, action](Gtk::Window* window) {
      auto* typed = dynamic_cast<W*>(window);
      if (!typed) return false;
      // Until its action has run, the window is taken: a poll that comes first must not hand
      // it to the next step as well. The mark lives on the object, kept alive meanwhile.
      GObject* object = G_OBJECT(g_object_ref(window->gobj()));
      g_object_set_data(object, kTakenMark, GINT_TO_POINTER(1));
      ++acting_;
      Glib::signal_idle().connect_once([this, typed, action, object] {
        action(*typed);
        g_object_set_data(object, kTakenMark, nullptr);
        g_object_unref(object);
        --acting_;
      });
      return true;
    });
    return *this;
  }

 private:
  bool Poll() {
    if (steps_.empty()) return true;
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (g_object_get_data(G_OBJECT(window->gobj()), kTakenMark)) continue;
      if (window->get_visible() && steps_.front()(window)) {
        steps_.pop_front();
        started_ = std::chrono::steady_clock::now();
        return true;
      }
    }
    if (std::chrono::steady_clock::now() - started_ > std::chrono::seconds(20)) {
      ADD_FAILURE() << "the expected window did not appear";
      steps_.clear();
      for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        if (auto* dialog = dynamic_cast<Gtk::Dialog*>(window); dialog && dialog->get_visible()) {
          dialog->response(Gtk::RESPONSE_DELETE_EVENT);
        }
      }
    }
    return true;
  }

  std::deque<std::function<bool(Gtk::Window*)>> steps_;
  int acting_ = 0;  // actions taken, waiting to run
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  sigc::connection poll_;
};

// Answers a message dialog with the button of that caption.
inline std::function<void(Gtk::MessageDialog&)> Press(const Glib::ustring& caption,
                                                      std::string* message_text = nullptr) {
  return [caption, message_text](Gtk::MessageDialog& message) {
    if (message_text) *message_text = message.property_text().get_value().raw();
    for (Gtk::Widget* child : message.get_action_area()->get_children()) {
      auto* button = dynamic_cast<Gtk::Button*>(child);
      if (button && button->get_label() == caption) {
        button->clicked();
        return;
      }
    }
    ADD_FAILURE() << "no button \"" << caption << "\" in: " << message.property_text();
    message.response(Gtk::RESPONSE_DELETE_EVENT);
  };
}

// Sends a key press of `key` to the window, as the keyboard would.
inline void SendKeyPress(Gtk::Window& window, guint key) {
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
  event->key.keyval = key;
  event->key.send_event = TRUE;
  // Key bindings are looked up by hardware key code.
  GdkKeymapKey* keys = nullptr;
  gint n_keys = 0;
  if (gdk_keymap_get_entries_for_keyval(
          gdk_keymap_get_for_display(gdk_window_get_display(event->key.window)), key, &keys,
          &n_keys) &&
      n_keys > 0) {
    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    event->key.group = static_cast<guint8>(keys[0].group);
  }
  g_free(keys);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                  gdk_window_get_display(event->key.window))));
  gtk_widget_event(GTK_WIDGET(window.gobj()), event);
  gdk_event_free(event);
}

}  // namespace pelterra::test_support
