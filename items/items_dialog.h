// ItemsDialog, the Items dialog: lists the items of the item folder and lets the user add, edit,
// delete and choose one. Information > "Detail..." of the main window opens it.
#pragma once

#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/translation.h"
#include "items/item_editor.h"
#include "items/item_file.h"
#include "items/items_context.h"
#include "ui/messages.h"

namespace pelterra::items {

// Made afresh for every showing, modal over its parent: the constructor builds the list from the
// folder and preselects the active item. It answers through signal_response(): "OK" with
// Gtk::RESPONSE_OK once the item is active (which may wait for the secret store to open its
// password) and the user has read what the activation had to tell, "Cancel" and the close
// button with Gtk::RESPONSE_CANCEL.
class ItemsDialog : public Gtk::Dialog {
 public:
  ItemsDialog(Gtk::Window* parent, ItemsContext& context);
  // Gives up an activation under way: no slot changes after the dialog closes.
  ~ItemsDialog() override;

  void OnAddClicked();     // "Add..."
  void OnEditClicked();    // "Edit..."
  void OnDeleteClicked();  // "Delete"
  void OnOkClicked();      // "OK": activates the selected item
  void OnCancelClicked();  // "Cancel"

  // The Information editor while it is open over the dialog, or null.
  ItemEditor* editor() { return editor_.get(); }

  // The item list.
  int ListCount() const;
  std::string ListText(int position) const;
  std::optional<int> ListIndex() const;  // the selected position
  void SelectEntry(int position);

  // The controls, for tests.
  Gtk::TreeView& item_list() { return item_list_; }
  Gtk::Button& add_button() { return add_button_; }
  Gtk::Button& edit_button() { return edit_button_; }
  Gtk::Button& delete_button() { return delete_button_; }
  Gtk::Button& ok_button() { return ok_button_; }
  Gtk::Button& cancel_button() { return cancel_button_; }
  Gtk::Label& label() { return label_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  struct Columns : Gtk::TreeModelColumnRecord {
    Columns() { add(name); }
    Gtk::TreeModelColumn<Glib::ustring> name;
  };

  void LoadList();
  // Opens the Information editor on the item's `values` (nothing: a new item); the list is
  // brought up to date with what it saves when it closes.
  using ItemValues = ByField<std::optional<std::string>>;
  void OpenEditor(std::optional<std::string> rewritten_title, const ItemValues* values);
  void OnEditorResponse(std::optional<int> rewritten_position);
  void ShowSaved(const SavedItem& saved, std::optional<int> rewritten_position);
  // Tells `texts` one after the other, then runs `then`.
  void TellInTurn(std::vector<std::string> texts, std::function<void()> then);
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
  Gtk::Label label_{_("Select An Item")};
  Gtk::TreeView item_list_;
  Gtk::Button add_button_{_("Add...")};
  Gtk::Button edit_button_{_("Edit...")};
  Gtk::Button delete_button_{_("Delete")};
  Gtk::Button ok_button_{_("OK")};
  Gtk::Button cancel_button_{_("Cancel")};
  Gtk::Spinner waiting_spinner_;
  Cancellation activation_;
  ui::Messages messages_{*this};
  std::unique_ptr<ItemEditor> editor_;
};

}  // namespace pelterra::items
