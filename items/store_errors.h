// How the secret store fails, in the words of the items: the generic error kinds that the store
// and the password vault give.
#pragma once

#include "base/result.h"

namespace pelterra::items {

// The secret store cannot be reached, refuses, or does not answer in time.
inline constexpr ErrorKind kNoSecretStore = ErrorKind::kUnavailable;
// The secret store is there but stayed locked (its unlock prompt was dismissed).
inline constexpr ErrorKind kStoreLocked = ErrorKind::kRefused;
// A protected value that no key in the secret store opens (another user's, or a lost key).
inline constexpr ErrorKind kUndecryptable = ErrorKind::kUnreadable;

}  // namespace pelterra::items
