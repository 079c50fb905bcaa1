// Form2, the Items dialog: lists the items of the item folder and lets the user add, edit,
// delete and choose one. Information > "Detail..." of the main window opens it.
#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <optional>
#include <string>

#include "items/information_editor.h"
#include "items/item_file.h"
#include "items/items_context.h"

namespace pelterra::items {

// Loaded afresh for every showing: the constructor builds the list from the folder and
// preselects the active item. Its buttons end the modal run() through response(): "OK" with
// Gtk::RESPONSE_OK once the item is active (which may wait for the secret store to open its
// password), "Cancel" with Gtk::RESPONSE_CANCEL.
class Form2 : public Gtk::Dialog {
 public:
  Form2(Gtk::Window* parent, ItemsContext& context);
  // Gives up an activation under way: no slot changes after the dialog closes.
  ~Form2() override;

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

  // The controls, for tests.
  Gtk::TreeView& List1() { return list1_; }
  Gtk::Button& Command1() { return command1_; }
  Gtk::Button& Command2() { return command2_; }
  Gtk::Button& Command3() { return command3_; }
  Gtk::Button& Command4() { return command4_; }
  Gtk::Button& Command5() { return command5_; }
  Gtk::Label& Label1() { return label1_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(name); }
    Gtk::TreeModelColumn<Glib::ustring> name;
  };

  void Form_Load();
  // Opens the Information editor on the item's `values` (nothing: a new item) and brings the
  // list up to date with what it saved.
  using ItemValues = ByField<std::optional<std::string>>;
  void RunEditor(std::optional<std::string> rewritten_title, const ItemValues* values);
  void ShowSaved(const SavedItem& saved, std::optional<int> rewritten_position);
  void AddEntry(const std::string& text);  // at the end
  void RemoveEntry(int position);
  // While an activation waits for the secret store: says so, and only "Cancel" acts.
  void ShowWaiting(bool waiting);
  Gtk::TreeModel::iterator Row(int position) const;
  std::filesystem::path ItemFolderPath() const;

  ItemsContext& context_;
  Columns columns_;
  Glib::RefPtr<Gtk::ListStore> list_store_;
  Gtk::Fixed fixed_;
  Gtk::ScrolledWindow list_scroller_;
  Gtk::Label label1_{"Select An Item"};
  Gtk::TreeView list1_;
  Gtk::Button command1_{"Add..."};
  Gtk::Button command2_{"Edit..."};
  Gtk::Button command3_{"Delete"};
  Gtk::Button command4_{"OK"};
  Gtk::Button command5_{"Cancel"};
  Gtk::Spinner waiting_spinner_;
  Cancellation activation_;
};

// Shows the Items dialog modally over `parent` (may be null) and returns when it closes.
void ShowItemsDialog(Gtk::Window* parent, ItemsContext& context);

}  // namespace pelterra::items
