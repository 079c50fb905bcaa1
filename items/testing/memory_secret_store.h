// A secret store held in memory, for tests that need a store they can look into or make fail.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "items/secret_store.h"

namespace pelterra::testing {

class MemorySecretStore final : public items::SecretStore {
 public:
  std::optional<std::vector<items::StoredKey>> LoadKeys(std::string* error) override {
    ++load_calls;
    if (!reachable) {
      if (error) *error = "no secret store in this test";
      return std::nullopt;
    }
    return keys;
  }

  bool AddKey(const items::StoredKey& key, std::string* error) override {
    if (!reachable) {
      if (error) *error = "no secret store in this test";
      return false;
    }
    keys.push_back(key);
    std::sort(keys.begin(), keys.end(),
              [](const items::StoredKey& a, const items::StoredKey& b) { return a.id < b.id; });
    return true;
  }

  bool reachable = true;
  std::vector<items::StoredKey> keys;
  int load_calls = 0;
};

}  // namespace pelterra::testing
