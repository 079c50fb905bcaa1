// The items' asynchronous operations for tests that wait for their answers: with the memory
// store, which answers at once, or with a `wait` that runs the main loop (await.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "items/item_activation.h"
#include "items/item_file.h"
#include "items/password_vault.h"
#include "tests/support/await.h"

namespace pelterra::test_support {

// Like the other helpers here, it hands Await a function that starts the operation with `done` as
// its callback, and returns the answer given to `done`.
inline Result<std::string> ProtectNow(std::string plain, items::SecretStore& store,
                                      const Wait& wait = nullptr) {
  return Await<Result<std::string>>(
      [&](auto done) { items::ProtectPassword(std::move(plain), store, {}, std::move(done)); },
      wait);
}

inline Result<std::string> UnprotectNow(std::string stored, items::SecretStore& store,
                                        const Wait& wait = nullptr) {
  // The result type is spelled out because it cannot be deduced from a lambda whose parameter is
  // `auto`. The lambda moves `stored` away, so it may run only once.
  return Await<Result<std::string>>(
      [&](auto done) { items::UnprotectPassword(std::move(stored), store, {}, std::move(done)); },
      wait);
}

// `folder`, `name` and `store` are captured by reference, so what they refer to must last until
// the answer has come.
inline Result<items::ItemRead> ReadItemNow(const std::filesystem::path& folder,
                                           std::string_view name, items::SecretStore& store,
                                           const Wait& wait = nullptr) {
  return Await<Result<items::ItemRead>>(
      [&](auto done) { items::ReadItemFile(folder, name, store, {}, std::move(done)); }, wait);
}

// `options` comes before `wait`, so a caller that needs a wait must pass options too, if only {}.
inline Status WriteItemNow(const std::filesystem::path& folder, std::string_view name,
                           const items::InfoItem& item, items::SecretStore& store,
                           const items::WriteOptions& options = {}, const Wait& wait = nullptr) {
  return Await<Status>(
      [&](auto done) {
        items::WriteItemFile(folder, name, item, store, options, {}, std::move(done));
      },
      wait);
}

// Goes straight to the store rather than through an item function, so the keys come back just as
// the store reports them.
inline Result<std::vector<items::StoredKey>> LoadKeysNow(items::SecretStore& store,
                                                         const Wait& wait = nullptr) {
  return Await<Result<std::vector<items::StoredKey>>>(
      [&](auto done) { store.LoadKeys({}, std::move(done)); }, wait);
}

// There is no value to return, so the Status alone tells whether the key was added; a test should
// check it before relying on the key.
inline Status AddKeyNow(items::SecretStore& store, const items::StoredKey& key,
                        const Wait& wait = nullptr) {
  return Await<Status>([&](auto done) { store.AddKey(key, {}, std::move(done)); }, wait);
}

}  // namespace pelterra::test_support
