// A secret store held in memory, for tests that need a store they can look into or make fail.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "items/secret_store.h"

namespace pelterra::test_support {

class MemorySecretStore final : public items::SecretStore {
 public:
  Result<std::vector<items::StoredKey>> LoadKeys() override {
    ++load_calls;
    if (!reachable) return Unreachable();
    return keys;
  }

  Status AddKey(const items::StoredKey& key) override {
    if (!reachable) return Unreachable();
    keys.push_back(key);
    std::sort(keys.begin(), keys.end(),
              [](const items::StoredKey& a, const items::StoredKey& b) { return a.id < b.id; });
    return {};
  }

  static Error Unreachable() { return {ErrorKind::kNoSecretStore, "no secret store in this test"}; }

  bool reachable = true;
  std::vector<items::StoredKey> keys;
  int load_calls = 0;
};

}  // namespace pelterra::test_support
