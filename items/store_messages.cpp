/*
 * Turns an Error from the secret store into translated text: a notice when a stored password
 * cannot be opened, and a question when a save cannot protect one. Both functions pick their
 * wording by error.kind, compared with the names in items/store_errors.h. The question also shows
 * error.message, while the notice shows the item's name instead.
 */
#include "items/store_messages.h"
#include "items/store_errors.h"

#include "base/translation.h"

namespace pelterra::items {

std::string PasswordProblemText(const Error& error, const std::string& name, bool for_editing) {
  const char* problem;
  switch (error.kind) {
    case kUndecryptable:
      problem =
          _("The password stored in the item \"%1\" cannot be decrypted: it was saved by "
            "another user, or its key is no longer in your keyring.");
      break;
    case kStoreLocked:
      problem =
          _("The password stored in the item \"%1\" cannot be read because your keyring "
            "stayed locked.");
      break;
    // Takes kNoSecretStore and any other kind, so problem is set on every path before Compose
    // reads it.
    default:
      problem =
          _("The password stored in the item \"%1\" cannot be read because no secret store "
            "(such as GNOME Keyring) can be reached.");
      break;
  }
  // The problem, then in a paragraph of its own what becomes of the password.
  return Compose(problem, {name}) + "\n\n" +
         (for_editing ? _("The Password box is left empty. Saving keeps the stored password "
                          "unless you type a new one.")
                      : _("The password in use stays as it was."));
}

StoreQuestion SaveWithoutStoreQuestion(const Error& error) {
  // Any kind but kStoreLocked, kUndecryptable included, is told as a store that cannot be reached.
  // The one flag picks both text and explanation, so the two agree.
  const bool locked = error.kind == kStoreLocked;
  return {locked ? _("The password cannot be saved: your keyring stayed locked.")
                 : _("The password cannot be saved: no secret store (such as GNOME Keyring) can "
                     "be reached."),
          Compose(locked
                      // TRANSLATORS: %1 is the secret store's own words for what went wrong.
                      ? _("Pelterra never writes a password in the clear. You can save the item "
                          "without its password, retry and unlock the keyring when it asks, or go "
                          "back to editing; everything you typed is kept.\n\n(%1)")
                      // TRANSLATORS: %1 is the secret store's own words for what went wrong.
                      : _("Pelterra never writes a password in the clear. You can save the item "
                          "without its password, retry once the secret store is running, or go "
                          "back to editing; everything you typed is kept.\n\n(%1)"),
                  {error.message})};
}

}  // namespace pelterra::items
