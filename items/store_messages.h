// What the item dialogs tell the user when the secret store cannot serve.
#pragma once

#include <string>

#include "base/result.h"

namespace pelterra::items {

// The stored password of the item `name` could not be opened (`error`): for the editor, which
// leaves the Password box empty, or for an activation, which leaves the password in use.
std::string PasswordProblemText(const Error& error, const std::string& name, bool for_editing);

// The question that a save asks when the store cannot protect the password: its text, and the
// explanation beneath it. Its answers are "Keep Editing", "Retry" and "Save Without Password".
struct StoreQuestion {
  std::string text;
  std::string explanation;
};
StoreQuestion SaveWithoutStoreQuestion(const Error& error);

}  // namespace pelterra::items
