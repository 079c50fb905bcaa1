#include "app/gio_shell.h"

#include "base/translation.h"

#include <giomm/appinfo.h>
#include <giomm/dbusconnection.h>
#include <glibmm/convert.h>
#include <glibmm/error.h>
#include <glibmm/miscutils.h>

namespace pelterra::app {

Status GioShell::Open(const std::string& address) {
  try {
    if (Gio::AppInfo::launch_default_for_uri(address)) return {};
    return Error{ErrorKind::kUnavailable, _("no program took it")};
  } catch (const Glib::Error& error) {
    // No handler for the address, or it failed to start.
    return Error{ErrorKind::kUnavailable, error.what()};
  }
}

Status GioShell::ShowInFolder(const std::string& path) {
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
    return {};
  } catch (const Glib::Error&) {
    // No file manager that can select a file: its folder, opened.
    return Open(Glib::filename_to_uri(Glib::path_get_dirname(path)));
  }
}

}  // namespace pelterra::app
