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
// typed.
class Form4 : public Gtk::Dialog {
 public:
  // `rewritten_title`: the item that "OK" rewrites when EditMode is kEditModeRewrite.
  Form4(Gtk::Window& items_dialog, ItemsContext& context,
        std::optional<std::string> rewritten_title);

  void Command1_Click();  // "OK"
  void Command2_Click();  // "Cancel"

  // The text of the box of `field`; multi-line boxes hold their line breaks as CR LF.
  std::string BoxText(Field field) const;
  void SetBoxText(Field field, const std::string& text);

  // The fields whose loaded value the box could not show whole (a NUL, or more than an entry
  // holds). Each keeps its loaded value on save unless the user changes its box.
  std::vector<Field> FieldsNotShownWhole() const;

  // The item's stored password could not be opened: saving keeps it as it is unless the
  // user types in the Password box.
  void KeepUnopenedPassword(std::optional<std::string> protected_text);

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

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller);
  void OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                         const Glib::ustring& text);
  bool ConfirmReplace(const std::string& title);
  std::string ValueToSave(Field field) const;
  void Save();

  ItemsContext& context_;
  std::optional<std::string> rewritten_title_;
  Gtk::Fixed fixed_;
  Gtk::Button command1_{"OK"};
  Gtk::Button command2_{"Cancel"};
  ByField<Gtk::Label> labels_;
  ByField<Gtk::Widget*> boxes_;  // each owned by `fixed_`, or by its scroller there
  bool loading_ = false;
  bool password_typed_ = false;
  std::optional<std::string> unopened_password_;
  ByField<std::optional<std::string>> unshown_values_;  // as loaded, where the box falls short
  ByField<std::string> shown_texts_;                    // what the box showed of it
  std::optional<SavedItem> saved_;
};

}  // namespace pelterra::items
