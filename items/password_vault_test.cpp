/*
 * Runs the vault against in-memory stores and checks the look of protected text, the choice of key
 * and the errors. Nonces and keys are random, so the tests compare properties and round trips,
 * never a fixed ciphertext. The Now helpers hand back the result directly; the last test calls
 * ProtectPassword itself and releases the store's answers by hand, to see what happens in between.
 */
#include "items/password_vault.h"
#include "items/store_errors.h"

#include <gtest/gtest.h>

#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"

namespace pelterra::items {
namespace {

using test_support::AddKeyNow;
using test_support::MemorySecretStore;
using test_support::ProtectNow;
using test_support::UnprotectNow;

TEST(PasswordVaultTest, ProtectedFormIsMarkedOneLineTextThatOpensAgain) {
  MemorySecretStore store;
  const Result<std::string> first = ProtectNow("hunter2", store);
  ASSERT_TRUE(first);
  EXPECT_TRUE(IsProtected(*first));
  EXPECT_EQ(first->find_first_of("{}\r\n"), std::string::npos);
  EXPECT_EQ(first->find("hunter2"), std::string::npos);
  ASSERT_EQ(store.keys.size(), 1u) << "the key is made on first need";

  // The key count stays at one, so the difference between the two texts comes from the nonce and
  // not from another key.
  const Result<std::string> second = ProtectNow("hunter2", store);
  EXPECT_NE(*second, *first) << "each gets a fresh nonce";
  EXPECT_EQ(store.keys.size(), 1u);
  for (const auto& text : {*first, *second}) {
    const Result<std::string> plain = UnprotectNow(text, store);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "hunter2");
  }
}

TEST(PasswordVaultTest, EmptyPasswordNeedsNoStoreAndUnmarkedTextIsPlain) {
  MemorySecretStore store;
  // With the store unreachable and load_calls still zero at the end, both calls must have returned
  // before asking for keys.
  store.reachable = false;
  const Result<std::string> empty = ProtectNow("", store);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");
  const Result<std::string> plain = UnprotectNow("old plain \"pass\"", store);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, "old plain \"pass\"");
  EXPECT_EQ(store.load_calls, 0);
}

TEST(PasswordVaultTest, ForeignOrDamagedProtectedTextReadsAsNothing) {
  MemorySecretStore mine;
  MemorySecretStore theirs;
  const std::string foreign = *ProtectNow("their secret", theirs);
  // Gives this store a key of its own, so that the foreign text fails authentication instead of
  // meeting an empty key list.
  ASSERT_TRUE(ProtectNow("mine", mine));

  std::string tampered = *ProtectNow("mine", mine);
  // "mine" seals to 24 + 16 + 4 = 44 bytes, or 60 characters ending in one '='. The third from the
  // end therefore carries ciphertext bits only; swapping it keeps the base64 valid and leaves the
  // tag to catch the change. The condition makes sure that the character really differs.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const std::string mark(kProtectedMark);
  // The first two get as far as the keys. The others stop earlier: the bare mark holds 0 bytes,
  // "!!!" is not base64, and "AAAA" gives 3 bytes where 40 are needed.
  for (const std::string& text : {foreign, tampered, mark, mark + "!!!", mark + "AAAA"}) {
    const Result<std::string> result = UnprotectNow(text, mine);
    ASSERT_FALSE(result) << text;
    EXPECT_EQ(result.error().kind, kUndecryptable) << text;
  }
}

TEST(PasswordVaultTest, UnreachableStoreRefusesToProtectAndToOpen) {
  MemorySecretStore store;
  // Made while the store still answers, so the later failure to open it can only come from the
  // store.
  const std::string text = *ProtectNow("secret", store);
  store.reachable = false;
  const Result<std::string> refused = ProtectNow("secret", store);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, kNoSecretStore);
  EXPECT_FALSE(refused.error().message.empty());
  const Result<std::string> unopened = UnprotectNow(text, store);
  ASSERT_FALSE(unopened);
  // Not kUndecryptable: no key was tried, so the text may still open once the store is back.
  EXPECT_EQ(unopened.error().kind, kNoSecretStore);
}

TEST(PasswordVaultTest, ProgramsThatMadeKeysTogetherSettleOnOne) {
  MemorySecretStore store;
  MemorySecretStore other;
  ASSERT_TRUE(ProtectNow("x", other));
  const std::string by_first = *ProtectNow("first", store);
  // A second key arrives, as when another program created its own at the same time.
  ASSERT_TRUE(AddKeyNow(store, other.keys.front()));
  // Either key may seal this one, depending on how the random ids sort, so both texts must open
  // with the two keys present.
  const std::string by_second = *ProtectNow("second", store);
  EXPECT_EQ(*UnprotectNow(by_first, store), "first");
  EXPECT_EQ(*UnprotectNow(by_second, store), "second");
  EXPECT_EQ(store.keys.size(), 2u);

  // New passwords use the key of the smallest id, whichever program added it.
  MemorySecretStore smallest_only;
  // Holds just the first key; opening "third" with it proves which key sealed it.
  smallest_only.keys = {store.keys.front()};
  EXPECT_EQ(*UnprotectNow(*ProtectNow("third", store), smallest_only), "third");
}

// A caller that gives up while the store has not answered yet gets no answer, and the key that
// the answer would have led to is never made.
TEST(PasswordVaultTest, CancelledProtectionNeverCompletes) {
  MemorySecretStore store;
  store.answer_later = true;
  const Cancellation cancellation;
  bool completed = false;
  ProtectPassword("secret", store, cancellation, [&](Result<std::string>) { completed = true; });
  // The waiting request is the first LoadKeys. AddKey is called only from its answer, so
  // cancelling now leaves the store without a key.
  EXPECT_EQ(store.waiting(), 1u);
  cancellation.Cancel();
  store.AnswerWaiting();
  EXPECT_FALSE(completed);
  EXPECT_TRUE(store.keys.empty());

  std::optional<Result<std::string>> answered;
  // The `{}` token is a temporary that ends with this statement; EncryptionKey's callback carries
  // its own copy for the later steps.
  ProtectPassword("secret", store, {}, [&](Result<std::string> result) { answered = result; });
  EXPECT_FALSE(answered);
  store.AnswerWaiting();  // the keys, then the new key, then the keys again
  ASSERT_TRUE(answered && *answered);
  EXPECT_TRUE(IsProtected(**answered));
}

}  // namespace
}  // namespace pelterra::items
