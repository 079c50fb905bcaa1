/*
 * Opens addresses and shows files through GIO without blocking: each call starts an operation and
 * returns, and the outcome reaches `done` from the main loop. Showing a file goes through up to
 * three steps, the session bus, the file manager's ShowItems call and, if either fails, Open on
 * the folder. Every step is bound to lifetime_, so the callbacks that use `this` do not run once
 * the shell has gone.
 */
#include "app/gio_shell.h"

#include <gio/gio.h>

#include "base/glib_ptr.h"
#include "base/translation.h"

namespace pelterra::app {

void GioShell::Open(const std::string& address, Done done) {
  const auto [callback, data] =
      AsyncAnswer(lifetime_.get(), [done = std::move(done)](GObject*, GAsyncResult* result) {
        GError* error = nullptr;
        const bool opened = g_app_info_launch_default_for_uri_finish(result, &error);
        // Takes ownership only after the finish call has set the pointer, and then frees the error
        // on every way out.
        const GErrorPtr failed(error);
        Status status;
        // No handler for the address, or it failed to start.
        if (!opened) {
          status = Error{ErrorKind::kUnavailable,
                         error ? std::string(error->message) : _("no program took it")};
        }
        // Callers may leave `done` out, and calling an empty function would throw.
        if (done) done(std::move(status));
      });
  g_app_info_launch_default_for_uri_async(address.c_str(), nullptr, lifetime_.get().gio(),
                                          callback, data);
}

void GioShell::ShowInFolder(const std::string& path, Done done) {
  const GCharPtr file(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  const GCharPtr folder_path(g_path_get_dirname(path.c_str()));
  const GCharPtr folder(g_filename_to_uri(folder_path.get(), nullptr, nullptr));
  // GLib makes no URI from a relative path, for example. This answer comes at once, before
  // ShowInFolder returns, unlike the others.
  if (!file || !folder) {
    if (done) done(Error{ErrorKind::kInvalidName, _("the file's name cannot be read")});
    return;
  }
  // No file manager that can select a file, or none that answers soon: its folder, opened.
  const std::string file_uri = file.get();
  // Copied into strings because the GLib buffers are freed when this function returns, while the
  // callbacks run later.
  const std::string folder_uri = folder.get();
  const auto [callback, data] = AsyncAnswer(
      lifetime_.get(),
      [this, file_uri, folder_uri, done](GObject*, GAsyncResult* result) {
        GError* error = nullptr;
        GObjectPtr<GDBusConnection> bus(g_bus_get_finish(result, &error));
        const GErrorPtr no_bus(error);
        // `done` is handed on, so the caller gets the outcome of opening the folder and is
        // answered once.
        if (!bus) return Open(folder_uri, done);
        // A file manager that does not answer soon is taken for absent.
        constexpr int kAnswerTime = 1000;
        const auto [shown, shown_data] = AsyncAnswer(
            lifetime_.get(), [this, folder_uri, done](GObject* source, GAsyncResult* answer) {
              GError* call_error = nullptr;
              GVariant* reply =
                  g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), answer, &call_error);
              const GErrorPtr failed(call_error);
              if (reply == nullptr) return Open(folder_uri, done);
              // The reply's content is not needed; its arrival alone means success.
              g_variant_unref(reply);
              if (done) done(Status());
            });
        // The "^as" format reads a null-terminated array and copies it, so a local array is enough
        // for the asynchronous call.
        const char* files[] = {file_uri.c_str(), nullptr};
        g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1",
                               "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                               "ShowItems", g_variant_new("(^ass)", files, ""), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, kAnswerTime, lifetime_.get().gio(), shown,
                               shown_data);
      });
  g_bus_get(G_BUS_TYPE_SESSION, lifetime_.get().gio(), callback, data);
}

}  // namespace pelterra::app
