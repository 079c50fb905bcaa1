/*
 * Builds the Information editor and saves an item without blocking the window while the secret
 * store is at work. OpenStoredPassword and Save each start a request whose callback finishes the
 * job later, so the title and password a save began with are remembered and compared when the
 * answer arrives. A save that needs no new protection goes straight to WriteAndClose, which writes
 * the file, removes a renamed item's old one and leaves the outcome in saved_. Values that a box
 * cannot show whole are kept beside it and written back while the box is unchanged.
 */
#include "items/information_editor.h"

#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/password_vault.h"
#include "items/store_messages.h"
#include "text/lines.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// One row per field, indexed by the field's number, so a new field needs its row at the matching
// place.
struct BoxLayout {
  int label_left, label_top, label_width, label_height;
  int box_left, box_top, box_width, box_height;
};

// In field order.
constexpr BoxLayout kLayout[kFieldCount] = {
    {180, 240, 435, 255, 1140, 180, 5055, 315},     // Title
    {180, 660, 435, 195, 1140, 600, 5055, 315},     // Url
    {180, 1020, 795, 195, 1140, 1020, 5055, 555},   // Description
    {180, 1740, 1095, 195, 1500, 1680, 4695, 315},  // ContactName
    {180, 2100, 1155, 195, 1500, 2100, 4695, 315},  // ContactEmail
    {180, 2520, 1215, 195, 1500, 2520, 4695, 285},  // CompanyName
    {180, 2940, 1155, 195, 1500, 2880, 4695, 315},  // CompanyUrl
    {180, 3360, 855, 195, 1500, 3300, 4695, 285},   // Phone
    {180, 3720, 975, 195, 1500, 3660, 4695, 285},   // Fax
    {180, 4080, 1215, 195, 1500, 4020, 4695, 285},  // Address1
    {180, 4440, 1215, 195, 1500, 4380, 4695, 285},  // Address2
    {180, 4800, 615, 195, 1200, 4740, 1935, 285},   // City
    {3300, 4800, 495, 195, 3960, 4740, 2235, 285},  // State
    {180, 5160, 855, 195, 1200, 5100, 1935, 285},   // Province
    {3300, 5160, 555, 195, 3960, 5100, 2235, 285},  // Country
    {180, 5520, 735, 195, 1200, 5460, 1935, 285},   // ZipCode
    {180, 5940, 915, 435, 1200, 5820, 4995, 675},   // ProgramDetails
    {180, 6660, 855, 195, 1200, 6600, 4995, 255},   // Password
    {180, 7020, 915, 195, 1200, 6960, 4995, 285},   // Keywords
};

constexpr char kDefaultUrl[] = "http://";
// Stands in a box for each NUL of a loaded value, which the box itself cannot hold.
constexpr char kNulMark[] = "\u2400";  // SYMBOL FOR NULL

}  // namespace

// rewritten_title_ names the item being edited; it counts only when the context is in rewrite mode
// at the time of saving.
Form4::Form4(Gtk::Window& items_dialog, ItemsContext& context,
             std::optional<std::string> rewritten_title)
    : context_(context), rewritten_title_(std::move(rewritten_title)) {
  set_title("Information");
  set_resizable(false);
  set_modal(true);
  set_transient_for(items_dialog);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  get_action_area()->set_no_show_all(true);
  fixed_.set_size_request(Twips(6375), Twips(8235));

  // Tab visits the two buttons before the boxes.
  std::vector<Gtk::Widget*> focus_chain = {&command1_, &command2_};
  for (Field field : kFields) {
    const BoxLayout& place = kLayout[static_cast<int>(field)];
    Gtk::Label& label = labels_[field];
    label.set_text(std::string(FieldCaption(field)));
    label.set_xalign(0);
    label.set_yalign(0);
    label.set_line_wrap(field == Field::ProgramDetails);
    Place(fixed_, label, place.label_left, place.label_top, place.label_width, place.label_height);

    // The widget that goes into fixed_: the scroller for the two multi-line fields, the entry
    // itself for the rest. boxes_ holds the text widget in both cases. The managed widgets belong
    // to their containers, so these raw pointers stay valid as long as the dialog does.
    Gtk::Widget* placed = nullptr;
    if (field == Field::Description || field == Field::ProgramDetails) {
      auto* view = Gtk::make_managed<Gtk::TextView>();
      auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
      SetUpMultiLine(*view, *scroller);
      boxes_[field] = view;
      placed = scroller;
    } else {
      auto* entry = Gtk::make_managed<Gtk::Entry>();
      // Without a width in characters an entry asks for 150 pixels, wider than most design boxes.
      entry->set_width_chars(1);
      boxes_[field] = placed = entry;
    }
    MakeCompact(*boxes_[field]);
    Place(fixed_, *placed, place.box_left, place.box_top, place.box_width, place.box_height);
    LabelControl(label, *boxes_[field]);
    focus_chain.push_back(placed);
  }
  // The entries exist only after the loop above has filled boxes_.
  entry(Field::Password).set_visibility(false);
  entry(Field::Url).set_text(kDefaultUrl);
  entry(Field::CompanyUrl).set_text(kDefaultUrl);

  for (Gtk::Button* button : {&command1_, &command2_}) {
    MakeCompact(*button);
    SetAccessibleName(*button, button->get_label());
  }
  Place(fixed_, command1_, 1800, 7680, 975, 315);
  Place(fixed_, command2_, 3660, 7680, 915, 315);
  // Below the boxes, shown while the editor waits for the secret store.
  Place(fixed_, waiting_spinner_, 1200, 7305, 240, 240);
  // Fits between the last box, which ends at 6960 + 285 = 7245, and the buttons at 7680: the label
  // covers 7290 to 7575.
  Place(fixed_, waiting_label_, 1500, 7290, 4695, 285);
  waiting_label_.set_xalign(0);
  SetAccessibleName(waiting_spinner_, "Waiting for the keyring");
  // show_all_children() below must not reveal the waiting row; ShowWaiting shows the two widgets
  // one by one.
  waiting_spinner_.set_no_show_all(true);
  waiting_label_.set_no_show_all(true);
  fixed_.set_focus_chain(focus_chain);
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  command1_.signal_clicked().connect(sigc::mem_fun(*this, &Form4::Command1_Click));
  command2_.signal_clicked().connect(sigc::mem_fun(*this, &Form4::Command2_Click));
  // The program's own set_text fires this too, which is why SetBoxText clears the flag after
  // setting the text.
  entry(Field::Password).signal_changed().connect([this] { password_typed_ = true; });

  show_all_children();
  command1_.grab_focus();
}

Form4::~Form4() {
  // The pending callbacks and the idle message all capture `this`, so they are called off before
  // the dialog goes away.
  opening_.Cancel();
  protecting_.Cancel();
  told_later_.disconnect();
}

void Form4::SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller) {
  box.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  box.set_accepts_tab(false);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_ALWAYS);
  scroller.set_overlay_scrolling(false);
  scroller.set_shadow_type(Gtk::SHADOW_IN);
  scroller.add(box);
  // The false at the end puts this handler ahead of the buffer's default insertion, while the text
  // can still be replaced.
  box.get_buffer()->signal_insert().connect(
      [this, &box](const Gtk::TextBuffer::iterator& position, const Glib::ustring& text, int) {
        OnMultiLineInsert(box, position, text);
      },
      false);
}

void Form4::OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                              const Glib::ustring& text) {
  // Text set by SetBoxText keeps its line breaks as stored.
  if (loading_) return;
  const Glib::ustring converted = pelterra::text::WithLoneLfAsCrLf(text.raw());
  // Conversion only adds bytes, so an equal length means nothing changed. The nested insert below
  // comes through here a second time with text that is already converted, and returns at this
  // point.
  if (converted.bytes() == text.bytes()) return;
  auto buffer = box.get_buffer();
  // Without this the unconverted text would be inserted as well.
  g_signal_stop_emission_by_name(buffer->gobj(), "insert-text");
  Gtk::TextBuffer::iterator at = position;
  buffer->insert(at, converted);
}

std::string Form4::BoxText(Field field) const {
  Gtk::Widget* box = boxes_[field];
  if (auto* view = dynamic_cast<Gtk::TextView*>(box)) {
    return view->get_buffer()->get_text(true).raw();
  }
  return static_cast<Gtk::Entry*>(box)->get_text().raw();
}

void Form4::SetBoxText(Field field, const std::string& text) {
  // A box holds no NUL; it shows one as a visible mark instead.
  std::string shown;
  // A value of "a", NUL, "b" is shown with the mark in the middle. The result then differs from
  // the loaded text, which is what makes the code below keep the original.
  for (const char c : text) {
    if (c == '\0') {
      shown += kNulMark;
    } else {
      shown += c;
    }
  }
  loading_ = true;
  if (auto* view = dynamic_cast<Gtk::TextView*>(boxes_[field])) {
    view->get_buffer()->set_text(shown);
  } else {
    static_cast<Gtk::Entry*>(boxes_[field])->set_text(shown);
  }
  loading_ = false;
  // Must follow set_text, whose changed signal has just set the flag.
  if (field == Field::Password) password_typed_ = false;

  // A value that the box cannot show whole (a NUL, or longer than an entry holds) is kept as
  // it was loaded, and saved back so unless the user changes the box.
  shown_texts_[field] = BoxText(field);
  unshown_values_[field].reset();
  boxes_[field]->set_tooltip_text("");
  // Compares with what the box really took, so truncation and replaced characters are noticed
  // alike. A value that contains the mark itself is shown unchanged and needs no copy.
  if (shown_texts_[field] != text) {
    unshown_values_[field] = text;
    boxes_[field]->set_tooltip_text(
        "This value cannot be shown whole here. Saving keeps it as it is stored unless you "
        "change this box.");
  }
}

std::vector<Field> Form4::FieldsNotShownWhole() const {
  std::vector<Field> fields;
  for (Field field : kFields) {
    if (unshown_values_[field]) fields.push_back(field);
  }
  return fields;
}

std::string Form4::ValueToSave(Field field) const {
  std::string text = BoxText(field);
  // Decided by the text, not by whether the user typed: a box edited and then put back to the
  // shown text saves the loaded value again.
  if (unshown_values_[field] && text == shown_texts_[field]) return *unshown_values_[field];
  return text;
}

void Form4::OpenStoredPassword(std::string stored, std::string name) {
  stored_password_.reset();
  // Remembered before the text is opened, so that a save during the wait, or after a failure to
  // open it, can write the same stored form back.
  if (IsStorablePassword(stored)) stored_password_ = stored;
  if (!IsProtected(stored)) {
    SetBoxText(Field::Password, stored);  // a plain password, as the original platform wrote it
    return;
  }
  Gtk::Widget& password = box(Field::Password);
  // Nothing can be typed here during the wait, as the opened password would overwrite it.
  password.set_sensitive(false);
  // "OK" stays open to the user: a save keeps the stored password meanwhile.
  ShowWaiting("Waiting for the keyring to open the password...", /*blocks_ok=*/false);
  // The waiting row is shown before this call, so a callback made before it returns would still
  // leave the row hidden. `stored` is moved away here and must not be used afterwards.
  UnprotectPassword(std::move(stored), context_.secret_store, opening_,
                    [this, &password, name = std::move(name)](Result<std::string> plain) {
                      HideWaiting();
                      password.set_sensitive(true);
                      if (plain) {
                        SetBoxText(Field::Password, *plain);
                      } else {
                        // The box and password_typed_ stay as they were, so a save still writes
                        // the remembered stored password unless the user types one.
                        TellLater(PasswordProblemText(plain.error(), name, /*for_editing=*/true));
                      }
                    });
}

void Form4::Command1_Click() {
  if (context_.edit_mode != kEditModeCreate && context_.edit_mode != kEditModeRewrite) {
    response(Gtk::RESPONSE_OK);
    return;
  }
  Save();
}

void Form4::Command2_Click() {
  // Both requests are called off first, so that no answer is acted on once the editor has been
  // dismissed.
  opening_.Cancel();
  protecting_.Cancel();
  response(Gtk::RESPONSE_CANCEL);
}

bool Form4::ConfirmReplace(const std::string& title) {
  Gtk::MessageDialog question(*this, "An item named \"" + title + "\" already exists.", false,
                              Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  question.set_secondary_text("Do you want to replace it with this one?");
  question.add_button("Keep Editing", Gtk::RESPONSE_CANCEL);
  question.add_button("Replace", Gtk::RESPONSE_YES);
  return question.run() == Gtk::RESPONSE_YES;
}

// Checks the title, settles whether another item may be replaced, then chooses what to write as
// the password. The callback and the "Retry" answer start it again from the top, so each step has
// to bear being repeated.
void Form4::Save(bool without_password) {
  const std::filesystem::path folder = ItemFolder(context_.data_folder);
  const std::string title = BoxText(Field::Title);
  if (CheckItemName(title) != NameProblem::kNone) {
    ShowMessage(*this,
                "The title \"" + title +
                    "\" cannot be used as the name of an item file.\n\nA title must not contain "
                    "\"/\" and must not be \".\" or \"..\". Please change the title.",
                Gtk::MESSAGE_ERROR);
    return;
  }

  const std::optional<std::string> old_title =
      context_.edit_mode == kEditModeRewrite ? rewritten_title_ : std::nullopt;
  // True when the write would land on a different item: rewriting "A" as "A" is not a replacement,
  // rewriting "A" as an existing "B" is.
  const bool replaces_other = ItemExists(folder, title) && (!old_title || *old_title != title);
  // The title already agreed to is remembered, so a retry or a restarted save does not ask again;
  // another existing title does.
  if (replaces_other && replacing_ != title) {
    if (!ConfirmReplace(title)) return;
    replacing_ = title;
  }

  if (without_password) return WriteAndClose(title, "");
  // An untouched password is written back in its stored form, which needs no request to the secret
  // store.
  if (!password_typed_ && stored_password_) return WriteAndClose(title, *stored_password_);
  const std::string password = ValueToSave(Field::Password);
  if (password.empty()) return WriteAndClose(title, "");

  // Only the password needs the secret store; everything is written once it is protected.
  protecting_title_ = title;
  protecting_password_ = password;
  // A retry or restarted save comes through here again, and each attempt starts with a
  // Cancellation of its own.
  protecting_ = Cancellation();
  // OK is disabled so that a second save cannot start beside this one, while the boxes stay
  // editable.
  ShowWaiting("Waiting for the keyring to protect the password...", /*blocks_ok=*/true);
  ProtectPassword(password, context_.secret_store, protecting_,
                  [this](Result<std::string> protected_password) {
                    OnPasswordProtected(std::move(protected_password));
                  });
}

void Form4::OnPasswordProtected(Result<std::string> protected_password) {
  HideWaiting();
  if (!protected_password) return AskWithoutStore(protected_password.error());
  // The boxes took what the user typed meanwhile: what they hold now is saved, and a title or
  // password changed meanwhile starts the save over.
  if (BoxText(Field::Title) != protecting_title_ ||
      ValueToSave(Field::Password) != protecting_password_) {
    return Save();
  }
  WriteAndClose(protecting_title_, *protected_password);
}

void Form4::AskWithoutStore(const Error& error) {
  int answer = Gtk::RESPONSE_CANCEL;
  {
    const StoreQuestion text = SaveWithoutStoreQuestion(error);
    Gtk::MessageDialog question(*this, text.text, false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE,
                                true);
    question.set_secondary_text(text.explanation);
    question.add_button("Keep Editing", Gtk::RESPONSE_CANCEL);
    question.add_button("Retry", Gtk::RESPONSE_APPLY);
    question.add_button("Save Without Password", Gtk::RESPONSE_ACCEPT);
    answer = question.run();
  }  // the question is gone before a retry may ask again
  if (answer == Gtk::RESPONSE_APPLY) {
    Save();
  } else if (answer == Gtk::RESPONSE_ACCEPT) {
    // The whole save runs again, so a title edited in the meantime would still be checked, but it
    // ends before any request to the store.
    Save(/*without_password=*/true);
  }
}

// `stored_password` is the form that goes into the file: protected text, the remembered stored
// text, or empty for no password. The other fields are taken from the boxes at this moment.
void Form4::WriteAndClose(const std::string& title, const std::string& stored_password) {
  const std::filesystem::path folder = ItemFolder(context_.data_folder);
  const std::optional<std::string> old_title =
      context_.edit_mode == kEditModeRewrite ? rewritten_title_ : std::nullopt;
  InfoItem item;
  for (Field field : kFields) item[field] = ValueToSave(field);
  if (const Status written = WriteStoredItemFile(folder, title, item, stored_password); !written) {
    ShowMessage(*this,
                "The item could not be saved in the folder \"" + folder.string() +
                    "\": " + written.error().message + ".\n\nEverything you typed is still here.",
                Gtk::MESSAGE_ERROR);
    // The editor stays open and saved_ is not set, so the caller sees no result for a failed
    // write.
    return;
  }

  // The new file is in place; only now does the old one go.
  SavedItem saved{old_title, title};
  // With an unchanged title the write went to the same item, and removing it here would delete
  // what was just saved.
  if (old_title && *old_title != title) {
    if (const Status removed = RemoveItemFile(folder, *old_title); !removed) {
      // A failed removal does not undo the save; the flag tells the caller that both files exist.
      saved.old_file_kept = true;
      ShowMessage(*this,
                  "The item was saved as \"" + title + "\", but its old file \"" + *old_title +
                      "\" could not be removed: " + removed.error().message + ".",
                  Gtk::MESSAGE_WARNING);
    }
  }
  // Set before the response, so that the result is in place when run() returns.
  saved_ = std::move(saved);
  // OK is allowed while the stored password is still being opened, so that request may be pending
  // here.
  opening_.Cancel();
  response(Gtk::RESPONSE_OK);
}

void Form4::ShowWaiting(const Glib::ustring& what, bool blocks_ok) {
  waiting_label_.set_text(what);
  waiting_label_.show();
  waiting_spinner_.show();
  waiting_spinner_.start();
  // Sets the button either way: a wait that does not block enables OK.
  command1_.set_sensitive(!blocks_ok);
}

void Form4::HideWaiting() {
  waiting_spinner_.stop();
  waiting_spinner_.hide();
  waiting_label_.hide();
  command1_.set_sensitive(true);
}

// Shows the message from the main loop rather than inside the caller's callback. A message still
// waiting is dropped in favour of the new one.
void Form4::TellLater(const Glib::ustring& text) {
  told_later_.disconnect();
  told_later_ = Glib::signal_idle().connect([this, text] {
    ShowMessage(*this, text, Gtk::MESSAGE_WARNING);
    // Returning false removes the idle handler, so the message appears once.
    return false;
  });
}

bool Form4::on_key_press_event(GdkEventKey* event) {
  // An Escape that SwallowEscape takes does not reach GtkDialog's handler, which would close the
  // editor and lose what was typed.
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

}  // namespace pelterra::items
