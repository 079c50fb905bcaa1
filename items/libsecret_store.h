// The secret store on the user's Secret Service (GNOME Keyring, KWallet, KeePassXC...),
// reached through libsecret on the D-Bus session bus.
#pragma once

#include <chrono>
#include <memory>

#include "base/cancellation.h"
#include "base/glib_ptr.h"
#include "items/secret_store.h"

typedef struct _SecretService SecretService;

namespace pelterra::items {

// How long the Secret Service may take to answer before the program takes it for absent. The
// time that its unlock prompt stays open does not count: the user types the keyring's password
// at their own pace.
inline constexpr std::chrono::milliseconds kSecretServiceAnswerTime = std::chrono::seconds(15);

// Keeps each key as one item of the schema "org.pelterra.ItemPasswordKey" in the default
// collection, with the key's id as its attribute "key-id". Every call is asynchronous and answers
// from the main loop of the thread that made it (GLib's default main context). A locked
// collection is unlocked through the service's own prompt; a prompt that the user dismisses
// leaves it locked (kStoreLocked). A service that does not answer within `answer_time` is
// absent for that call (kNoSecretStore). Destroying the store gives up what is under way: no
// answer comes after.
class LibsecretStore final : public SecretStore {
 public:
  explicit LibsecretStore(std::chrono::milliseconds answer_time = kSecretServiceAnswerTime);
  ~LibsecretStore() override;
  LibsecretStore(const LibsecretStore&) = delete;
  LibsecretStore& operator=(const LibsecretStore&) = delete;

  void LoadKeys(const Cancellation& cancellation, KeysDone done) override;
  void AddKey(const StoredKey& key, const Cancellation& cancellation, StatusDone done) override;

  // One call under way.
  struct Operation;

  std::chrono::milliseconds answer_time() const { return answer_time_; }
  // Drops the service opened before: the next call opens it afresh (it may have restarted).
  void ForgetService() { service_.reset(); }

 private:
  // Starts `operation`, given up when `caller` is cancelled or the store goes.
  void Start(const std::shared_ptr<Operation>& operation, const Cancellation& caller);

  std::chrono::milliseconds answer_time_;
  GObjectPtr<SecretService> service_;  // opened on first need, dropped after a failure
  // Every call under way is given up when the store goes.
  OwnedCancellation lifetime_;
};

}  // namespace pelterra::items
