// The Items dialog: lists the items of the item folder and lets the user add, edit, delete
// and choose one.
#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <optional>
#include <string>

#include "items/item_file.h"
#include "items/items_dialog.h"

namespace pelterra::items {

// Loaded afresh for every showing: the constructor builds the list from the folder and
// preselects the active item. Its buttons end the modal run() through response(): "OK" with
// Gtk::RESPONSE_OK, "Cancel" with Gtk::RESPONSE_CANCEL. The controls are public so that the
// Information editor, which works on this dialog's list, and tests can reach them.
class Form2 : public Gtk::Dialog {
 public:
  Form2(Gtk::Window* parent, ItemsContext& context);

  void Command1_Click();  // "Add..."
  void Command2_Click();  // "Edit..."
  void Command3_Click();  // "Delete"
  void Command4_Click();  // "OK": activates the selected item
  void Command5_Click();  // "Cancel"

  // The item list.
  int ListCount() const;
  std::string ListText(int position) const;
  std::optional<int> ListIndex() const;  // the selected position
  void SelectEntry(int position);
  void AddEntry(const std::string& text);  // at the end
  void RemoveEntry(int position);

  std::filesystem::path ItemFolderPath() const;

  Gtk::Label Label1;
  Gtk::TreeView List1;
  Gtk::Button Command1;
  Gtk::Button Command2;
  Gtk::Button Command3;
  Gtk::Button Command4;
  Gtk::Button Command5;

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(name); }
    Gtk::TreeModelColumn<Glib::ustring> name;
  };

  void Form_Load();
  void TellPasswordProblem(PasswordProblem problem, const std::string& name, bool for_editing);
  Gtk::TreeModel::iterator Row(int position) const;

  ItemsContext& context_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> list_store_;
  Gtk::Fixed fixed_;
  Gtk::ScrolledWindow list_scroller_;
};

}  // namespace pelterra::items
