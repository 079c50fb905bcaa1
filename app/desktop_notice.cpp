/*
 * Keeps at most one notification out at a time and remembers which application sent it. Withdraw
 * runs before each new one, when the window becomes active, and on destruction.
 */
#include "app/desktop_notice.h"

namespace pelterra::app {

DesktopNotice::DesktopNotice(Gtk::Window& window, std::string id)
    : window_(window), id_(std::move(id)), action_("present-for-" + id_) {
  window_active_ = window_.property_is_active().signal_changed().connect([this] {
    if (window_.is_active()) Withdraw();
  });
}

DesktopNotice::~DesktopNotice() {
  window_active_.disconnect();
  Withdraw();
}

void DesktopNotice::TellIfAway(const std::string& title, const std::string& body) {
  Glib::RefPtr<Gtk::Application> application = window_.get_application();
  if (window_.is_active() || !application || !application->is_registered()) return;
  Withdraw();
  application->add_action(action_, [this] { window_.present(); });
  auto notification = Gio::Notification::create(title);
  notification->set_body(body);
  notification->set_default_action("app." + action_);
  application->send_notification(id_, notification);
  // Kept so that Withdraw turns to the sender even if the window has since changed application;
  // empty means that nothing is out.
  sent_by_ = application;
}

void DesktopNotice::Withdraw() {
  if (!sent_by_) return;
  sent_by_->withdraw_notification(id_);
  sent_by_->remove_action(action_);
  sent_by_.reset();
}

}  // namespace pelterra::app
