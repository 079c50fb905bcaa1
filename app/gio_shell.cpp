#include "app/gio_shell.h"

#include <giomm/appinfo.h>
#include <glibmm/error.h>

namespace pelterra::app {

bool GioShell::Open(const std::string& address) {
  try {
    return Gio::AppInfo::launch_default_for_uri(address);
  } catch (const Glib::Error&) {
    return false;  // no handler for the address, or it failed to start
  }
}

}  // namespace pelterra::app
