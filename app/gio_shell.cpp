#include "app/gio_shell.h"

#include <giomm/appinfo.h>
#include <glibmm/error.h>

namespace pelterra::app {

void GioShell::Open(const std::string& address) {
  try {
    Gio::AppInfo::launch_default_for_uri(address);
  } catch (const Glib::Error&) {
    // No handler, or it failed to start: nothing to tell the user beyond what the desktop shows.
  }
}

}  // namespace pelterra::app
