#include "sites/add_links_dialog.h"

#include "sites/added_links.h"
#include "ui/dialog_layout.h"

namespace pelterra::sites {

using namespace pelterra::ui;  // the dialogs' layout helpers

Form3::Form3(Gtk::Window* parent, std::filesystem::path data_folder, NewFileReaders readers)
    : Label1("Add links in the field, 1 link/1 line. \"http://\" is needed."),
      Command1("OK"),
      Command2("Cancel"),
      data_folder_(std::move(data_folder)),
      readers_(readers) {
  set_title("Add Links");
  set_resizable(false);
  set_modal(true);
  set_skip_taskbar_hint(true);
  set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
  if (parent) {
    set_transient_for(*parent);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
  }
  get_content_area()->set_border_width(0);
  get_action_area()->hide();
  get_action_area()->set_no_show_all(true);

  fixed_.set_size_request(Twips(5265), Twips(4080));
  Label1.set_xalign(0);
  Label1.set_yalign(0);
  Label1.set_ellipsize(Pango::ELLIPSIZE_END);  // a wider fallback font stays in its box
  Place(fixed_, Label1, 120, 180, 4695, 255);

  // Both scroll bars, and no wrapping: a long address stays on its line.
  Text1.set_wrap_mode(Gtk::WRAP_NONE);
  text1_scroller_.set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  text1_scroller_.set_overlay_scrolling(false);  // shown at all times, not only on hover
  text1_scroller_.set_shadow_type(Gtk::SHADOW_IN);
  text1_scroller_.add(Text1);
  Place(fixed_, text1_scroller_, 120, 540, 4995, 2835);
  LabelControl(Label1, Text1);

  for (Gtk::Button* button : {&Command1, &Command2}) {
    MakeCompact(*button);
    SetAccessibleName(*button, button->get_label());
  }
  Place(fixed_, Command1, 1140, 3600, 1215, 315);
  Place(fixed_, Command2, 2940, 3600, 1215, 315);
  fixed_.set_focus_chain({&text1_scroller_, &Command1, &Command2});
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  Command1.signal_clicked().connect(sigc::mem_fun(*this, &Form3::Command1_Click));
  Command2.signal_clicked().connect(sigc::mem_fun(*this, &Form3::Command2_Click));

  show_all_children();
  Text1.grab_focus();
}

void Form3::Command1_Click() {
  const Glib::ustring typed = Text1.get_buffer()->get_text();
  if (const Status appended = AppendAddedLinks(data_folder_, typed.raw(), readers_); !appended) {
    ShowMessage(*this,
                "The links could not be added: " + std::string(kAddedLinksFileName) + " in " +
                    data_folder_.string() + " cannot be written (" + appended.error().message +
                    "). Press OK again once it can. Your text is kept.",
                Gtk::MESSAGE_ERROR);
    return;
  }
  response(Gtk::RESPONSE_OK);
}

void Form3::Command2_Click() { response(Gtk::RESPONSE_CANCEL); }

bool Form3::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

void ShowAddLinksDialog(Gtk::Window& parent, const std::filesystem::path& data_folder,
                        NewFileReaders readers) {
  Form3 dialog(&parent, data_folder, readers);
  dialog.run();
}

}  // namespace pelterra::sites
