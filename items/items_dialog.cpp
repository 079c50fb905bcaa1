#include "items/items_dialog.h"

#include "items/item_activation.h"
#include "items/item_folder.h"
#include "items/store_messages.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// What an activation could not take from the item: the slots it left as they were.
Glib::ustring ActivationGapsText(const Activation& activation, const std::string& name) {
  if (activation.absent_fields.empty()) return {};
  if (activation.absent_fields.size() == kFieldCount) {
    return "The item \"" + name +
           "\" holds none of its fields: the file is empty or damaged. Every detail in use "
           "stays that of the item chosen before.";
  }
  std::string fields;
  for (Field field : activation.absent_fields) {
    fields += (fields.empty() ? "" : ", ") + std::string(FieldCaption(field));
  }
  return "The item \"" + name + "\" lacks these fields: " + fields +
         ".\n\nThey keep the values of the item chosen before.";
}

}  // namespace

Form2::Form2(Gtk::Window* parent, ItemsContext& context)
    : context_(context), list_store_(Gtk::ListStore::create(columns_)) {
  set_title("Items");
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  if (parent) set_transient_for(*parent);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  get_action_area()->set_no_show_all(true);

  fixed_.set_size_request(Twips(4800), Twips(4320));
  label1_.set_xalign(0);
  label1_.set_yalign(0);
  Place(fixed_, label1_, 180, 120, 2355, 195);
  // Beside the label, which says what the dialog waits for while the spinner turns.
  Place(fixed_, waiting_spinner_, 2580, 105, 225, 225);
  SetAccessibleName(waiting_spinner_, "Waiting for the keyring");
  waiting_spinner_.set_no_show_all(true);

  list1_.set_model(list_store_);
  list1_.append_column("", columns_.name);
  list1_.set_headers_visible(false);
  list1_.set_enable_search(false);
  list1_.get_selection()->set_mode(Gtk::SELECTION_SINGLE);
  list_scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  list_scroller_.set_shadow_type(Gtk::SHADOW_IN);
  list_scroller_.add(list1_);
  Place(fixed_, list_scroller_, 180, 420, 4395, 3180);
  LabelControl(label1_, list1_);

  struct ButtonPlace {
    Gtk::Button& button;
    int left, width;
  };
  for (const ButtonPlace& b : {ButtonPlace{command1_, 180, 735}, ButtonPlace{command2_, 1080, 795},
                               ButtonPlace{command3_, 2040, 735}, ButtonPlace{command4_, 2940, 795},
                               ButtonPlace{command5_, 3900, 735}}) {
    MakeCompact(b.button);
    SetAccessibleName(b.button, b.button.get_label());
    Place(fixed_, b.button, b.left, 3780, b.width, 315);
  }
  fixed_.set_focus_chain(
      {&list_scroller_, &command1_, &command2_, &command3_, &command4_, &command5_});
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  command1_.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command1_Click));
  command2_.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command2_Click));
  command3_.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command3_Click));
  command4_.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command4_Click));
  command5_.signal_clicked().connect(sigc::mem_fun(*this, &Form2::Command5_Click));

  show_all_children();
  Form_Load();
  list1_.grab_focus();
}

Form2::~Form2() { activation_.Cancel(); }

void Form2::Form_Load() {
  const std::vector<std::string> names = ListItemNames(ItemFolderPath());
  for (const std::string& name : names) AddEntry(name);
  if (const auto position = PreselectedPosition(names, context_.active_item[Field::Title])) {
    SelectEntry(static_cast<int>(*position));
  }
}

void Form2::Command1_Click() {
  context_.edit_mode = kEditModeCreate;
  RunEditor(std::nullopt, nullptr);
}

void Form2::Command2_Click() {
  context_.edit_mode = kEditModeRewrite;
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  const std::string name = selected ? ListText(*selected) : std::string();
  // An item that cannot be read opens as a new one would. The editor opens the password itself,
  // so that it opens at once whatever the secret store does.
  const auto values = ReadItemValues(ItemFolderPath(), name);
  const ItemValues unread;
  RunEditor(selected ? std::optional(name) : std::nullopt, values ? &*values : &unread);
}

void Form2::RunEditor(std::optional<std::string> rewritten_title, const ItemValues* values) {
  const std::optional<int> rewritten_position = rewritten_title ? ListIndex() : std::nullopt;
  Form4 editor(*this, context_, std::move(rewritten_title));
  if (values) {
    const std::string name = ListText(rewritten_position.value_or(-1));
    for (Field field : kFields) {
      if (field != Field::Password && (*values)[field]) editor.SetBoxText(field, *(*values)[field]);
    }
    if (const auto& password = (*values)[Field::Password]) {
      editor.OpenStoredPassword(*password, name);
    }
    if (const std::vector<Field> unshown = editor.FieldsNotShownWhole(); !unshown.empty()) {
      std::string fields;
      for (Field field : unshown)
        fields += (fields.empty() ? "" : ", ") + std::string(FieldCaption(field));
      ShowMessage(*this,
                  "These fields of the item \"" + name + "\" cannot be shown whole: " + fields +
                      " (a value holds a NUL character, or is longer than a box holds).\n\n"
                      "Saving keeps each of them as it is stored unless you change it.",
                  Gtk::MESSAGE_INFO);
    }
  }
  editor.run();
  if (editor.saved()) ShowSaved(*editor.saved(), rewritten_position);
}

void Form2::ShowSaved(const SavedItem& saved, std::optional<int> rewritten_position) {
  if (rewritten_position && !saved.old_file_kept) RemoveEntry(*rewritten_position);
  for (int i = ListCount() - 1; i >= 0; --i) {
    if (ListText(i) == saved.new_title) RemoveEntry(i);
  }
  AddEntry(saved.new_title);
  SelectEntry(ListCount() - 1);
}

void Form2::Command3_Click() {
  if (ListCount() == 0) return;
  const auto selected = ListIndex();
  if (!selected) return;
  const int position = *selected;
  const std::string name = ListText(position);
  if (const Status removed = RemoveItemFile(ItemFolderPath(), name); !removed) {
    // The file is still there: keep its entry rather than pretend it is gone.
    ShowMessage(*this,
                "The item \"" + name + "\" could not be deleted: " + removed.error().message + ".",
                Gtk::MESSAGE_ERROR);
    return;
  }
  RemoveEntry(position);
  const int count = ListCount();
  if (count > 0) SelectEntry(position == count ? position - 1 : position);
}

void Form2::Command4_Click() {
  if (ListCount() == 0) {
    response(Gtk::RESPONSE_OK);
    return;
  }
  const auto selected = ListIndex();
  const std::string name = selected ? ListText(*selected) : std::string();
  // The item's password needs the secret store, which may take its time: the dialog says that it
  // waits, keeps answering, and "Cancel" gives the activation up.
  ShowWaiting(true);
  activation_ = Cancellation();
  ActivateItem(
      ItemFolderPath(), name, context_.active_item, context_.secret_store, activation_,
      [this, name](Result<Activation> activation) {
        ShowWaiting(false);
        if (!activation) {
          ShowMessage(*this,
                      "The item \"" + name + "\" could not be read: " + activation.error().message +
                          ".\n\nThe details in use stay those of the item chosen before.",
                      Gtk::MESSAGE_WARNING);
        } else {
          if (const Glib::ustring gaps = ActivationGapsText(*activation, name); !gaps.empty()) {
            ShowMessage(*this, gaps, Gtk::MESSAGE_WARNING);
          }
          if (activation->password_error) {
            ShowMessage(*this,
                        PasswordProblemText(*activation->password_error, name,
                                            /*for_editing=*/false),
                        Gtk::MESSAGE_WARNING);
          }
        }
        response(Gtk::RESPONSE_OK);
      });
}

void Form2::Command5_Click() {
  activation_.Cancel();
  response(Gtk::RESPONSE_CANCEL);
}

void Form2::ShowWaiting(bool waiting) {
  label1_.set_text(waiting ? "Waiting for the keyring..." : "Select An Item");
  waiting_spinner_.set_visible(waiting);
  if (waiting) {
    waiting_spinner_.start();
  } else {
    waiting_spinner_.stop();
  }
  const std::initializer_list<Gtk::Widget*> idle_meanwhile = {&list1_, &command1_, &command2_,
                                                              &command3_, &command4_};
  for (Gtk::Widget* control : idle_meanwhile) control->set_sensitive(!waiting);
}

int Form2::ListCount() const { return static_cast<int>(list_store_->children().size()); }

Gtk::TreeModel::iterator Form2::Row(int position) const {
  return list_store_->children()[position];
}

std::string Form2::ListText(int position) const {
  if (position < 0 || position >= ListCount()) return {};
  return Glib::ustring((*Row(position))[columns_.name]).raw();
}

std::optional<int> Form2::ListIndex() const {
  const auto row = const_cast<Gtk::TreeView&>(list1_).get_selection()->get_selected();
  if (!row) return std::nullopt;
  return list_store_->get_path(row)[0];
}

void Form2::SelectEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  const Gtk::TreeModel::Path path(Row(position));
  list1_.get_selection()->select(path);
  list1_.set_cursor(path);
  list1_.scroll_to_row(path);
}

void Form2::AddEntry(const std::string& text) { (*list_store_->append())[columns_.name] = text; }

void Form2::RemoveEntry(int position) {
  if (position < 0 || position >= ListCount()) return;
  list_store_->erase(Row(position));
}

std::filesystem::path Form2::ItemFolderPath() const { return ItemFolder(context_.data_folder); }

bool Form2::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

void ShowItemsDialog(Gtk::Window* parent, ItemsContext& context) {
  Form2 dialog(parent, context);
  dialog.run();
}

}  // namespace pelterra::items
