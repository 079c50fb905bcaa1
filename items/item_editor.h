// The Information editor: the 19 fields of one item in labelled boxes, saved to its file. The
// editing itself (what "OK" and "Cancel" do) is ItemEditing's; this is the window that shows it.
#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "base/translation.h"
#include "items/info_item.h"
#include "items/item_editing.h"
#include "items/items_context.h"
#include "ui/messages.h"

namespace pelterra::items {

// Made afresh for every showing, modal over the Items dialog, with "http://" in URL and Company
// URL and every other box empty. It answers through signal_response(): Gtk::RESPONSE_OK after a
// save (or an "OK" whose edit mode saves nothing), Gtk::RESPONSE_CANCEL for "Cancel" and the
// close button. When a save fails the editor says why and stays open with everything typed. The
// editor never blocks on the secret store: while it waits for it, it says so, its boxes take what
// the user types, and "Cancel" closes it at once.
class ItemEditor : public Gtk::Dialog, private ItemEditorView {
 public:
  // `rewritten_title`: the item that "OK" rewrites when the edit mode is kEditModeRewrite.
  ItemEditor(Gtk::Window& items_dialog, ItemsContext& context,
             std::optional<std::string> rewritten_title);

  void OnOkClicked() { editing_.Ok(); }
  void OnCancelClicked() { editing_.Cancel(); }

  // Loads `text` into the box of `field`. A box holds no NUL: it shows one as a visible mark, and
  // a save keeps the loaded value unless the user changes the box.
  void SetBoxText(Field field, const std::string& text);
  // The fields whose loaded value the box could not show whole.
  std::vector<Field> FieldsNotShownWhole() const;
  // Opens the stored password of the item `name` into the Password box (ItemEditing).
  void OpenStoredPassword(std::string stored, std::string name) {
    editing_.OpenStoredPassword(std::move(stored), std::move(name));
  }

  // Whether the editor waits for the secret store (to open or to protect the password).
  bool Waiting() const { return waiting_spinner_.get_visible(); }
  // What the last "OK" saved; nothing until a save succeeded.
  const std::optional<SavedItem>& saved() const { return editing_.saved(); }

  // ItemEditorView
  std::string BoxText(Field field) const override;
  void Tell(const std::string& text, bool is_error) override;

  // The controls, for tests. Description and Details Of Program are multi-line (TextView);
  // every other box is an Entry.
  Gtk::Label& label(Field field) { return labels_[field]; }
  Gtk::Widget& box(Field field) { return *boxes_[field]; }
  Gtk::Entry& entry(Field field) { return dynamic_cast<Gtk::Entry&>(box(field)); }
  Gtk::TextView& text_view(Field field) { return dynamic_cast<Gtk::TextView&>(box(field)); }
  Gtk::Button& ok_button() { return ok_button_; }
  Gtk::Button& cancel_button() { return cancel_button_; }
  Gtk::Label& waiting_label() { return waiting_label_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  void SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller);
  void OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                         const Glib::ustring& text);

  // ItemEditorView
  void ShowPassword(const std::string& text) override { SetBoxText(Field::kPassword, text); }
  void EnablePassword(bool enabled) override { box(Field::kPassword).set_sensitive(enabled); }
  void ShowWaiting(const std::string& what, bool blocks_ok) override;
  void HideWaiting() override;
  void AskReplace(const std::string& title, std::function<void(bool replace)> answer) override;
  void AskWithoutStore(const StoreQuestion& question,
                       std::function<void(StoreAnswer)> answer) override;
  void Close(bool saved) override;

  Gtk::Fixed fixed_;
  Gtk::Button ok_button_{_("OK")};
  Gtk::Button cancel_button_{_("Cancel")};
  Gtk::Spinner waiting_spinner_;
  Gtk::Label waiting_label_;
  ByField<Gtk::Label> labels_;
  ByField<Gtk::Widget*> boxes_;  // each owned by `fixed_`, or by its scroller there
  bool loading_ = false;
  ui::Messages messages_{*this};
  ItemEditing editing_;  // last: it may still talk to the window as it goes
};

}  // namespace pelterra::items
