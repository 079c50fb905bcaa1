// The item dialogs against a real Secret Service that misbehaves: gnome-keyring stopped with
// SIGSTOP, so that it takes calls and never answers, and a keyring locked whose unlock prompt the
// user dismisses. The test command runs this program in a session of its own (its own bus,
// keyring and display), so that no other test meets that keyring meanwhile; gnome-keyring's own
// prompter (gcr-prompter) shows its prompts on that display, and xdotool answers them there.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>

#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/items_dialog.h"
#include "items/libsecret_store.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/items_dialog_driving.h"
#include "tests/support/items_now.h"
#include "tests/support/temp_folder.h"

namespace pelterra::items {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::DialogDriver;
using test_support::FinishEditing;
using test_support::Press;
using test_support::ProcessPendingEvents;
using test_support::RunFor;
using test_support::RunUntil;

// Shorter than the program's own, so that a test need not wait 15 s for each silence.
constexpr auto kAnswerTime = 3s;
// The test session's throwaway keyring password, as scripts/with-test-session.sh gives it.
constexpr char kKeyringPassword[] = "test-session\n";

// The process that owns the Secret Service's bus name: the session's gnome-keyring-daemon.
pid_t KeyringDaemon() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  EXPECT_NE(bus, nullptr);
  if (!bus) return 0;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "GetConnectionUnixProcessID", g_variant_new("(s)", "org.freedesktop.secrets"),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  g_object_unref(bus);
  EXPECT_NE(reply, nullptr) << (error ? error->message : "");
  if (!reply) return 0;
  guint32 pid = 0;
  g_variant_get(reply, "(u)", &pid);
  g_variant_unref(reply);
  return static_cast<pid_t>(pid);
}

// Holds the keyring stopped while it lives: calls reach it and get no answer.
class HungKeyring {
 public:
  HungKeyring() : pid_(KeyringDaemon()) {
    EXPECT_GT(pid_, 0);
    if (pid_ > 0) kill(pid_, SIGSTOP);
  }
  ~HungKeyring() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }

 private:
  pid_t pid_;
};

// Locks the default collection, which the next call that needs it must unlock through a prompt.
void LockKeyring() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr) << (error ? error->message : "no default collection");
  GList* objects = g_list_append(nullptr, collection);
  const gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
  g_list_free(objects);
  g_object_unref(collection);
  g_object_unref(service);
  ASSERT_EQ(locked, 1) << (error ? error->message : "");
}

// Unlocks the default collection with the keyring's password, as its prompt does, through
// gnome-keyring's own call for that (the password cannot be typed into the prompt: it ends with
// the line break that the test session gave it).
void UnlockKeyring() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  ASSERT_NE(bus, nullptr);
  GVariant* opened = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
      "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")),
      G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  ASSERT_NE(opened, nullptr) << error->message;
  GVariant* output = nullptr;
  const char* session = nullptr;
  g_variant_get(opened, "(v&o)", &output, &session);
  const std::string password = kKeyringPassword;
  GVariant* secret = g_variant_new(
      "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
      g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.data(), password.size(), 1),
      "text/plain");
  GVariant* unlocked = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
      "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
      g_variant_new("(o@(oayays))", "/org/freedesktop/secrets/aliases/default", secret), nullptr,
      G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
  EXPECT_NE(unlocked, nullptr) << (error ? error->message : "");
  if (unlocked) g_variant_unref(unlocked);
  g_variant_unref(output);
  g_variant_unref(opened);
  g_object_unref(bus);
}

// Answers the keyring's next unlock prompt on the display as a user does, once it is up: the
// keys of the xdotool command `answer` go to it, which holds the keyboard ("key Escape"
// dismisses it). Runs beside the main loop, which must keep going meanwhile.
void AnswerUnlockPrompt(const std::string& answer) {
  const std::string script =
      "for attempt in $(seq 60); do"
      "  if [ -n \"$(xdotool search --onlyvisible --name Unlock)\" ]; then"
      "    sleep 0.5; xdotool " +
      answer +
      " && exit 0;"
      "  fi;"
      "  sleep 0.5;"
      "done; exit 1";
  Glib::spawn_async("", std::vector<std::string>{"sh", "-c", script}, Glib::SPAWN_SEARCH_PATH);
}

class SecretStoreFaultsXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test_support::InitGtk();
    // gnome-keyring starts its prompter on demand: it shows on this session's display.
    ASSERT_EQ(std::system("dbus-update-activation-environment DISPLAY XAUTHORITY"), 0);
  }

  SecretStoreFaultsXvfbTest() { fs::create_directory(info()); }

  fs::path info() const { return ItemFolder(program_.path()); }

  static InfoItem NewItem() {
    InfoItem item;
    item[Field::kUrl] = "http://";
    item[Field::kCompanyUrl] = "http://";
    return item;
  }

  std::unique_ptr<ItemsDialog> Open() {
    context_ =
        std::make_unique<ItemsContext>(ItemsContext{program_.path(), active_, edit_mode_, store_});
    auto dialog = std::make_unique<ItemsDialog>(nullptr, *context_);
    dialog->signal_response().connect([this](int id) { response_ = id; });
    dialog->show();
    ProcessPendingEvents();
    return dialog;
  }

  // No file in the item folder holds `password` in the clear, temporary files included.
  void ExpectNowhereInTheClear(const std::string& password) {
    for (const auto& entry : fs::recursive_directory_iterator(program_.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = program_.Read(fs::relative(entry.path(), program_.path()).string());
      EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
    }
  }

  // Counts the main loop's turns: a 20 ms timer that must keep firing while the keyring is
  // silent, and the longest time it could not.
  struct Heartbeat {
    Heartbeat() {
      beat = Glib::signal_timeout().connect(
          [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_gap = std::max(longest_gap, now - last);
            last = now;
            ++beats;
            return true;
          },
          20);
    }
    ~Heartbeat() { beat.disconnect(); }
    sigc::connection beat;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest_gap{};
    int beats = 0;
  };

  test_support::TempFolder program_;
  LibsecretStore store_{kAnswerTime};
  InfoItem active_;
  std::int32_t edit_mode_ = kEditModeNone;
  std::unique_ptr<ItemsContext> context_;
  std::optional<int> response_;
};

// The editor waits for a silent keyring without freezing: it says so, takes what is typed,
// and after the keyring's time is up offers the usual choices with everything kept. Cancel works
// while it waits, and an answer that comes after the editor closed writes nothing.
TEST_F(SecretStoreFaultsXvfbTest, SilentKeyringNeverFreezesTheEditorNorGetsThePassword) {
  ASSERT_TRUE(test_support::LoadKeysNow(store_, ProcessPendingEvents));  // the service is open
  auto dialog = Open();
  std::string told;
  {
    HungKeyring hung;
    Heartbeat heartbeat;
    DialogDriver driver;
    driver
        .Then<ItemEditor>([&](ItemEditor& editor) {
          editor.entry(Field::kTitle).set_text("Shop");
          editor.entry(Field::kPhone).set_text("555");
          editor.entry(Field::kPassword).set_text("hunter2");
          editor.ok_button().clicked();
          EXPECT_TRUE(editor.Waiting());
          EXPECT_NE(editor.waiting_label().get_text().raw().find("keyring"), std::string::npos);
          EXPECT_FALSE(editor.ok_button().get_sensitive());
          // Typing goes on in the boxes while the keyring is silent.
          editor.entry(Field::kFax).grab_focus();
          for (guint key : {GDK_KEY_7, GDK_KEY_8, GDK_KEY_9}) {
            test_support::SendKeyPress(editor, key);
            RunFor(200ms);
          }
          EXPECT_EQ(editor.BoxText(Field::kFax), "789");
          EXPECT_TRUE(editor.Waiting());
        })
        .Then<Gtk::MessageDialog>(Press("Keep Editing", &told))
        .Then<ItemEditor>([&](ItemEditor& editor) {
          EXPECT_FALSE(editor.Waiting());
          EXPECT_EQ(editor.BoxText(Field::kTitle), "Shop");
          EXPECT_EQ(editor.BoxText(Field::kPhone), "555");
          EXPECT_EQ(editor.BoxText(Field::kFax), "789");
          EXPECT_EQ(editor.BoxText(Field::kPassword), "hunter2");
          EXPECT_FALSE(fs::exists(info() / "Shop.txt"));
          // OK again, then Cancel while the keyring is still silent: the editor closes at once.
          editor.ok_button().clicked();
          EXPECT_TRUE(editor.Waiting());
          RunFor(500ms);
          editor.cancel_button().clicked();
        });
    const auto started = std::chrono::steady_clock::now();
    dialog->add_button().clicked();  // "Add...": returns when the editor has closed
    FinishEditing(driver, *dialog);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2 * kAnswerTime + 10s);
    EXPECT_GT(heartbeat.beats, 100);
    EXPECT_LT(heartbeat.longest_gap, 500ms) << "the main loop stalled";
  }
  EXPECT_NE(told.find("no secret store"), std::string::npos) << told;
  // The keyring runs again and answers what it was asked: nothing is written for it.
  RunFor(2s);
  EXPECT_TRUE(fs::is_empty(info()));
  EXPECT_EQ(response_, std::nullopt) << "the Items dialog stays open";

  // With the keyring answering, the same save goes through, the password protected.
  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    editor.entry(Field::kTitle).set_text("Shop");
    editor.entry(Field::kPassword).set_text("hunter2");
    editor.ok_button().clicked();
  });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  ASSERT_TRUE(fs::exists(info() / "Shop.txt"));
  ExpectNowhereInTheClear("hunter2");
  EXPECT_EQ(test_support::ReadItemNow(info(), "Shop", store_, ProcessPendingEvents)
                ->fields[Field::kPassword],
            "hunter2");
}

// The Items dialog's OK waits for a silent keyring without freezing and without changing a
// slot until it can; Cancel gives the activation up for good.
TEST_F(SecretStoreFaultsXvfbTest, SilentKeyringNeverFreezesActivation) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  item[Field::kPhone] = "555";
  item[Field::kPassword] = "hunter2";
  ASSERT_TRUE(test_support::WriteItemNow(info(), "Shop", item, store_, {}, ProcessPendingEvents));
  for (std::string& slot : active_.fields) slot = "before";

  {
    auto dialog = Open();
    HungKeyring hung;
    Heartbeat heartbeat;
    dialog->ok_button().clicked();
    EXPECT_EQ(dialog->label().get_text(), "Waiting for the keyring...");
    EXPECT_FALSE(dialog->ok_button().get_sensitive());
    EXPECT_TRUE(dialog->cancel_button().get_sensitive());
    RunFor(1s);
    EXPECT_EQ(active_[Field::kPhone], "before") << "no slot changes while the keyring is silent";
    dialog->cancel_button().clicked();
    EXPECT_EQ(response_, Gtk::RESPONSE_CANCEL);
    EXPECT_GT(heartbeat.beats, 30);
    EXPECT_LT(heartbeat.longest_gap, 500ms);
  }
  RunFor(2s);  // the keyring answers now: the activation was given up
  EXPECT_EQ(active_[Field::kPhone], "before");

  response_.reset();
  auto dialog = Open();
  std::string told;
  {
    HungKeyring hung;
    DialogDriver driver;
    driver.Then<Gtk::MessageDialog>(Press("_OK", &told));
    dialog->ok_button().clicked();
    driver.Finish();
    ASSERT_TRUE(RunUntil([&] { return response_.has_value(); }, kAnswerTime + 20s));
  }
  EXPECT_NE(told.find("no secret store"), std::string::npos) << told;
  EXPECT_NE(told.find("stays as it was"), std::string::npos) << told;
  EXPECT_EQ(active_[Field::kPhone], "555");
  EXPECT_EQ(active_[Field::kPassword], "before");
}

// A keyring whose unlock prompt the user dismisses stayed locked, and the editor says so, with
// the same choices; once the keyring is unlocked, Retry saves the item, its password protected.
// Opening an item while the keyring stays locked says the same, and saving keeps its password.
TEST_F(SecretStoreFaultsXvfbTest, DismissedUnlockPromptSaysTheKeyringStayedLocked) {
  LockKeyring();
  auto dialog = Open();
  std::string told;
  std::vector<std::string> choices;
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kTitle).set_text("Shop");
        editor.entry(Field::kPassword).set_text("hunter2");
        AnswerUnlockPrompt("key Escape");
        editor.ok_button().clicked();
        EXPECT_TRUE(editor.Waiting());
      })
      .Then<Gtk::MessageDialog>([&](Gtk::MessageDialog& question) {
        for (Gtk::Widget* child : question.get_action_area()->get_children()) {
          if (auto* button = dynamic_cast<Gtk::Button*>(child))
            choices.push_back(button->get_label());
        }
        UnlockKeyring();  // the user unlocks the keyring, then tries again
        Press("Retry", &told)(question);
      });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_NE(told.find("keyring stayed locked"), std::string::npos) << told;
  EXPECT_EQ(told.find("no secret store"), std::string::npos) << told;
  EXPECT_EQ(choices, (std::vector<std::string>{"Keep Editing", "Retry", "Save Without Password"}));
  ASSERT_TRUE(fs::exists(info() / "Shop.txt"));
  ExpectNowhereInTheClear("hunter2");
  const std::string stored = program_.Read("Info/Shop.txt");
  EXPECT_EQ(test_support::ReadItemNow(info(), "Shop", store_, ProcessPendingEvents)
                ->fields[Field::kPassword],
            "hunter2");

  LockKeyring();
  told.clear();
  DialogDriver editing;
  editing.Then<Gtk::MessageDialog>(Press("_OK", &told)).Then<ItemEditor>([](ItemEditor& editor) {
    EXPECT_EQ(editor.BoxText(Field::kPassword), "");
    editor.entry(Field::kPhone).set_text("555");
    editor.ok_button().clicked();
  });
  AnswerUnlockPrompt("key Escape");
  dialog->edit_button().clicked();  // "Edit..."
  FinishEditing(driver, *dialog);
  EXPECT_NE(told.find("your keyring stayed locked"), std::string::npos) << told;
  EXPECT_EQ(ParseItemText(program_.Read("Info/Shop.txt"))[Field::kPassword],
            ParseItemText(stored)[Field::kPassword]);
}

}  // namespace
}  // namespace pelterra::items
