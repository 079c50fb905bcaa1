/*
 * Builds the editor window from a table of fixed positions and turns the requests of ItemEditing
 * into widget changes, messages and a dialog response. Clicks and password typing go to the
 * editing object, which calls back through the ItemEditorView methods to read boxes, show a wait,
 * ask a question or close. Text loaded by SetBoxText is written while `loading_` is set, so the
 * change handlers do not take it for typing, and is then reported to the editing together with
 * what the box shows. Answers to questions return through callbacks, so asking does not hold up
 * the window.
 */
#include "items/item_editor.h"

#include "base/translation.h"
#include "text/lines.h"
#include "ui/dialog_layout.h"

namespace pelterra::items {

using namespace pelterra::ui;  // the dialogs' layout helpers
namespace {

// One rectangle for the label and one for its box, in the same unit as the Twips() sizes below.
// The full-width boxes end at 6195 (Title: 1140 + 5055), which leaves 180 of the width of 6375 as
// the right margin.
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
// A value that really contains this character looks the same in the box as one with a NUL, which
// is why the loaded text is handed to the editing as well and not worked out from the box.
constexpr char kNulMark[] = "\u2400";  // SYMBOL FOR NULL

}  // namespace

ItemEditor::ItemEditor(Gtk::Window& items_dialog, ItemsContext& context,
                       std::optional<std::string> rewritten_title)
    : editing_(*this, context, std::move(rewritten_title)) {
  set_title(_("Information"));
  set_resizable(false);
  set_modal(true);
  set_transient_for(items_dialog);
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  // The buttons are placed by hand in `fixed_`, so the dialog's own button row stays hidden;
  // without this flag show_all_children() below would show it again.
  get_action_area()->set_no_show_all(true);
  fixed_.set_size_request(Twips(6375), Twips(8235));

  // Tab goes through "OK" and "Cancel" first and then through the boxes in field order.
  std::vector<Gtk::Widget*> focus_chain = {&ok_button_, &cancel_button_};
  for (Field field : kFields) {
    const BoxLayout& place = kLayout[static_cast<int>(field)];
    Gtk::Label& label = labels_[field];
    label.set_text(FieldCaptionShown(field));
    label.set_xalign(0);
    label.set_yalign(0);
    label.set_line_wrap(field == Field::kProgramDetails);
    Place(fixed_, label, place.label_left, place.label_top, place.label_width, place.label_height);

    // `placed` is the widget that gets the position and the place in the focus chain; `boxes_`
    // keeps the one that holds the text. They differ for the two multi-line fields, where the
    // scroller is placed and the text view sits inside it.
    Gtk::Widget* placed = nullptr;
    if (field == Field::kDescription || field == Field::kProgramDetails) {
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
  entry(Field::kPassword).set_visibility(false);
  // Set directly and not through SetBoxText, so the prefix is not reported to the editing as a
  // loaded value.
  entry(Field::kUrl).set_text(kDefaultUrl);
  entry(Field::kCompanyUrl).set_text(kDefaultUrl);

  for (Gtk::Button* button : {&ok_button_, &cancel_button_}) {
    MakeCompact(*button);
    SetAccessibleName(*button, button->get_label());
  }
  Place(fixed_, ok_button_, 1800, 7680, 975, 315);
  Place(fixed_, cancel_button_, 3660, 7680, 915, 315);
  // Below the boxes, shown while the editor waits for the secret store.
  Place(fixed_, waiting_spinner_, 1200, 7305, 240, 240);
  Place(fixed_, waiting_label_, 1500, 7290, 4695, 285);
  waiting_label_.set_xalign(0);
  SetAccessibleName(waiting_spinner_, _("Waiting for the keyring"));
  // Waiting() reads the visibility of the spinner, so if show_all_children() showed it, the editor
  // would claim to wait from the start.
  waiting_spinner_.set_no_show_all(true);
  waiting_label_.set_no_show_all(true);
  fixed_.set_focus_chain(focus_chain);
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  ok_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemEditor::OnOkClicked));
  cancel_button_.signal_clicked().connect(sigc::mem_fun(*this, &ItemEditor::OnCancelClicked));
  // SetBoxText also fires this signal when a stored password is shown. Without the check, opening
  // a password would count as the user typing a new one.
  entry(Field::kPassword).signal_changed().connect([this] {
    if (!loading_) editing_.PasswordTyped();
  });
  // The close button gives the editing up as "Cancel" does.
  signal_delete_event().connect([this](GdkEventAny*) {
    // Returning true afterwards keeps GTK from destroying the window on its own; it ends through
    // the response that Close emits.
    OnCancelClicked();
    return true;
  });

  show_all_children();
  // A translation longer than the English widens the dialog rather than cut its texts.
  WidenForTexts(fixed_);
  ok_button_.grab_focus();
}

void ItemEditor::SetUpMultiLine(Gtk::TextView& box, Gtk::ScrolledWindow& scroller) {
  box.set_wrap_mode(Gtk::WRAP_WORD_CHAR);
  // Tab moves on to the next control, as in the single-line boxes, instead of entering a tab
  // character.
  box.set_accepts_tab(false);
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_ALWAYS);
  scroller.set_overlay_scrolling(false);
  scroller.set_shadow_type(Gtk::SHADOW_IN);
  scroller.add(box);
  // The last argument, false, connects the handler ahead of the default insertion. Connected after
  // it, the handler would come too late to stop the unconverted text.
  box.get_buffer()->signal_insert().connect(
      [this, &box](const Gtk::TextBuffer::iterator& position, const Glib::ustring& text, int) {
        OnMultiLineInsert(box, position, text);
      },
      false);
}

// Makes line ends typed or pasted into a multi-line box CR LF. It cancels the insertion and
// inserts the converted text instead, which calls this handler again; that second pass finds
// nothing left to convert and lets the text in.
void ItemEditor::OnMultiLineInsert(Gtk::TextView& box, const Gtk::TextBuffer::iterator& position,
                                   const Glib::ustring& text) {
  // Loaded text goes in as it is, so that a stored lone LF is not rewritten merely by being shown.
  if (loading_) return;
  const Glib::ustring converted = pelterra::text::WithLoneLfAsCrLf(text.raw());
  // Comparing sizes is enough because the conversion adds a CR for each lone LF: "a\nb" grows from
  // 3 bytes to 4, while "a\r\nb" stays at 4.
  if (converted.bytes() == text.bytes()) return;
  auto buffer = box.get_buffer();
  // Without this the default handler would insert the original text in addition to the converted
  // one.
  g_signal_stop_emission_by_name(buffer->gobj(), "insert-text");
  Gtk::TextBuffer::iterator at = position;
  buffer->insert(at, converted);
}

// Gives the text as the box holds it, with visible marks where the loaded value had NULs. The
// static_cast relies on the constructor, which makes an Entry wherever it does not make a
// TextView.
std::string ItemEditor::BoxText(Field field) const {
  Gtk::Widget* box = boxes_[field];
  if (auto* view = dynamic_cast<Gtk::TextView*>(box)) {
    return view->get_buffer()->get_text(true).raw();
  }
  return static_cast<Gtk::Entry*>(box)->get_text().raw();
}

void ItemEditor::SetBoxText(Field field, const std::string& text) {
  // A box holds no NUL; it shows one as a visible mark instead.
  std::string shown;
  // Going byte by byte cannot split a character, since in UTF-8 a zero byte occurs only as NUL
  // itself. The three bytes a, NUL, b become a, the mark, b.
  for (const char c : text) {
    if (c == '\0') {
      shown += kNulMark;
    } else {
      shown += c;
    }
  }
  // Silences the password and line-end handlers during the change; it has to be cleared again, or
  // later typing would go unnoticed.
  loading_ = true;
  if (auto* view = dynamic_cast<Gtk::TextView*>(boxes_[field])) {
    view->get_buffer()->set_text(shown);
  } else {
    static_cast<Gtk::Entry*>(boxes_[field])->set_text(shown);
  }
  loading_ = false;
  // The shown text is read back from the box rather than taken from `shown`, so a later comparison
  // with the untouched box matches even if the widget altered what it was given.
  editing_.Loaded(field, text, BoxText(field));
  boxes_[field]->set_tooltip_text(
      editing_.NotShownWhole(field)
          ? _("This value cannot be shown whole here. Saving keeps it as it is stored unless you "
              "change this box.")
          : "");
}

std::vector<Field> ItemEditor::FieldsNotShownWhole() const {
  std::vector<Field> fields;
  for (Field field : kFields) {
    if (editing_.NotShownWhole(field)) fields.push_back(field);
  }
  return fields;
}

// Just "OK" can be disabled here; "Cancel" and the boxes stay usable. A second call replaces both
// the text and the state of "OK".
void ItemEditor::ShowWaiting(const std::string& what, bool blocks_ok) {
  waiting_label_.set_text(what);
  waiting_label_.show();
  waiting_spinner_.show();
  waiting_spinner_.start();
  ok_button_.set_sensitive(!blocks_ok);
}

void ItemEditor::HideWaiting() {
  waiting_spinner_.stop();
  waiting_spinner_.hide();
  waiting_label_.hide();
  // Enables "OK" whether or not the wait had blocked it, so both kinds of wait end in the same
  // state.
  ok_button_.set_sensitive(true);
}

void ItemEditor::Tell(const std::string& text, bool is_error) {
  messages_.Tell(text, is_error ? Gtk::MESSAGE_ERROR : Gtk::MESSAGE_WARNING);
}

void ItemEditor::AskReplace(const std::string& title, std::function<void(bool replace)> answer) {
  // Just the "Replace" response gives true; any other response counts as a refusal and leaves the
  // existing item alone.
  messages_.Ask(
      Compose(_("An item named \"%1\" already exists."), {title}),
      _("Do you want to replace it with this one?"), Gtk::MESSAGE_QUESTION,
      {{_("Keep Editing"), Gtk::RESPONSE_CANCEL}, {_("Replace"), Gtk::RESPONSE_YES}},
      [answer = std::move(answer)](int response) { answer(response == Gtk::RESPONSE_YES); });
}

void ItemEditor::AskWithoutStore(const StoreQuestion& question,
                                 std::function<void(StoreAnswer)> answer) {
  messages_.Ask(question.text, question.explanation, Gtk::MESSAGE_WARNING,
                {{_("Keep Editing"), Gtk::RESPONSE_CANCEL},
                 {_("Retry"), Gtk::RESPONSE_APPLY},
                 {_("Save Without Password"), Gtk::RESPONSE_ACCEPT}},
                [answer = std::move(answer)](int response) {
                  // Any response other than the two named ones means to keep editing, so the
                  // password is dropped only when the user picks that button.
                  answer(response == Gtk::RESPONSE_APPLY    ? StoreAnswer::kRetry
                         : response == Gtk::RESPONSE_ACCEPT ? StoreAnswer::kSaveWithoutPassword
                                                            : StoreAnswer::kKeepEditing);
                });
}

// Does not hide or destroy the window; whoever listens to signal_response() has to do that.
void ItemEditor::Close(bool saved) { response(saved ? Gtk::RESPONSE_OK : Gtk::RESPONSE_CANCEL); }

// SwallowEscape looks at the key first because Gtk::Dialog has its own Escape binding, which would
// close the dialog. Keys it does not take go on to the dialog as usual.
bool ItemEditor::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

}  // namespace pelterra::items
