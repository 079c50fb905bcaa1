/*
 * Builds the Information editor and saves what its boxes hold as an item file. Boxes, labels and
 * layout rows are all reached by a Field's number, so loading, reading and saving are loops over
 * that number. Two flags separate the program's changes from the user's: loading_ lets loaded text
 * into the multi-line boxes unconverted, and password_typed_ decides whether a stored password
 * that could not be opened is written back. Save writes the new file first, then removes the old
 * one and brings the Items dialog's list up to date, and ends the modal run only after a
 * successful write.
 */
#include "items/form4.h"

#include "items/form2.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// One row per field, found by the field's number, so the rows must stay in the order of Field. The
// boxes share a right edge at 6195 where they reach it: 1140 + 5055 for Title, 1500 + 4695 for
// Phone, 3960 + 2235 for State.
struct BoxLayout {
  const char* caption;
  int label_left, label_top, label_width, label_height;
  int box_left, box_top, box_width, box_height;
};

// In field order.
constexpr BoxLayout kLayout[kFieldCount] = {
    {"Title", 180, 240, 435, 255, 1140, 180, 5055, 315},
    {"URL", 180, 660, 435, 195, 1140, 600, 5055, 315},
    {"Description", 180, 1020, 795, 195, 1140, 1020, 5055, 555},
    {"Contact Name", 180, 1740, 1095, 195, 1500, 1680, 4695, 315},
    {"Contact E-mail", 180, 2100, 1155, 195, 1500, 2100, 4695, 315},
    {"Company Name", 180, 2520, 1215, 195, 1500, 2520, 4695, 285},
    {"Company URL", 180, 2940, 1155, 195, 1500, 2880, 4695, 315},
    {"Phone", 180, 3360, 855, 195, 1500, 3300, 4695, 285},
    {"Fax", 180, 3720, 975, 195, 1500, 3660, 4695, 285},
    {"Address Line 1", 180, 4080, 1215, 195, 1500, 4020, 4695, 285},
    {"Address Line 2", 180, 4440, 1215, 195, 1500, 4380, 4695, 285},
    {"City", 180, 4800, 615, 195, 1200, 4740, 1935, 285},
    {"State", 3300, 4800, 495, 195, 3960, 4740, 2235, 285},
    {"Province", 180, 5160, 855, 195, 1200, 5100, 1935, 285},
    {"Country", 3300, 5160, 555, 195, 3960, 5100, 2235, 285},
    {"Zip Code", 180, 5520, 735, 195, 1200, 5460, 1935, 285},
    {"Details Of Program", 180, 5940, 915, 435, 1200, 5820, 4995, 675},
    {"Password", 180, 6660, 855, 195, 1200, 6600, 4995, 255},
    {"Keywords", 180, 7020, 915, 195, 1200, 6960, 4995, 285},
};

// Starting text of the two URL boxes; SetBoxText replaces it when an item is loaded with a value
// for them.
constexpr char kDefaultUrl[] = "http://";

// `text` with every LF that no CR precedes turned into CR LF: a line break typed or pasted
// into a multi-line box is stored as CR LF.
Glib::ustring WithCrLfBreaks(const Glib::ustring& text) {
  std::string out;
  const std::string& raw = text.raw();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // "a\nb" becomes "a\r\nb", while "a\r\nb" passes unchanged. Working on bytes is correct for
    // UTF-8, where neither CR nor LF occurs inside a multi-byte character.
    if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) out += '\r';
    out += raw[i];
  }
  return out;
}

}  // namespace

Form4::Form4(Form2& items_dialog, ItemsContext& context)
    : Command1("OK"), Command2("Cancel"), items_dialog_(items_dialog), context_(context) {
  set_title("Information");
  set_resizable(false);
  set_modal(true);
  set_transient_for(items_dialog);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  // Keeps show_all_children() below from showing the action area again.
  get_action_area()->set_no_show_all(true);
  fixed_.set_size_request(Twips(6375), Twips(8235));

  SetUpMultiLine(Text3, scroller3_);
  SetUpMultiLine(Text17, scroller17_);
  Text18.set_visibility(false);
  Text2.set_text(kDefaultUrl);
  Text7.set_text(kDefaultUrl);

  // The buttons come before the boxes in the Tab order, and OK takes the focus at the end of the
  // constructor.
  std::vector<Gtk::Widget*> focus_chain = {&Command1, &Command2};
  for (int i = 0; i < kFieldCount; ++i) {
    const Field field = static_cast<Field>(i);
    const BoxLayout& place = kLayout[i];
    Gtk::Label& label = LabelOf(field);
    label.set_text(place.caption);
    label.set_xalign(0);
    label.set_yalign(0);
    label.set_line_wrap(field == Field::ProgramDetails);
    Place(fixed_, label, place.label_left, place.label_top, place.label_width, place.label_height);

    Gtk::Widget& box = BoxOf(field);
    // A multi-line box sits inside its scroller, so the scroller is what gets placed and focused,
    // while the label and the compact style go to the box itself.
    Gtk::Widget& placed = field == Field::Description      ? scroller3_
                          : field == Field::ProgramDetails ? scroller17_
                                                           : box;
    MakeCompact(box);
    // Without a width in characters an entry asks for 150 pixels, wider than most design boxes.
    if (auto* entry = dynamic_cast<Gtk::Entry*>(&box)) entry->set_width_chars(1);
    Place(fixed_, placed, place.box_left, place.box_top, place.box_width, place.box_height);
    LabelControl(label, box);
    focus_chain.push_back(&placed);
  }
  for (Gtk::Button* button : {&Command1, &Command2}) {
    MakeCompact(*button);
    SetAccessibleName(*button, button->get_label());
  }
  Place(fixed_, Command1, 1800, 7680, 975, 315);
  Place(fixed_, Command2, 3660, 7680, 915, 315);
  fixed_.set_focus_chain(focus_chain);
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form4::Command1_Click));
  Command2.signal_clicked().connect(sigc::mem_fun(*this, &Form4::Command2_Click));
  // Fires for changes made by the program as well as by the user; SetBoxText and
  // KeepUnopenedPassword reset the flag afterwards for that reason.
  Text18.signal_changed().connect([this] { password_typed_ = true; });

  show_all_children();
  Command1.grab_focus();
}

void Form4::SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller) {
  box.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  box.set_accepts_tab(false);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_ALWAYS);
  scroller.set_overlay_scrolling(false);
  scroller.set_shadow_type(Gtk::SHADOW_IN);
  scroller.add(box);
  // The false at the end connects the handler ahead of the buffer's default one, so that it can
  // replace the text before it is inserted.
  box.get_buffer()->signal_insert().connect(
      [this, &box](const Gtk::TextBuffer::iterator& position, const Glib::ustring& text, int) {
        OnMultiLineInsert(box, position, text);
      },
      false);
}

void Form4::OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                              const Glib::ustring& text) {
  // Loaded text is left exactly as it was stored, even if it contains a lone LF.
  if (loading_) return;
  const Glib::ustring converted = WithCrLfBreaks(text);
  // The conversion can only add bytes, so equal lengths mean equal texts. This test also ends the
  // recursion: the insert below calls this handler again with converted text, which no longer
  // changes and goes on to the default handler.
  if (converted.bytes() == text.bytes()) return;
  auto buffer = box.get_buffer();
  // Stops the original insertion; otherwise the text would go in twice, once as given and once
  // converted.
  g_signal_stop_emission_by_name(buffer->gobj(), "insert-text");
  Gtk::TextBuffer::iterator at = position;
  buffer->insert(at, converted);
}

Gtk::Label& Form4::LabelOf(Field field) {
  // The order must match Field, because the field's number is the index; BoxOf relies on the same
  // order.
  Gtk::Label* labels[kFieldCount] = {&Label1,  &Label2,  &Label3,  &Label4,  &Label5,
                                     &Label6,  &Label7,  &Label8,  &Label9,  &Label10,
                                     &Label11, &Label12, &Label13, &Label14, &Label15,
                                     &Label16, &Label17, &Label18, &Label19};
  return *labels[static_cast<int>(field)];
}

Gtk::Widget& Form4::BoxOf(Field field) {
  Gtk::Widget* boxes[kFieldCount] = {&Text1,  &Text2,  &Text3,  &Text4,  &Text5,  &Text6,  &Text7,
                                     &Text8,  &Text9,  &Text10, &Text11, &Text12, &Text13, &Text14,
                                     &Text15, &Text16, &Text17, &Text18, &Text19};
  return *boxes[static_cast<int>(field)];
}

std::string Form4::BoxText(Field field) const {
  // BoxOf is not const because it hands out a changeable widget; here the box is only read.
  Gtk::Widget& box = const_cast<Form4*>(this)->BoxOf(field);
  if (auto* view = dynamic_cast<Gtk::TextView*>(&box)) {
    // The true includes hidden characters, so the whole content of the buffer is returned.
    return view->get_buffer()->get_text(true).raw();
  }
  return static_cast<Gtk::Entry&>(box).get_text().raw();
}

void Form4::SetBoxText(Field field, const std::string& text) {
  Gtk::Widget& box = BoxOf(field);
  loading_ = true;
  if (auto* view = dynamic_cast<Gtk::TextView*>(&box)) {
    view->get_buffer()->set_text(text);
  } else {
    static_cast<Gtk::Entry&>(box).set_text(text);
  }
  loading_ = false;
  // set_text has just fired the changed signal and set the flag, so it must be cleared after the
  // text is in place, not before.
  if (field == Field::Password) password_typed_ = false;
}

void Form4::KeepUnopenedPassword(std::optional<std::string> protected_text) {
  // May be empty, in which case a save has no stored text to keep and uses what is in the box.
  unopened_password_ = std::move(protected_text);
  password_typed_ = false;
}

void Form4::Command1_Click() {
  // Outside the create and rewrite modes OK closes the editor without checking or writing
  // anything.
  if (context_.edit_mode != kEditModeCreate && context_.edit_mode != kEditModeRewrite) {
    response(Gtk::RESPONSE_OK);
    return;
  }
  Save();
}

void Form4::Command2_Click() { response(Gtk::RESPONSE_CANCEL); }

bool Form4::ConfirmReplace(const std::string& title) {
  Gtk::MessageDialog question(*this, "An item named \"" + title + "\" already exists.", false,
                              Gtk::MESSAGE_QUESTION, Gtk::BUTTONS_NONE, true);
  question.set_secondary_text("Do you want to replace it with this one?");
  question.add_button("Keep Editing", Gtk::RESPONSE_CANCEL);
  question.add_button("Replace", Gtk::RESPONSE_YES);
  // Closing the question in any other way counts as "Keep Editing".
  return question.run() == Gtk::RESPONSE_YES;
}

void Form4::Save() {
  const std::filesystem::path folder = items_dialog_.ItemFolderPath();
  const std::string title = BoxText(Field::Title);
  if (CheckItemName(title) != NameProblem::kNone) {
    ShowMessage(*this,
                "The title \"" + title +
                    "\" cannot be used as the name of an item file.\n\nA title must not contain "
                    "\"/\" and must not be \".\" or \"..\". Please change the title.",
                Gtk::MESSAGE_ERROR);
    return;
  }

  const bool rewrite = context_.edit_mode == kEditModeRewrite;
  // The entry being rewritten, -1 when there is none.
  const int selected = rewrite ? items_dialog_.ListIndex().value_or(-1) : -1;
  const std::optional<std::string> old_name =
      selected >= 0 ? std::optional(items_dialog_.ListText(selected)) : std::nullopt;
  // Saving an item under its own title asks nothing. Rewriting "A" as "B" asks if a "B" exists,
  // and so does creating "A" when there is one already.
  const bool replaces_other = ItemExists(folder, title) && (!old_name || *old_name != title);
  if (replaces_other && !ConfirmReplace(title)) return;

  InfoItem item;
  for (int i = 0; i < kFieldCount; ++i) item.fields[i] = BoxText(static_cast<Field>(i));
  WriteOptions options;
  // Once the user has typed in the Password box its text counts, even if it was emptied again.
  if (!password_typed_) options.kept_protected_password = unopened_password_;

  // Repeats the write until it succeeds or the user goes back to editing. "Retry" changes nothing
  // and writes again; "Save Without Password" first alters what the next pass writes.
  for (;;) {
    const WriteResult result = WriteItemFile(folder, title, item, context_.secret_store, options);
    if (result.ok()) break;
    if (result.status == WriteStatus::kNoSecretStore) {
      Gtk::MessageDialog question(
          *this,
          "The password cannot be saved: no secret store (such as GNOME Keyring) can be "
          "reached.",
          false, Gtk::MESSAGE_WARNING, Gtk::BUTTONS_NONE, true);
      question.set_secondary_text(
          "Pelterra never writes a password in the clear. You can save the item without its "
          "password, retry once the secret store is running, or go back to editing; "
          "everything you typed is kept.\n\n(" +
          result.detail + ")");
      question.add_button("Keep Editing", Gtk::RESPONSE_CANCEL);
      question.add_button("Retry", Gtk::RESPONSE_APPLY);
      question.add_button("Save Without Password", Gtk::RESPONSE_ACCEPT);
      const int answer = question.run();
      if (answer == Gtk::RESPONSE_ACCEPT) {
        // Both sources of a password are cleared, the typed text and the kept stored one, so that
        // the next pass has none to write.
        item[Field::Password].clear();
        options.kept_protected_password.reset();
      } else if (answer != Gtk::RESPONSE_APPLY) {
        // Covers "Keep Editing" as well as a question closed without an answer.
        return;
      }
      continue;
    }
    ShowMessage(*this,
                "The item could not be saved in the folder \"" + folder.string() +
                    "\": " + result.detail + ".\n\nEverything you typed is still here.",
                Gtk::MESSAGE_ERROR);
    return;
  }

  // The new file is in place; only now does the old one go.
  if (old_name && *old_name != title) RemoveItemFile(folder, *old_name);
  // Done before the search below, because `selected` is a position in the list as it was and would
  // be wrong once an earlier row has gone.
  if (selected >= 0) items_dialog_.RemoveEntry(selected);
  if (replaces_other) {
    // Runs from the end so that a removal does not shift rows still to be visited. Rewriting "A"
    // as "C" in the list A, B, C first leaves B, C, then B, and the append below gives B, C.
    for (int i = items_dialog_.ListCount() - 1; i >= 0; --i) {
      if (items_dialog_.ListText(i) == title) items_dialog_.RemoveEntry(i);
    }
  }
  // The saved entry goes to the end whatever its title; the next showing of the Items dialog
  // builds its list from the folder again.
  items_dialog_.AddEntry(title);
  items_dialog_.SelectEntry(items_dialog_.ListCount() - 1);
  response(Gtk::RESPONSE_OK);
}

bool Form4::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

}  // namespace pelterra::items
