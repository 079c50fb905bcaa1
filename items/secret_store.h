// The per-user secret store that keeps the keys protecting item passwords.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/cancellation.h"
#include "base/result.h"

namespace pelterra::items {

// One key kept in the store: a unique id and its secret text.
struct StoredKey {
  std::string id;
  std::string secret;
  bool operator==(const StoredKey&) const = default;
};

// The program's keys in the user's secret store. The real one is the Secret Service through
// libsecret (libsecret_store.h), which answers later, from the main loop, so that a slow,
// locked or hung store never blocks the window.
//
// Each call completes once: `done` receives the answer, unless `cancellation` was cancelled
// first, in which case `done` never runs. A store may answer before the call returns. Errors:
// kNoSecretStore when the store cannot be reached, refuses, or does not answer in time;
// kStoreLocked when it stayed locked (its unlock prompt was dismissed).
class SecretStore {
 public:
  using KeysDone = std::function<void(Result<std::vector<StoredKey>>)>;
  using StatusDone = std::function<void(Status)>;

  virtual ~SecretStore() = default;

  // Every key the store holds for the program, sorted by id; empty when it holds none.
  virtual void LoadKeys(const Cancellation& cancellation, KeysDone done) = 0;

  // Adds a key under a new id, leaving the others in place.
  virtual void AddKey(const StoredKey& key, const Cancellation& cancellation, StatusDone done) = 0;
};

}  // namespace pelterra::items
