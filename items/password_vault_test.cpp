#include "items/password_vault.h"

#include <gtest/gtest.h>

#include "tests/support/memory_secret_store.h"

namespace pelterra::items {
namespace {

using test_support::MemorySecretStore;

TEST(PasswordVaultTest, ProtectedFormIsMarkedOneLineTextThatOpensAgain) {
  MemorySecretStore store;
  const Result<std::string> first = ProtectPassword("hunter2", store);
  ASSERT_TRUE(first);
  EXPECT_TRUE(IsProtected(*first));
  EXPECT_EQ(first->find_first_of("{}\r\n"), std::string::npos);
  EXPECT_EQ(first->find("hunter2"), std::string::npos);
  ASSERT_EQ(store.keys.size(), 1u) << "the key is made on first need";

  const Result<std::string> second = ProtectPassword("hunter2", store);
  EXPECT_NE(*second, *first) << "each gets a fresh nonce";
  EXPECT_EQ(store.keys.size(), 1u);
  for (const auto& text : {*first, *second}) {
    const Result<std::string> plain = UnprotectPassword(text, store);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "hunter2");
  }
}

TEST(PasswordVaultTest, EmptyPasswordNeedsNoStoreAndUnmarkedTextIsPlain) {
  MemorySecretStore store;
  store.reachable = false;
  const Result<std::string> empty = ProtectPassword("", store);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  const Result<std::string> plain = UnprotectPassword("old plain \"pass\"", store);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, "old plain \"pass\"");
  EXPECT_EQ(store.load_calls, 0);
}

TEST(PasswordVaultTest, ForeignOrDamagedProtectedTextReadsAsNothing) {
  MemorySecretStore mine;
  MemorySecretStore theirs;
  const std::string foreign = *ProtectPassword("their secret", theirs);
  ASSERT_TRUE(ProtectPassword("mine", mine));

  std::string tampered = *ProtectPassword("mine", mine);
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const std::string mark(kProtectedMark);
  for (const std::string& text : {foreign, tampered, mark, mark + "!!!", mark + "AAAA"}) {
    const Result<std::string> result = UnprotectPassword(text, mine);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error().kind, ErrorKind::kUndecryptable) << text;
  }
}

TEST(PasswordVaultTest, UnreachableStoreRefusesToProtectAndToOpen) {
  MemorySecretStore store;
  const std::string text = *ProtectPassword("secret", store);
  store.reachable = false;
  const Result<std::string> refused = ProtectPassword("secret", store);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::kNoSecretStore);
  EXPECT_FALSE(refused.error().message.empty());
  const Result<std::string> unopened = UnprotectPassword(text, store);
  ASSERT_FALSE(unopened);
  EXPECT_EQ(unopened.error().kind, ErrorKind::kNoSecretStore);
}

TEST(PasswordVaultTest, ProgramsThatMadeKeysTogetherSettleOnOne) {
  MemorySecretStore store;
  MemorySecretStore other;
  ASSERT_TRUE(ProtectPassword("x", other));
  const std::string by_first = *ProtectPassword("first", store);
  // A second key arrives, as when another program created its own at the same time.
  ASSERT_TRUE(store.AddKey(other.keys.front()));
  const std::string by_second = *ProtectPassword("second", store);
  EXPECT_EQ(*UnprotectPassword(by_first, store), "first");
  EXPECT_EQ(*UnprotectPassword(by_second, store), "second");
  EXPECT_EQ(store.keys.size(), 2u);

  // New passwords use the key of the smallest id, whichever program added it.
  MemorySecretStore smallest_only;
  smallest_only.keys = {store.keys.front()};
  EXPECT_EQ(*UnprotectPassword(*ProtectPassword("third", store), smallest_only), "third");
}

}  // namespace
}  // namespace pelterra::items
