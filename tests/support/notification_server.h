// A desktop's notification server on the test session's bus: it owns org.freedesktop.Notifications
// on a connection of its own, as a desktop does, keeps what a program sends it (GLib's
// GNotification outside a desktop with its own service) and chooses a notification's action as
// the user does. Runs on the main loop of the test.
#pragma once

#include <gio/gio.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pelterra::test_support {

class NotificationServer {
 public:
  struct Notification {
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // each action's key and its label, in turn
    bool closed = false;               // the program took it away
  };

  NotificationServer() {
    GError* error = nullptr;
    char* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (address != nullptr) {
      // A connection of its own, not the shared one of g_bus_get_sync, so that closing it in the
      // destructor leaves the program's connection open. The message bus flag makes GDBus greet
      // the bus and get a unique name, without which RequestName would be refused.
      connection_ = g_dbus_connection_new_for_address_sync(
          address,
          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, &error);
      g_free(address);
    }
    if (connection_ == nullptr) Fail(error);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, &error);
    if (node == nullptr) Fail(error);
    static const GDBusInterfaceVTable vtable = {&NotificationServer::OnCall, nullptr, nullptr, {}};
    // Registered before the name is requested, so that a caller who finds the name owned also
    // finds the object there. `this` is handed over as the callback's data, so the server must
    // stay at one address.
    registration_ = g_dbus_connection_register_object(connection_, "/org/freedesktop/Notifications",
                                                      node->interfaces[0], &vtable, this, nullptr,
                                                      &error);
    g_dbus_node_info_unref(node);
    if (registration_ == 0) Fail(error);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* no queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (reply == nullptr) Fail(error);
    guint answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // A refusal is an ordinary reply, not a GError: with flag 4 the bus answers 3 when another
    // connection holds the name, so the number has to be checked too.
    if (answer != 1 /* primary owner */) throw std::runtime_error("the name has another owner");
  }

  ~NotificationServer() {
    // Unregistered first, since the callback's data points to this object. Closing the connection
    // then gives the bus name back for the next server.
    g_dbus_connection_unregister_object(connection_, registration_);
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }

  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // What was sent so far, oldest first; the notification numbered n is received()[n - 1].
  const std::vector<Notification>& received() const { return received_; }

  // The user chooses the action `key` of the notification numbered `id` ("default": the
  // notification itself), which then closes, as a desktop's notifications do.
  void Choose(guint id, const std::string& key) {
    // Without a destination the signal is broadcast to whoever subscribed. The id is not checked
    // against received().
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, key.c_str()), nullptr);
    // Sent after the action, because a program may forget a notification once it hears that it
    // closed. The entry's `closed` stays as it was: only the program's own CloseNotification sets
    // it.
    g_dbus_connection_emit_signal(connection_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", id, 2u /* dismissed by the user */),
                                  nullptr);
  }

 private:
  // GDBus checks calls against this description and answers undeclared methods or wrong argument
  // types with an error itself, so OnCall gets only these four methods.
  static constexpr char kInterface[] = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
</node>)";

  // Takes ownership of `error`, which may be null; the message is copied before the error is
  // freed.
  [[noreturn]] static void Fail(GError* error) {
    const std::string message = error != nullptr ? error->message : "unknown";
    if (error != nullptr) g_error_free(error);
    throw std::runtime_error("notification server: " + message);
  }

  static void OnCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    auto* server = static_cast<NotificationServer*>(self);
    const std::string name = method;
    if (name == "Notify") {
      const char* summary = nullptr;
      const char* body = nullptr;
      const char** actions = nullptr;
      // "&s" borrows the text from `parameters`, which outlives this call; the Notification below
      // makes its own copies.
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      g_variant_get_child(parameters, 5, "^a&s", &actions);
      Notification notification{summary, body, {}};
      for (const char** action = actions; action != nullptr && *action != nullptr; ++action) {
        notification.actions.emplace_back(*action);
      }
      // "^a&s" allocates only the array, not its strings, so a plain g_free is enough.
      g_free(actions);
      server->received_.push_back(std::move(notification));
      // The size after the push is the new id: the first notification gets 1 and is received_[0].
      // Entries are never removed or replaced, so earlier ids keep their meaning.
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(u)", static_cast<guint>(server->received_.size())));
    } else if (name == "GetCapabilities") {
      const char* capabilities[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(^as)", capabilities));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(
          invocation, g_variant_new("(ssss)", "test", "Pelterra tests", "1", "1.2"));
    } else {
      if (name == "CloseNotification") {
        guint id = 0;
        g_variant_get(parameters, "(u)", &id);
        // Id 0 and ids not yet given out are ignored, yet still get the empty reply below.
        if (id >= 1 && id <= server->received_.size()) server->received_[id - 1].closed = true;
      }
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  std::vector<Notification> received_;
};

}  // namespace pelterra::test_support
