#include "items/password_vault.h"

#include <gtest/gtest.h>

#include "items/testing/memory_secret_store.h"

namespace pelterra::items {
namespace {

using testing::MemorySecretStore;

TEST(PasswordVaultTest, ProtectedFormIsMarkedOneLineTextThatOpensAgain) {
  MemorySecretStore store;
  const ProtectResult first = ProtectPassword("hunter2", store);
  ASSERT_TRUE(first.ok);
  EXPECT_TRUE(IsProtected(first.protected_text));
  EXPECT_EQ(first.protected_text.find_first_of("{}\r\n"), std::string::npos);
  EXPECT_EQ(first.protected_text.find("hunter2"), std::string::npos);
  ASSERT_EQ(store.keys.size(), 1u) << "the key is made on first need";

  const ProtectResult second = ProtectPassword("hunter2", store);
  EXPECT_NE(second.protected_text, first.protected_text) << "each gets a fresh nonce";
  EXPECT_EQ(store.keys.size(), 1u);
  for (const auto& text : {first.protected_text, second.protected_text}) {
    const UnprotectResult plain = UnprotectPassword(text, store);
    EXPECT_EQ(plain.status, UnprotectStatus::kDecrypted);
    EXPECT_EQ(plain.password, "hunter2");
  }
}

TEST(PasswordVaultTest, EmptyPasswordNeedsNoStoreAndUnmarkedTextIsPlain) {
  MemorySecretStore store;
  store.reachable = false;
  const ProtectResult empty = ProtectPassword("", store);
  EXPECT_TRUE(empty.ok);
  EXPECT_EQ(empty.protected_text, "");
  const UnprotectResult plain = UnprotectPassword("old plain \"pass\"", store);
  EXPECT_EQ(plain.status, UnprotectStatus::kPlain);
  EXPECT_EQ(plain.password, "old plain \"pass\"");
  EXPECT_EQ(store.load_calls, 0);
}

TEST(PasswordVaultTest, ForeignOrDamagedProtectedTextReadsAsNothing) {
  MemorySecretStore mine;
  MemorySecretStore theirs;
  const std::string foreign = ProtectPassword("their secret", theirs).protected_text;
  ASSERT_TRUE(ProtectPassword("mine", mine).ok);

  std::string tampered = ProtectPassword("mine", mine).protected_text;
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const std::string mark(kProtectedMark);
  for (const std::string& text : {foreign, tampered, mark, mark + "!!!", mark + "AAAA"}) {
    const UnprotectResult result = UnprotectPassword(text, mine);
    EXPECT_EQ(result.status, UnprotectStatus::kUndecryptable) << text;
    EXPECT_EQ(result.password, "");
  }
}

TEST(PasswordVaultTest, UnreachableStoreRefusesToProtectAndToOpen) {
  MemorySecretStore store;
  const std::string text = ProtectPassword("secret", store).protected_text;
  store.reachable = false;
  const ProtectResult refused = ProtectPassword("secret", store);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.protected_text, "");
  EXPECT_FALSE(refused.error.empty());
  EXPECT_EQ(UnprotectPassword(text, store).status, UnprotectStatus::kStoreUnavailable);
}

TEST(PasswordVaultTest, ProgramsThatMadeKeysTogetherSettleOnOne) {
  MemorySecretStore store;
  MemorySecretStore other;
  ASSERT_TRUE(ProtectPassword("x", other).ok);
  const std::string by_first = ProtectPassword("first", store).protected_text;
  // A second key arrives, as when another program created its own at the same time.
  ASSERT_TRUE(store.AddKey(other.keys.front(), nullptr));
  const std::string by_second = ProtectPassword("second", store).protected_text;
  EXPECT_EQ(UnprotectPassword(by_first, store).password, "first");
  EXPECT_EQ(UnprotectPassword(by_second, store).password, "second");
  EXPECT_EQ(store.keys.size(), 2u);

  // New passwords use the key of the smallest id, whichever program added it.
  MemorySecretStore smallest_only;
  smallest_only.keys = {store.keys.front()};
  EXPECT_EQ(
      UnprotectPassword(ProtectPassword("third", store).protected_text, smallest_only).password,
      "third");
}

}  // namespace
}  // namespace pelterra::items
