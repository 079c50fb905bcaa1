// Against the user's real Secret Service: the test command runs these inside a private D-Bus
// session with its own unlocked gnome-keyring.
#include "items/libsecret_store.h"
#include "items/store_errors.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "items/item_file.h"
#include "items/password_vault.h"
#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/temp_folder.h"

// POSIX leaves this declaration to the program; RunProbe copies the environment from it.
extern char** environ;

namespace pelterra::items {
namespace {

using test_support::LoadKeysNow;
using test_support::ReadItemNow;
using test_support::WriteItemNow;

// The store answers from the main loop: the tests run it while they wait.
void RunMainLoop() {
  // The iteration does not block, so the waiting helper can check its condition between calls.
  // When nothing was ready, a pause of 1 ms keeps the wait from spinning.
  if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

InfoItem ItemWithPassword(std::string password) {
  InfoItem item;
  item[Field::kUrl] = "http://";
  item[Field::kPassword] = std::move(password);
  return item;
}

// Joins stem, process id and test name, as in "pw-4242-KeepsAddedKeys", so that runs and tests
// sharing a keyring do not meet each other's entries. It works only inside a running test, because
// current_test_info is null elsewhere.
std::string UniqueText(const char* stem) {
  return std::string(stem) + "-" + std::to_string(getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

TEST(LibsecretStoreKeyringTest, KeepsAddedKeys) {
  LibsecretStore store;
  const StoredKey key{UniqueText("zz-test-key"), "not a usable key"};
  const Status added = test_support::AddKeyNow(store, key, RunMainLoop);
  ASSERT_TRUE(added) << added.error().message;
  const auto keys = LoadKeysNow(store, RunMainLoop);
  ASSERT_TRUE(keys) << keys.error().message;
  // Looks for the one key instead of counting, since the keyring may hold keys from other tests.
  EXPECT_NE(std::find(keys->begin(), keys->end(), key), keys->end());
  EXPECT_TRUE(std::is_sorted(keys->begin(), keys->end(),
                             [](const auto& a, const auto& b) { return a.id < b.id; }));
}

TEST(LibsecretStoreKeyringTest, PasswordGoesToTheFileOnlyProtected) {
  test_support::TempFolder folder;
  LibsecretStore store;
  const std::string password = UniqueText("pw");
  const Status written =
      WriteItemNow(folder.path(), "Shop", ItemWithPassword(password), store, {}, RunMainLoop);
  ASSERT_TRUE(written) << written.error().message;

  const std::string file = folder.Read("Shop.txt");
  // The missing password alone would also fit a file that lost it; the mark, and the reading back
  // below, show that it was kept in protected form.
  EXPECT_EQ(file.find(password), std::string::npos);
  EXPECT_NE(file.find(kProtectedMark), std::string::npos);
  const auto read = ReadItemNow(folder.path(), "Shop", store, RunMainLoop);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->password_error);
  EXPECT_EQ(read->fields[Field::kPassword], password);
}

TEST(LibsecretStoreKeyringTest, PlainPasswordReadsAsItselfAndForeignOneAsAbsent) {
  test_support::TempFolder folder;
  LibsecretStore store;
  test_support::MemorySecretStore other_user;
  // Protected with a key that exists only in the memory store, so the keyring store has nothing to
  // open it with.
  const std::string foreign = *test_support::ProtectNow("their secret", other_user);
  std::string plain_file;
  std::string foreign_file;
  // Each field is a block of three quoted lines ending in CRLF: an opening brace, the value, a
  // closing brace. Block 18 carries the password, which the checks below read as Field::kPassword,
  // and the other blocks hold "v".
  for (int k = 1; k <= kFieldCount; ++k) {
    plain_file += "\"{\"\r\n\"" + std::string(k == 18 ? "plain pass" : "v") + "\"\r\n\"}\"\r\n";
    foreign_file += "\"{\"\r\n\"" + (k == 18 ? foreign : std::string("v")) + "\"\r\n\"}\"\r\n";
  }
  folder.Write("plain.txt", plain_file);
  folder.Write("foreign.txt", foreign_file);

  const ItemRead plain = *ReadItemNow(folder.path(), "plain", store, RunMainLoop);
  EXPECT_EQ(plain.fields[Field::kPassword], "plain pass");
  EXPECT_FALSE(plain.password_error);

  const ItemRead other = *ReadItemNow(folder.path(), "foreign", store, RunMainLoop);
  // The error concerns the password alone: the read itself succeeds, the password is absent
  // instead of showing its protected text, and the title still arrives.
  ASSERT_TRUE(other.password_error);
  EXPECT_EQ(other.password_error->kind, kUndecryptable);
  EXPECT_FALSE(other.fields[Field::kPassword].has_value());
  EXPECT_EQ(other.fields[Field::kTitle], "v");
}

// Runs the probe, which writes the item "Shop" with `password` through the real store, with the
// session bus pointing nowhere when `without_bus`; returns its exit status.
int RunProbe(const std::string& folder, const std::string& password, bool without_bus) {
  // The child gets its own copy of the environment, so the bus address of the test process stays
  // as it is for the stores used here.
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    // The 25 characters include the equals sign, so a variable whose name merely begins the same
    // way is kept.
    if (!without_bus || std::strncmp(*e, "DBUS_SESSION_BUS_ADDRESS=", 25) != 0) {
      env_strings.emplace_back(*e);
    }
  }
  if (without_bus) {
    env_strings.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/pelterra-bus");
  }
  std::vector<char*> env;
  // Pointers are taken only once `env_strings` is complete, because a growing vector may move its
  // strings and leave earlier pointers dangling.
  for (auto& s : env_strings) env.push_back(s.data());
  env.push_back(nullptr);
  std::string program = PELTERRA_WRITE_ITEM_PROBE;
  std::string name = "Shop";
  std::string pass = password;
  char* argv[] = {program.data(), const_cast<char*>(folder.c_str()), name.data(), pass.data(),
                  nullptr};
  pid_t pid;
  // posix_spawn returns an error number instead of setting errno; any such failure becomes -1,
  // which no exit status can equal.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A probe ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibsecretStoreKeyringTest, WithoutSecretServiceNothingIsWrittenInTheClear) {
  test_support::TempFolder folder;
  folder.Write("Shop.txt", "old item");
  const std::string password = UniqueText("never-in-clear");
  // The expected status is one more than the error's kind, which keeps 0 free for success.
  EXPECT_EQ(RunProbe(folder.path().string(), password, /*without_bus=*/true),
            1 + static_cast<int>(kNoSecretStore));
  EXPECT_EQ(folder.Read("Shop.txt"), "old item");
  // The old item must be the only entry left, so a leftover temporary file would fail the test as
  // well.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename(), "Shop.txt");
  }
  // With the session bus the same probe reaches the keyring and writes the item, protected.
  EXPECT_EQ(RunProbe(folder.path().string(), password, /*without_bus=*/false), 0);
  EXPECT_EQ(folder.Read("Shop.txt").find(password), std::string::npos);
  // The probe was another process, so reading the password here shows that its key is found in the
  // keyring and not just in the probe's memory.
  LibsecretStore store;
  EXPECT_EQ(ReadItemNow(folder.path(), "Shop", store, RunMainLoop)->fields[Field::kPassword],
            password);
}

}  // namespace
}  // namespace pelterra::items
