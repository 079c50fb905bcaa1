/*
 * Builds the item list window and runs its commands on the files of the item folder. The list is
 * filled once from the folder and then kept in step by hand: a deletion removes the file first and
 * the entry second, and a closing editor reports what it saved, so that the entry can be replaced.
 * Opening the editor does not block; its response signal brings control to OnEditorResponse(). OK
 * starts an activation that fills the shared active item and answers through a callback, which
 * tells the problems one by one before the dialog responds.
 */
#include "items/items_dialog.h"

#include "base/translation.h"
#include "items/item_activation.h"
#include "items/item_folder.h"
#include "items/store_messages.h"
#include "ui/delete_later.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// What an activation could not take from the item: the slots it left as they were.
std::string ActivationGapsText(const Activation& activation, const std::string& name) {
  if (activation.absent_fields.empty()) return {};
  if (activation.absent_fields.size() == kFieldCount) {
    return Compose(_("The item \"%1\" holds none of its fields: the file is empty or damaged. "
                     "Every detail in use stays that of the item chosen before."),
                   {name});
  }
  std::string fields;
  for (Field field : activation.absent_fields) {
    fields += (fields.empty() ? "" : ", ") + std::string(FieldCaptionShown(field));
  }
  // TRANSLATORS: %1 is the item's name, %2 the names of the missing fields, separated by ", ".
  return Compose(_("The item \"%1\" lacks these fields: %2.\n\nThey keep the values of the item "
                   "chosen before."),
                 {name, fields});
}

}  // namespace

// Builds the window, then fills the list. columns_ is declared before list_store_, so the column
// record is complete when the store is made from it; the members must keep that order.
ItemsDialog::ItemsDialog(Gtk::Window* parent, ItemsContext& context)
    : context_(context), list_store_(Gtk::ListStore::create(columns_)) {
  set_title(_("Items"));
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  if (parent) set_transient_for(*parent);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  // Keeps show_all_children() below from bringing the hidden action area back; the spinner gets
  // the same treatment.
  get_action_area()->set_no_show_all(true);

  fixed_.set_size_request(Twips(4800), Twips(4320));
  label_.set_xalign(0);
  label_.set_yalign(0);
  Place(fixed_, label_, 180, 120, 2355, 195);
  // Beside the label, which says what the dialog waits for while the spinner turns.
  Place(fixed_, waiting_spinner_, 2580, 105, 225, 225);
  SetAccessibleName(waiting_spinner_, _("Waiting for the keyring"));
  waiting_spinner_.set_no_show_all(true);

  item_list_.set_model(list_store_);
  item_list_.append_column("", columns_.name);
  item_list_.set_headers_visible(false);
  item_list_.set_enable_search(false);
  item_list_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  list_scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  list_scroller_.set_shadow_type(Gtk::SHADOW_IN);
  list_scroller_.add(item_list_);
  Place(fixed_, list_scroller_, 180, 420, 4395, 3180);
  LabelControl(label_, item_list_);

  struct ButtonPlace {
    Gtk::Button& button;
    int left, width;
  };
  for (const ButtonPlace& b :
       {ButtonPlace{add_button_, 180, 735}, ButtonPlace{edit_button_, 1080, 795},
        ButtonPlace{delete_button_, 2040, 735}, ButtonPlace{ok_button_, 2940, 795},
        ButtonPlace{cancel_button_, 3900, 735}}) {
    MakeCompact(b.button);
    SetAccessibleName(b.button, b.button.get_label());
    Place(fixed_, b.button, b.left, 3780, b.width, 315);
  }
  fixed_.set_focus_chain({&list_scroller_, &add_button_, &edit_button_, &delete_button_,
                          &ok_button_, &cancel_button_});
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  add_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemsDialog::OnAddClicked));
  edit_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemsDialog::OnEditClicked));
  delete_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemsDialog::OnDeleteClicked));
  ok_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemsDialog::OnOkClicked));
  cancel_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemsDialog::OnCancelClicked));

  show_all_children();
  // A translation longer than the English widens the dialog rather than cut its texts.
  WidenForTexts(fixed_);
  LoadList();
  item_list_.grab_focus();
}

// The activation's callback holds this dialog and the activation writes to the shared slots, so it
// is given up before the members go.
ItemsDialog::~ItemsDialog() { activation_.Cancel(); }

// Rows are appended in the order of names, so a position in names is also a row number. This holds
// only for a list that starts empty: a second call would append the names again.
void ItemsDialog::LoadList() {
  const std::vector<std::string> names = ListItemNames(ItemFolderPath());
  for (const std::string& name : names) AddEntry(name);
  if (const auto position = PreselectedPosition(names, context_.active_item[Field::kTitle])) {
    SelectEntry(static_cast<int>(*position));
  }
}

void ItemsDialog::OnAddClicked() {
  context_.edit_mode = kEditModeCreate;
  // A null values pointer makes OpenEditor() leave the boxes as the editor set them up.
  OpenEditor(std::nullopt, nullptr);
}

void ItemsDialog::OnEditClicked() {
  context_.edit_mode = kEditModeRewrite;
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  const std::string name = selected ? ListText(*selected) : std::string();
  // An item that cannot be read opens as a new one would. The editor opens the password itself,
  // so that it opens at once whatever the secret store does.
  const auto values = ReadItemValues(ItemFolderPath(), name);
  // Holds no field, so OpenEditor() fills no box from it. This and values live only until the
  // handler returns, which is enough: OpenEditor() reads them during the call and keeps no
  // pointer.
  const ItemValues unread;
  OpenEditor(selected ? std::optional(name) : std::nullopt, values ? &*values : &unread);
}

void ItemsDialog::OpenEditor(std::optional<std::string> rewritten_title, const ItemValues* values) {
  // Taken before the title is moved into the editor, and kept by value for the response, which
  // comes later.
  const std::optional<int> rewritten_position = rewritten_title ? ListIndex() : std::nullopt;
  editor_ = std::make_unique<ItemEditor>(*this, context_, std::move(rewritten_title));
  editor_->signal_response().connect(
      [this, rewritten_position](int) { OnEditorResponse(rewritten_position); });
  editor_->show();
  if (!values) return;
  const std::string name = ListText(rewritten_position.value_or(-1));
  for (Field field : kFields) {
    // A field the file lacks leaves its box alone. The password is held back because its stored
    // form has to be opened first; OpenStoredPassword() deals with it.
    if (field != Field::kPassword && (*values)[field]) editor_->SetBoxText(field, *(*values)[field]);
  }
  if (const auto& password = (*values)[Field::kPassword]) {
    editor_->OpenStoredPassword(*password, name);
  }
  if (const std::vector<Field> unshown = editor_->FieldsNotShownWhole(); !unshown.empty()) {
    std::string fields;
    for (Field field : unshown) {
      fields += (fields.empty() ? "" : ", ") + std::string(FieldCaptionShown(field));
    }
    editor_->Tell(
        // TRANSLATORS: %1 is the item's name, %2 the names of the fields, separated by ", ".
        Compose(_("These fields of the item \"%1\" cannot be shown whole: %2 (a value holds a NUL "
                  "character, or is longer than a box holds).\n\nSaving keeps each of them as it "
                  "is stored unless you change it."),
                {name, fields}),
        /*is_error=*/false);
  }
}

void ItemsDialog::OnEditorResponse(std::optional<int> rewritten_position) {
  const std::optional<SavedItem> saved = editor_->saved();
  editor_->hide();
  // The editor is answering its own signal: it goes once that is over.
  ui::DeleteLater(std::move(editor_));
  // Moving from editor_ left it null, so editor() reports no editor from here on. A cancelled edit
  // has saved nothing and leaves the list alone.
  if (!saved) return;
  ShowSaved(*saved, rewritten_position);
  if (!saved->old_file_kept.empty()) {
    messages_.Tell(
        // TRANSLATORS: %1 is the item's new name, %2 its old name, %3 why the old file stays.
        Compose(_("The item was saved as \"%1\", but its old file \"%2\" could not be removed: "
                  "%3."),
                {saved->new_title, saved->old_title.value_or(""), saved->old_file_kept}),
        Gtk::MESSAGE_WARNING);
  }
}

// The rewritten entry goes first, while its position still holds; then any entry that already
// bears the new title, so that the saved item is listed once. Renaming "Old" in {Old, Other} to
// "New" removes row 0, appends, and selects row 1 of {Other, New}. If the old file stayed, its
// entry stays too.
void ItemsDialog::ShowSaved(const SavedItem& saved, std::optional<int> rewritten_position) {
  if (rewritten_position && saved.old_file_kept.empty()) RemoveEntry(*rewritten_position);
  // Runs from the end, so that a removal does not shift rows still to be looked at.
  for (int i = ListCount() - 1; i >= 0; --i) {
    if (ListText(i) == saved.new_title) RemoveEntry(i);
  }
  AddEntry(saved.new_title);
  SelectEntry(ListCount() - 1);
}

void ItemsDialog::OnDeleteClicked() {
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  if (!selected) return;
  const int position = *selected;
  const std::string name = ListText(position);
  if (const Status removed = RemoveItemFile(ItemFolderPath(), name); !removed) {
    // The file is still there: keep its entry rather than pretend it is gone.
    messages_.Tell(
        // TRANSLATORS: %1 is the item's name, %2 why it could not be deleted.
        Compose(_("The item \"%1\" could not be deleted: %2."), {name, removed.error().message}),
        Gtk::MESSAGE_ERROR);
    return;
  }
  RemoveEntry(position);
  const int count = ListCount();
  // The entry that moved into the gap is selected, or else the new last one: after deleting row 2
  // of three, count is 2 and row 1 is selected; after deleting row 0, row 0 is selected.
  if (count > 0) SelectEntry(position == count ? position - 1 : position);
}

void ItemsDialog::OnOkClicked() {
  if (ListCount() == 0) {
    response(Gtk::RESPONSE_OK);
    return;
  }
  const auto selected = ListIndex();
  const std::string name = selected ? ListText(*selected) : std::string();
  // The item's password needs the secret store, which may take its time: the dialog says that it
  // waits, keeps answering, and "Cancel" gives the activation up.
  ShowWaiting(true);
  // A new one for this run, so that a Cancel given to an earlier activation does not reach it.
  activation_ = Cancellation();
  ActivateItem(ItemFolderPath(), name, context_.active_item, context_.secret_store, activation_,
               [this, name](Result<Activation> activation) {
                 ShowWaiting(false);
                 // What the activation has to tell is read before the dialog closes.
                 std::vector<std::string> told;
                 if (!activation) {
                   // TRANSLATORS: %1 is the item's name, %2 why it could not be read.
                   told.push_back(Compose(_("The item \"%1\" could not be read: %2.\n\nThe "
                                            "details in use stay those of the item chosen before."),
                                          {name, activation.error().message}));
                 } else {
                   // A missing field or an unopened password does not make the activation fail:
                   // the item counts as activated, and up to two texts are told.
                   if (context_.item_activated) context_.item_activated();
                   if (std::string gaps = ActivationGapsText(*activation, name); !gaps.empty()) {
                     told.push_back(std::move(gaps));
                   }
                   if (activation->password_error) {
                     told.push_back(PasswordProblemText(*activation->password_error, name,
                                                        /*for_editing=*/false));
                   }
                 }
                 // The response waits until the last text has been read; with no texts it follows
                 // at once.
                 TellInTurn(std::move(told), [this] { response(Gtk::RESPONSE_OK); });
               });
}

// Shows the first text and calls itself with the rest when that message is closed. With two texts
// it runs three times, and the last run finds none left and calls then.
void ItemsDialog::TellInTurn(std::vector<std::string> texts, std::function<void()> then) {
  if (texts.empty()) return then();
  const std::string first = texts.front();
  texts.erase(texts.begin());
  messages_.Tell(first, Gtk::MESSAGE_WARNING,
                 [this, texts = std::move(texts), then = std::move(then)]() mutable {
                   TellInTurn(std::move(texts), std::move(then));
                 });
}

void ItemsDialog::OnCancelClicked() {
  // Comes before the response, so that a waiting activation cannot finish after the user gave it
  // up.
  activation_.Cancel();
  response(Gtk::RESPONSE_CANCEL);
}

void ItemsDialog::ShowWaiting(bool waiting) {
  label_.set_text(waiting ? _("Waiting for the keyring...") : _("Select An Item"));
  waiting_spinner_.set_visible(waiting);
  if (waiting) {
    waiting_spinner_.start();
  } else {
    waiting_spinner_.stop();
  }
  // The Cancel button is not among them: it has to stay usable to end the wait.
  const std::initializer_list<Gtk::Widget*> idle_meanwhile = {
      &item_list_, &add_button_, &edit_button_, &delete_button_, &ok_button_};
  for (Gtk::Widget* control : idle_meanwhile) control->set_sensitive(!waiting);
}

int ItemsDialog::ListCount() const { return static_cast<int>(list_store_->children().size()); }

// Does not check position: SelectEntry(), RemoveEntry() and ListText() test the range before they
// call it.
Gtk::TreeModel::iterator ItemsDialog::Row(int position) const {
  return list_store_->children()[position];
}

std::string ItemsDialog::ListText(int position) const {
  if (position < 0 || position >= ListCount()) return {};
  return Glib::ustring((*Row(position))[columns_.name]).raw();
}

std::optional<int> ItemsDialog::ListIndex() const {
  const auto row = const_cast<Gtk::TreeView&>(item_list_).get_selection()->get_selected();
  if (!row) return std::nullopt;
  // In a flat list the path has one index, which is the row number.
  return list_store_->get_path(row)[0];
}

void ItemsDialog::SelectEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  const Gtk::TreeModel::Path path(Row(position));
  item_list_.get_selection()->select(path);
  item_list_.set_cursor(path);
  item_list_.scroll_to_row(path);
}

void ItemsDialog::AddEntry(const std::string& text) {
  (*list_store_->append())[columns_.name] = text;
}

void ItemsDialog::RemoveEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  list_store_->erase(Row(position));
}

std::filesystem::path ItemsDialog::ItemFolderPath() const {
  return ItemFolder(context_.data_folder);
}

// Escape is tried first because Gtk::Dialog would close on it.
bool ItemsDialog::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

}  // namespace pelterra::items
