#include "items/store_messages.h"
#include "items/store_errors.h"

namespace pelterra::items {

std::string PasswordProblemText(const Error& error, const std::string& name, bool for_editing) {
  std::string text = "The password stored in the item \"" + name + "\" ";
  switch (error.kind) {
    case kUndecryptable:
      text +=
          "cannot be decrypted: it was saved by another user, or its key is no longer in your "
          "keyring.";
      break;
    case kStoreLocked:
      text += "cannot be read because your keyring stayed locked.";
      break;
    default:
      text += "cannot be read because no secret store (such as GNOME Keyring) can be reached.";
      break;
  }
  text += for_editing ? "\n\nThe Password box is left empty. Saving keeps the stored password "
                        "unless you type a new one."
                      : "\n\nThe password in use stays as it was.";
  return text;
}

StoreQuestion SaveWithoutStoreQuestion(const Error& error) {
  const bool locked = error.kind == kStoreLocked;
  return {locked ? "The password cannot be saved: your keyring stayed locked."
                 : "The password cannot be saved: no secret store (such as GNOME Keyring) can be "
                   "reached.",
          std::string("Pelterra never writes a password in the clear. You can save the item "
                      "without its password, ") +
              (locked ? "retry and unlock the keyring when it asks, "
                      : "retry once the secret store is running, ") +
              "or go back to editing; everything you typed is kept.\n\n(" + error.message + ")"};
}

}  // namespace pelterra::items
