// The per-user secret store that keeps the keys protecting item passwords.
#pragma once

#include <optional>
#include <string>
#include <vector>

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

  // Every key the store holds for the program, sorted by id; empty when it holds none. Nothing,
  // with a reason in `error` when given, when the store cannot be reached or refuses.
  virtual std::optional<std::vector<StoredKey>> LoadKeys(std::string* error) = 0;

  // Adds a key under a new id, leaving the others in place. False, with a reason in `error`
  // when given, when the store cannot be reached or refuses.
  virtual bool AddKey(const StoredKey& key, std::string* error) = 0;
};

}  // namespace pelterra::items
