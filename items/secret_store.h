// The per-user secret store that keeps the keys protecting item passwords.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace pelterra::items {

// One key kept in the store: a unique id and its secret text.
struct StoredKey {
  std::string id;
  std::string secret;
  bool operator==(const StoredKey&) const = default;
};

// The program's keys in the user's secret store. The real one is the Secret Service through
// libsecret (libsecret_store.h); calls may block while the store answers.
class SecretStore {
 public:
  virtual ~SecretStore() = default;

  // Every key the store holds for the program, sorted by id; empty when it holds none. A
  // kNoSecretStore error when the store cannot be reached or refuses, kStoreLocked when it
  // stayed locked.
  virtual Result<std::vector<StoredKey>> LoadKeys() = 0;

  // Adds a key under a new id, leaving the others in place. Errors as for LoadKeys.
  virtual Status AddKey(const StoredKey& key) = 0;
};

}  // namespace pelterra::items
