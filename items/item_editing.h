// The editing of one item in the Information editor, apart from the widgets that show it: what the
// boxes were loaded with, the stored password, and what "OK" does (check the title, ask before
// replacing another item, protect the password with the secret store, write the file, remove the
// old one) and "Cancel". The editor window is its view; tests drive it without a display.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/cancellation.h"
#include "base/result.h"
#include "items/info_item.h"
#include "items/items_context.h"
#include "items/store_messages.h"

namespace pelterra::items {

// What a save did, for the Items dialog to bring its list up to date.
struct SavedItem {
  std::optional<std::string> old_title;  // the item that was rewritten, if any
  std::string new_title;                 // the item now saved
  // The rewritten item was renamed and its old file is still there: its entry stays, as the file
  // does. Why it could not be removed, for the user; empty when it was.
  std::string old_file_kept;

  bool operator==(const SavedItem&) const = default;
};

// The answers to the question that a save asks when the secret store cannot protect the password.
enum class StoreAnswer { kKeepEditing, kRetry, kSaveWithoutPassword };

// What the editing needs of the editor window. Its questions answer through the function given,
// later, once the user has chosen; nothing waits for them.
class ItemEditorView {
 public:
  virtual ~ItemEditorView() = default;
  // What the box of `field` holds now; multi-line boxes hold their line breaks as CR LF.
  virtual std::string BoxText(Field field) const = 0;
  // Puts `text` into the Password box, as loading does.
  virtual void ShowPassword(const std::string& text) = 0;
  // The Password box takes the user's typing, or waits for the secret store.
  virtual void EnablePassword(bool enabled) = 0;
  // Shows that the editing waits for the secret store, and why; "OK" waits too when `blocks_ok`.
  virtual void ShowWaiting(const std::string& what, bool blocks_ok) = 0;
  virtual void HideWaiting() = 0;
  // A message for the user; the editor stays open.
  virtual void Tell(const std::string& text, bool is_error) = 0;
  virtual void AskReplace(const std::string& title, std::function<void(bool replace)> answer) = 0;
  virtual void AskWithoutStore(const StoreQuestion& question,
                               std::function<void(StoreAnswer)> answer) = 0;
  // The editing is over: the editor closes, `saved` after a save (or an "OK" that saves nothing).
  virtual void Close(bool saved) = 0;
};

class ItemEditing {
 public:
  // `rewritten_title`: the item that "OK" rewrites when the edit mode is kEditModeRewrite. The
  // view and the context must outlive the editing.
  ItemEditing(ItemEditorView& view, ItemsContext& context,
              std::optional<std::string> rewritten_title);
  // Gives up whatever the editing waits for: nothing is written after it goes.
  ~ItemEditing();
  ItemEditing(const ItemEditing&) = delete;
  ItemEditing& operator=(const ItemEditing&) = delete;

  // The box of `field` was loaded with `value` and shows `shown` of it. A value that the box
  // cannot show whole (a NUL, or longer than a box holds) is kept as loaded, and saved so unless
  // the user changes the box.
  void Loaded(Field field, const std::string& value, const std::string& shown);
  // Whether the box of `field` shows less than its loaded value.
  bool NotShownWhole(Field field) const { return unshown_values_[field].has_value(); }

  // Shows the stored password of the item `name` (its stored form, as ReadItemValues gives it):
  // at once when it is not protected, else once the secret store has opened it. Meanwhile the
  // Password box waits, and the view shows that the editing waits. When the store cannot open
  // it, the view is told why and the box stays empty. A save keeps the stored password unless
  // the user types in the Password box.
  void OpenStoredPassword(std::string stored, std::string name);
  // The user typed in the Password box.
  void PasswordTyped() { password_typed_ = true; }

  // "OK": saves according to the edit mode, then closes; a save that fails says why and stays
  // open with everything typed. Nothing happens while a save is under way (the secret store
  // protects the password, or a question waits for its answer).
  void Ok();
  // "Cancel": gives up what is under way and closes without writing.
  void Cancel();

  bool SavePending() const { return save_pending_; }
  // What the last "OK" saved; nothing until a save succeeded.
  const std::optional<SavedItem>& saved() const { return saved_; }

 private:
  std::string ValueToSave(Field field) const;
  std::optional<std::string> OldTitle() const;
  void Save(bool without_password);
  void OnPasswordProtected(Result<std::string> protected_password);
  void WriteAndClose(const std::string& title, const std::string& stored_password);
  void EndSave() { save_pending_ = false; }

  ItemEditorView& view_;
  ItemsContext& context_;
  std::optional<std::string> rewritten_title_;
  bool password_typed_ = false;
  bool save_pending_ = false;
  // The password as the item's file holds it, kept by a save that leaves the box alone.
  std::optional<std::string> stored_password_;
  Cancellation opening_;     // the stored password being opened
  Cancellation protecting_;  // the password of a save being protected
  std::string protecting_title_;
  std::string protecting_password_;
  std::optional<std::string> replacing_;                // the item the user agreed to replace
  ByField<std::optional<std::string>> unshown_values_;  // as loaded, where the box falls short
  ByField<std::string> shown_texts_;                    // what the box showed of it
  std::optional<SavedItem> saved_;
  // The view's answers may come after the editing is gone; they then do nothing.
  OwnedCancellation lifetime_;
};

}  // namespace pelterra::items
