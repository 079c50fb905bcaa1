// A notice through the desktop's notifications for work that ends while the user is in another
// window: the window's application sends it (GNotification), choosing it brings the window to
// the front, and it is taken away once the window is in front again.
#pragma once

#include <string>

#include <gtkmm.h>

namespace pelterra::app {

class DesktopNotice {
 public:
  // For `window`, which must outlive it; `id` tells it from the application's other notices.
  DesktopNotice(Gtk::Window& window, std::string id);
  ~DesktopNotice();
  DesktopNotice(const DesktopNotice&) = delete;
  DesktopNotice& operator=(const DesktopNotice&) = delete;

  // Tells `title` and `body` when the window is not in front and belongs to a registered
  // application; otherwise the window's own notice is enough.
  void TellIfAway(const std::string& title, const std::string& body);
  // Takes the notice away, if it was sent.
  void Withdraw();

 private:
  Gtk::Window& window_;
  std::string id_;
  std::string action_;  // the application's action that brings the window to the front
  Glib::RefPtr<Gtk::Application> sent_by_;
  sigc::connection window_active_;
};

}  // namespace pelterra::app
