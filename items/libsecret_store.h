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
  Result<std::vector<StoredKey>> LoadKeys() override;
  Status AddKey(const StoredKey& key) override;
};

}  // namespace pelterra::items
