/*
 * Carries a save through steps that may pause for the user or the secret store. Ok() marks the
 * save as pending and enters Save(), which checks the title, settles a replacement and chooses the
 * password to store; WriteAndClose() then writes the file. A pause ends in a callback that stops
 * the save, goes on to the write or calls Save() again, which reads the title and password afresh.
 * A path that ends the save has to clear save_pending_, or Ok() ignores later calls.
 */
#include "items/item_editing.h"

#include "base/translation.h"
#include "items/edit_mode.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/password_vault.h"

namespace pelterra::items {

ItemEditing::ItemEditing(ItemEditorView& view, ItemsContext& context,
                         std::optional<std::string> rewritten_title)
    : view_(view), context_(context), rewritten_title_(std::move(rewritten_title)) {}

// The callbacks given to the secret store capture a bare `this`, so both waits are cancelled here.
// Answers from the view are guarded by lifetime_ instead.
ItemEditing::~ItemEditing() {
  opening_.Cancel();
  protecting_.Cancel();
}

void ItemEditing::Loaded(Field field, const std::string& value, const std::string& shown) {
  shown_texts_[field] = shown;
  unshown_values_[field].reset();
  if (shown != value) unshown_values_[field] = value;
  // Loading is not typing: with the flag cleared, Save() can still write the stored password back.
  if (field == Field::kPassword) password_typed_ = false;
}

// If a loaded value was shown only as "ab", a box that still reads "ab" yields the whole loaded
// value, while "abc" yields "abc". Only the texts are compared, so typing something and undoing it
// also brings the loaded value back.
std::string ItemEditing::ValueToSave(Field field) const {
  std::string text = view_.BoxText(field);
  if (unshown_values_[field] && text == shown_texts_[field]) return *unshown_values_[field];
  return text;
}

// Without an old title, as when creating, an existing file of the chosen name counts as another
// item and no file is removed after the write.
std::optional<std::string> ItemEditing::OldTitle() const {
  return context_.edit_mode == kEditModeRewrite ? rewritten_title_ : std::nullopt;
}

void ItemEditing::OpenStoredPassword(std::string stored, std::string name) {
  stored_password_.reset();
  // A form that fails this check is not kept, so a save takes the password from the box instead.
  if (IsStorablePassword(stored)) stored_password_ = stored;
  if (!IsProtected(stored)) {
    view_.ShowPassword(stored);  // a plain password, as the original platform wrote it
    return;
  }
  view_.EnablePassword(false);
  // "OK" stays open to the user: a save keeps the stored password meanwhile.
  view_.ShowWaiting(_("Waiting for the keyring to open the password..."), /*blocks_ok=*/false);
  UnprotectPassword(std::move(stored), context_.secret_store, opening_,
                    [this, name = std::move(name)](Result<std::string> plain) {
                      view_.HideWaiting();
                      view_.EnablePassword(true);
                      if (plain) {
                        view_.ShowPassword(*plain);
                      } else {
                        view_.Tell(PasswordProblemText(plain.error(), name, /*for_editing=*/true),
                                   /*is_error=*/false);
                      }
                    });
}

void ItemEditing::Ok() {
  if (save_pending_) return;
  if (context_.edit_mode != kEditModeCreate && context_.edit_mode != kEditModeRewrite) {
    view_.Close(/*saved=*/true);
    return;
  }
  // Set before Save(), which may finish and clear it before returning; set afterwards, it would
  // stay true and block the next "OK".
  save_pending_ = true;
  Save(/*without_password=*/false);
}

void ItemEditing::Cancel() {
  opening_.Cancel();
  protecting_.Cancel();
  save_pending_ = false;
  view_.Close(/*saved=*/false);
}

void ItemEditing::Save(bool without_password) {
  const std::filesystem::path folder = ItemFolder(context_.data_folder);
  const std::string title = view_.BoxText(Field::kTitle);
  if (CheckItemName(title) != NameProblem::kNone) {
    EndSave();
    view_.Tell(Compose(_("The title \"%1\" cannot be used as the name of an item file.\n\nA "
                         "title must not contain \"/\" and must not be \".\" or \"..\". Please "
                         "change the title."),
                       {title}),
               /*is_error=*/true);
    return;
  }

  const std::optional<std::string> old_title = OldTitle();
  // Rewriting "Bank" under the title "Bank" replaces nothing else; retitling it "Shop" while a
  // "Shop" file exists does.
  const bool replaces_other = ItemExists(folder, title) && (!old_title || *old_title != title);
  // The agreed title is remembered, so a later pass through Save() does not ask about it again; a
  // different existing title does.
  if (replaces_other && replacing_ != title) {
    view_.AskReplace(title, lifetime_.get().Guard([this, title, without_password](bool replace) {
      if (!replace) return EndSave();
      replacing_ = title;
      Save(without_password);
    }));
    return;
  }

  if (without_password) return WriteAndClose(title, "");
  // An untouched password goes back in its stored form, without needing the secret store.
  if (!password_typed_ && stored_password_) return WriteAndClose(title, *stored_password_);
  const std::string password = ValueToSave(Field::kPassword);
  if (password.empty()) return WriteAndClose(title, "");

  // Only the password needs the secret store; everything is written once it is protected.
  protecting_title_ = title;
  // Kept for OnPasswordProtected(), which compares them with the boxes once the store answers.
  protecting_password_ = password;
  // Each attempt gets its own Cancellation, so one cancelled earlier does not carry over.
  protecting_ = Cancellation();
  view_.ShowWaiting(_("Waiting for the keyring to protect the password..."), /*blocks_ok=*/true);
  ProtectPassword(password, context_.secret_store, protecting_,
                  [this](Result<std::string> protected_password) {
                    OnPasswordProtected(std::move(protected_password));
                  });
}

void ItemEditing::OnPasswordProtected(Result<std::string> protected_password) {
  view_.HideWaiting();
  if (!protected_password) {
    // The save stays pending while the question is open. Both answers that go on re-enter Save()
    // from the top, so a title edited meanwhile is checked again.
    view_.AskWithoutStore(SaveWithoutStoreQuestion(protected_password.error()),
                          lifetime_.get().Guard([this](StoreAnswer answer) {
                            switch (answer) {
                              case StoreAnswer::kKeepEditing:
                                return EndSave();
                              case StoreAnswer::kRetry:
                                return Save(/*without_password=*/false);
                              case StoreAnswer::kSaveWithoutPassword:
                                return Save(/*without_password=*/true);
                            }
                          }));
    return;
  }
  // The boxes took what the user typed meanwhile: what they hold now is saved, and a title or
  // password changed meanwhile starts the save over.
  if (view_.BoxText(Field::kTitle) != protecting_title_ ||
      ValueToSave(Field::kPassword) != protecting_password_) {
    // Going on with the old result would pair the new title or password with checks and protection
    // made for the old ones. If the password was emptied meanwhile, the new pass writes without
    // the store.
    return Save(/*without_password=*/false);
  }
  WriteAndClose(protecting_title_, *protected_password);
}

void ItemEditing::WriteAndClose(const std::string& title, const std::string& stored_password) {
  const std::filesystem::path folder = ItemFolder(context_.data_folder);
  const std::optional<std::string> old_title = OldTitle();
  InfoItem item;
  for (Field field : kFields) item[field] = ValueToSave(field);
  if (const Status written = WriteStoredItemFile(folder, title, item, stored_password); !written) {
    EndSave();
    // TRANSLATORS: %1 is the item folder, %2 why the item could not be saved there.
    view_.Tell(Compose(_("The item could not be saved in the folder \"%1\": %2.\n\nEverything "
                         "you typed is still here."),
                       {folder.string(), written.error().message}),
               /*is_error=*/true);
    return;
  }

  // The new file is in place; only now does the old one go.
  SavedItem saved{old_title, title, {}};
  if (old_title && *old_title != title) {
    if (const Status removed = RemoveItemFile(folder, *old_title); !removed) {
      // The new file is already written, so a failed removal does not fail the save; the reason is
      // passed on in saved_.
      saved.old_file_kept = removed.error().message;
    }
    // Runs even when the old file could not be removed, since the item now exists under its new
    // title.
    if (context_.item_renamed) context_.item_renamed(*old_title, title);
  }
  saved_ = std::move(saved);
  // "OK" does not wait for the stored password to open, so that may still be under way; cancelling
  // keeps its callback from reaching the view after it closes.
  opening_.Cancel();
  EndSave();
  view_.Close(/*saved=*/true);
}

}  // namespace pelterra::items
