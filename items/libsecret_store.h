// The secret store on the user's Secret Service (GNOME Keyring, KWallet, KeePassXC...),
// reached through libsecret on the D-Bus session bus.
#pragma once

#include "items/secret_store.h"

namespace pelterra::items {

// Keeps each key as one item of the schema "org.pelterra.ItemPasswordKey" in the default
// collection, with the key's id as its attribute "key-id". Every call blocks until the
// Secret Service answers; a locked collection is unlocked through the service's own prompt.
class LibsecretStore final : public SecretStore {
 public:
  std::optional<std::vector<StoredKey>> LoadKeys(std::string* error) override;
  bool AddKey(const StoredKey& key, std::string* error) override;
};

}  // namespace pelterra::items
