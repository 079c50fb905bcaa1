/*
 * Builds the modal Items dialog and carries out its buttons against the item folder and the shared
 * ItemsContext. The list is filled from the folder during construction; after that, methods pass
 * row positions in list_store_ to each other, and the name read from a row leads to the item's
 * file. Add and Edit store the edit mode in the context before opening Form4, because the editor
 * reads it from there and updates this list itself when it saves. OK activates the selected item
 * into the context, which is how the choice reaches the caller.
 */
#include "items/form2.h"

#include "items/form4.h"
#include "items/item_activation.h"
#include "items/item_folder.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// Any problem other than kStoreUnavailable gets the "cannot be decrypted" wording, so kNone must
// not be passed; both callers of TellPasswordProblem test for it first.
Glib::ustring PasswordProblemText(PasswordProblem problem, const std::string& name,
                                  bool for_editing) {
  Glib::ustring text = "The password stored in the item \"" + name + "\" ";
  text += problem == PasswordProblem::kStoreUnavailable
              ? "cannot be read because no secret store (such as GNOME Keyring) can be reached."
              : "cannot be decrypted: it was saved by another user, or its key is no longer in "
                "your keyring.";
  text += for_editing ? "\n\nThe Password box is left empty. Saving keeps the stored password "
                        "unless you type a new one."
                      : "\n\nThe password in use stays as it was.";
  return text;
}

}  // namespace

// list_store_ is created from columns_, which works because the header declares columns_ first and
// members are constructed in declaration order.
Form2::Form2(Gtk::Window* parent, ItemsContext& context)
    : Label1("Select An Item"),
      Command1("Add..."),
      Command2("Edit..."),
      Command3("Delete"),
      Command4("OK"),
      Command5("Cancel"),
      context_(context),
      list_store_(Gtk::ListStore::create(columns_)) {
  set_title("Items");
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  if (parent) set_transient_for(*parent);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  // Without this, show_all_children() below would bring the hidden action area back.
  get_action_area()->set_no_show_all(true);

  fixed_.set_size_request(Twips(4800), Twips(4320));
  Label1.set_xalign(0);
  Label1.set_yalign(0);
  Place(fixed_, Label1, 180, 120, 2355, 195);

  List1.set_model(list_store_);
  List1.append_column("", columns_.name);
  List1.set_headers_visible(false);
  List1.set_enable_search(false);
  List1.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  list_scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  list_scroller_.set_shadow_type(Gtk::SHADOW_IN);
  list_scroller_.add(List1);
  Place(fixed_, list_scroller_, 180, 420, 4395, 3180);
  LabelControl(Label1, List1);

  struct ButtonPlace {
    Gtk::Button& button;
    int left, width;
  };
  // Widths and left edges leave an equal gap of 165 between neighbours: 180 + 735 = 915 and the
  // next button starts at 1080, 1080 + 795 = 1875 and the next at 2040. Changing one width means
  // moving the buttons to its right.
  for (const ButtonPlace& b : {ButtonPlace{Command1, 180, 735}, ButtonPlace{Command2, 1080, 795},
                               ButtonPlace{Command3, 2040, 735}, ButtonPlace{Command4, 2940, 795},
                               ButtonPlace{Command5, 3900, 735}}) {
    MakeCompact(b.button);
    SetAccessibleName(b.button, b.button.get_label());
    Place(fixed_, b.button, b.left, 3780, b.width, 315);
  }
  // The list takes part through its scroller, since that is the widget placed in fixed_.
  fixed_.set_focus_chain({&list_scroller_, &Command1, &Command2, &Command3, &Command4, &Command5});
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command1_Click));
  Command2.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command2_Click));
  Command3.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command3_Click));
  Command4.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command4_Click));
  Command5.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command5_Click));

  show_all_children();
  Form_Load();
  List1.grab_focus();
}

void Form2::Form_Load() {
  // Rows are appended in the order of `names`, so an index into `names` is also the row position
  // that SelectEntry expects.
  const std::vector<std::string> names = ListItemNames(ItemFolderPath());
  for (const std::string& name : names) AddEntry(name);
  if (const auto position = PreselectedPosition(names, context_.active_item[Field::Title])) {
    SelectEntry(static_cast<int>(*position));
  }
}

void Form2::Command1_Click() {
  context_.edit_mode = kEditModeCreate;
  Form4 editor(*this, context_);
  editor.run();
}

void Form2::Command2_Click() {
  context_.edit_mode = kEditModeRewrite;
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  // With entries but no selection the name is empty and the editor still opens; its Save then
  // finds no selected row and appends an entry instead of replacing one.
  const std::string name = selected ? ListText(*selected) : std::string();
  ItemRead read = ReadItemFile(ItemFolderPath(), name, context_.secret_store);

  Form4 editor(*this, context_);
  for (int i = 0; i < kFieldCount; ++i) {
    if (read.fields[i]) editor.SetBoxText(static_cast<Field>(i), *read.fields[i]);
  }
  if (read.password_problem != PasswordProblem::kNone) {
    // Hands the stored text to the editor before it runs, so that a save with an untouched
    // Password box can write it back.
    editor.KeepUnopenedPassword(read.unopened_password);
    TellPasswordProblem(read.password_problem, name, /*for_editing=*/true);
  }
  editor.run();
}

void Form2::Command3_Click() {
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  if (!selected) return;
  const int position = *selected;
  const std::string name = ListText(position);
  if (const auto error = RemoveItemFile(ItemFolderPath(), name)) {
    // The file is still there: keep its entry rather than pretend it is gone.
    ShowMessage(*this, "The item \"" + name + "\" could not be deleted: " + *error + ".",
                Gtk::MESSAGE_ERROR);
    return;
  }
  RemoveEntry(position);
  const int count = ListCount();
  // The selection moves to the entry that took the deleted one's place, or to the new last one.
  // With three entries, deleting position 0 selects 0 again, while deleting position 2 leaves a
  // count of 2 and selects 1.
  if (count > 0) SelectEntry(position == count ? position - 1 : position);
}

void Form2::Command4_Click() {
  if (ListCount() > 0) {
    const auto selected = ListIndex();
    const std::string name = selected ? ListText(*selected) : std::string();
    const PasswordProblem problem =
        ActivateItem(ItemFolderPath(), name, context_.active_item, context_.secret_store);
    // A password problem is reported but does not keep the dialog open; the response below is sent
    // either way, also for an empty list.
    if (problem != PasswordProblem::kNone) {
      TellPasswordProblem(problem, name, /*for_editing=*/false);
    }
  }
  response(Gtk::RESPONSE_OK);
}

void Form2::Command5_Click() { response(Gtk::RESPONSE_CANCEL); }

void Form2::TellPasswordProblem(PasswordProblem problem, const std::string& name,
                                bool for_editing) {
  ShowMessage(*this, PasswordProblemText(problem, name, for_editing), Gtk::MESSAGE_WARNING);
}

int Form2::ListCount() const { return static_cast<int>(list_store_->children().size()); }

// Does no range check of its own; the callers compare the position with ListCount() first.
Gtk::TreeModel::iterator Form2::Row(int position) const {
  return list_store_->children()[position];
}

std::string Form2::ListText(int position) const {
  // An out-of-range position gives an empty string rather than an error.
  if (position < 0 || position >= ListCount()) return {};
  return Glib::ustring((*Row(position))[columns_.name]).raw();
}

std::optional<int> Form2::ListIndex() const {
  // The cast is there to reach the non-const selection object; nothing is changed through it.
  const auto row = const_cast<Gtk::TreeView&>(List1).get_selection()->get_selected();
  if (!row) return std::nullopt;
  // The store is flat, so the first index of the path is the row position.
  return list_store_->get_path(row)[0];
}

void Form2::SelectEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  const Gtk::TreeModel::Path path(Row(position));
  List1.get_selection()->select(path);
  // Selecting marks the row, while the cursor decides where the arrow keys continue from; both are
  // set so that they agree.
  List1.set_cursor(path);
  List1.scroll_to_row(path);
}

void Form2::AddEntry(const std::string& text) { (*list_store_->append())[columns_.name] = text; }

void Form2::RemoveEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  list_store_->erase(Row(position));
}

std::filesystem::path Form2::ItemFolderPath() const { return ItemFolder(context_.program_folder); }

bool Form2::on_key_press_event(GdkEventKey* event) {
  // When SwallowEscape returns true the base handler is not reached, and with it GTK's own binding
  // that closes a dialog on Escape.
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

void ShowItemsDialog(Gtk::Window* parent, ItemsContext& context) {
  // The dialog lives for this one call and its response is not passed on; what the user did is
  // found in the context and in the item folder.
  Form2 dialog(parent, context);
  dialog.run();
}

}  // namespace pelterra::items
