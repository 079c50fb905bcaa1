// Form4, the Information editor: the 19 fields of one item in labelled boxes, saved to its file.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "items/info_item.h"
#include "items/items_context.h"

namespace pelterra::items {

// What a save did, for the Items dialog to bring its list up to date.
struct SavedItem {
  std::optional<std::string> old_title;  // the item that was rewritten, if any
  std::string new_title;                 // the item now saved
  // The rewritten item was renamed and its old file is still there (it could not be removed):
  // its entry stays, as the file does.
  bool old_file_kept = false;
};

// Shown modally over the Items dialog. Loaded afresh for every showing, with "http://" in URL
// and Company URL and every other box empty. "OK" and "Cancel" end the modal run() through
// response() (Gtk::RESPONSE_OK after a save or for an EditMode that saves nothing,
// Gtk::RESPONSE_CANCEL); when a save fails the editor says why and stays open with everything
// typed. The editor never blocks on the secret store: while it waits for it, it says so, its
// boxes take what the user types, and "Cancel" closes it at once.
class Form4 : public Gtk::Dialog {
 public:
  // `rewritten_title`: the item that "OK" rewrites when EditMode is kEditModeRewrite.
  Form4(Gtk::Window& items_dialog, ItemsContext& context,
        std::optional<std::string> rewritten_title);
  // Gives up whatever the editor waits for: nothing is written after it closes.
  ~Form4() override;

  void Command1_Click();  // "OK"
  void Command2_Click();  // "Cancel"

  // The text of the box of `field`; multi-line boxes hold their line breaks as CR LF.
  std::string BoxText(Field field) const;
  void SetBoxText(Field field, const std::string& text);

  // The fields whose loaded value the box could not show whole (a NUL, or more than an entry
  // holds). Each keeps its loaded value on save unless the user changes its box.
  std::vector<Field> FieldsNotShownWhole() const;

  // Shows the stored password of the item `name` (its stored form, as ReadItemValues gives it):
  // at once when it is not protected, else once the secret store has opened it. Meanwhile the
  // Password box waits, and the editor shows that it waits. When the store cannot open it, the
  // editor says why and leaves the box empty. A save keeps the stored password unless the user
  // types in the Password box.
  void OpenStoredPassword(std::string stored, std::string name);

  // Whether the editor waits for the secret store (to open or to protect the password).
  bool Waiting() const { return waiting_spinner_.get_visible(); }

  // What the last "OK" saved; nothing until a save succeeded.
  const std::optional<SavedItem>& saved() const { return saved_; }

  // The controls, for tests. Description and Details Of Program are multi-line (TextView);
  // every other box is an Entry.
  Gtk::Label& label(Field field) { return labels_[field]; }
  Gtk::Widget& box(Field field) { return *boxes_[field]; }
  Gtk::Entry& entry(Field field) { return dynamic_cast<Gtk::Entry&>(box(field)); }
  Gtk::TextView& text_view(Field field) { return dynamic_cast<Gtk::TextView&>(box(field)); }
  Gtk::Button& Command1() { return command1_; }
  Gtk::Button& Command2() { return command2_; }
  Gtk::Label& WaitingLabel() { return waiting_label_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller);
  void OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                         const Glib::ustring& text);
  bool ConfirmReplace(const std::string& title);
  std::string ValueToSave(Field field) const;
  // "OK": checks the title, protects the password when it needs the secret store, and writes.
  void Save(bool without_password = false);
  void OnPasswordProtected(Result<std::string> protected_password);
  void AskWithoutStore(const Error& error);
  // Writes what the boxes hold, with `stored_password` as the password, and closes.
  void WriteAndClose(const std::string& title, const std::string& stored_password);
  // Shows that the editor waits for the secret store, and why; "OK" waits too when `blocks_ok`.
  void ShowWaiting(const Glib::ustring& what, bool blocks_ok);
  void HideWaiting();
  // Shows `text` once the editor is up and the handler that found it has returned.
  void TellLater(const Glib::ustring& text);

  ItemsContext& context_;
  std::optional<std::string> rewritten_title_;
  Gtk::Fixed fixed_;
  Gtk::Button command1_{"OK"};
  Gtk::Button command2_{"Cancel"};
  Gtk::Spinner waiting_spinner_;
  Gtk::Label waiting_label_;
  ByField<Gtk::Label> labels_;
  ByField<Gtk::Widget*> boxes_;  // each owned by `fixed_`, or by its scroller there
  bool loading_ = false;
  bool password_typed_ = false;
  // The password as the item's file holds it, kept by a save that leaves the box alone.
  std::optional<std::string> stored_password_;
  Cancellation opening_;     // the stored password being opened
  Cancellation protecting_;  // the password of a save being protected
  std::string protecting_title_;
  std::string protecting_password_;
  std::optional<std::string> replacing_;  // the other item the user agreed to replace
  sigc::connection told_later_;
  ByField<std::optional<std::string>> unshown_values_;  // as loaded, where the box falls short
  ByField<std::string> shown_texts_;                    // what the box showed of it
  std::optional<SavedItem> saved_;
};

}  // namespace pelterra::items
