#include "app/gio_shell.h"

#include <giomm/appinfo.h>
#include <giomm/dbusconnection.h>
#include <glibmm/convert.h>
#include <glibmm/error.h>
#include <glibmm/miscutils.h>

namespace pelterra::app {

bool GioShell::Open(const std::string& address) {
  try {
    return Gio::AppInfo::launch_default_for_uri(address);
  } catch (const Glib::Error&) {
    return false;  // no handler for the address, or it failed to start
  }
}

bool GioShell::ShowInFolder(const std::string& path) {
  const std::string file = Glib::filename_to_uri(path);
  try {
    auto bus = Gio::DBus::Connection::get_sync(Gio::DBus::BUS_TYPE_SESSION);
    // A file manager that does not answer soon is taken for absent.
    constexpr int kAnswerTime = 1000;
    bus->call_sync("/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", "ShowItems",
                   Glib::VariantContainerBase::create_tuple(
                       {Glib::Variant<std::vector<Glib::ustring>>::create({file}),
                        Glib::Variant<Glib::ustring>::create("")}),
                   "org.freedesktop.FileManager1", kAnswerTime);
    return true;
  } catch (const Glib::Error&) {
    return Open(Glib::filename_to_uri(Glib::path_get_dirname(path)));
  }
}

}  // namespace pelterra::app
