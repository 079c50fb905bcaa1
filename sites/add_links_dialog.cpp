#include "sites/add_links_dialog.h"

#include "base/translation.h"
#include "sites/added_links.h"
#include "ui/dialog_layout.h"

namespace pelterra::sites {

using namespace pelterra::ui;  // the dialogs' layout helpers

AddLinksDialog::AddLinksDialog(Gtk::Window* parent, std::filesystem::path data_folder,
                               NewFileReaders readers)
    : data_folder_(std::move(data_folder)),
      readers_(readers),
      label_(_("Add links in the field, 1 link/1 line. \"http://\" is needed.")),
      ok_button_(_("OK")),
      cancel_button_(_("Cancel")) {
  set_title(_("Add Links"));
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
  label_.set_xalign(0);
  label_.set_yalign(0);
  label_.set_ellipsize(Pango::ELLIPSIZE_END);  // a wider fallback font stays in its box
  Place(fixed_, label_, 120, 180, 4695, 255);

  // Both scroll bars, and no wrapping: a long address stays on its line.
  links_box_.set_wrap_mode(Gtk::WRAP_NONE);
  links_scroller_.set_policy(Gtk::POLICY_ALWAYS, Gtk::POLICY_ALWAYS);
  links_scroller_.set_overlay_scrolling(false);  // shown at all times, not only on hover
  links_scroller_.set_shadow_type(Gtk::SHADOW_IN);
  links_scroller_.add(links_box_);
  Place(fixed_, links_scroller_, 120, 540, 4995, 2835);
  LabelControl(label_, links_box_);

  for (Gtk::Button* button : {&ok_button_, &cancel_button_}) {
    MakeCompact(*button);
    SetAccessibleName(*button, button->get_label());
  }
  Place(fixed_, ok_button_, 1140, 3600, 1215, 315);
  Place(fixed_, cancel_button_, 2940, 3600, 1215, 315);
  fixed_.set_focus_chain({&links_scroller_, &ok_button_, &cancel_button_});
  UseDialogFont(fixed_);
  get_content_area()->pack_start(fixed_, Gtk::PACK_EXPAND_WIDGET);

  ok_button_.signal_clicked().connect(sigc::mem_fun(*this, &AddLinksDialog::OnOkClicked));
  cancel_button_.signal_clicked().connect(sigc::mem_fun(*this, &AddLinksDialog::OnCancelClicked));

  show_all_children();
  // A translation longer than the English widens the dialog rather than cut its texts.
  WidenForTexts(fixed_);
  links_box_.grab_focus();
}

void AddLinksDialog::OnOkClicked() {
  const Glib::ustring typed = links_box_.get_buffer()->get_text();
  if (const Status appended = AppendAddedLinks(data_folder_, typed.raw(), readers_); !appended) {
    // TRANSLATORS: %1 is the file's name, %2 its folder, %3 why it cannot be written.
    messages_.Tell(Compose(_("The links could not be added: %1 in %2 cannot be written (%3). "
                             "Press OK again once it can. Your text is kept."),
                           {kAddedLinksFileName, data_folder_.string(), appended.error().message}),
                   Gtk::MESSAGE_ERROR);
    return;
  }
  response(Gtk::RESPONSE_OK);
}

void AddLinksDialog::OnCancelClicked() { response(Gtk::RESPONSE_CANCEL); }

bool AddLinksDialog::on_key_press_event(GdkEventKey* event) {
  return SwallowEscape(event) || Gtk::Dialog::on_key_press_event(event);
}

}  // namespace pelterra::sites
