/*
 * Builds a modal dialog that lists the state changes of one entry under a heading, with a Close
 * button. The constructor does all the work: it turns each change into a row of text, gives the
 * rows to the list and lays out the controls. Later changes to the history do not appear in an
 * open dialog.
 */
#include "app/history_dialog.h"

#include "base/translation.h"
#include "text/local_time.h"
#include "ui/dialog_layout.h"

namespace pelterra::app {

HistoryDialog::HistoryDialog(Gtk::Window& parent, const std::string& label,
                             const std::vector<campaign::HistoryEntry>& history)
    : Gtk::Dialog(_("History"), parent, /*modal=*/true), store_(Gtk::ListStore::create(columns_)) {
  // TRANSLATORS: %1 is an entry's label in the site list.
  heading_.set_text(Compose(_("Changes of %1, newest first:"), {label}));
  heading_.set_xalign(0);
  heading_.set_line_wrap(true);
  // Rows keep the order of `history`; nothing sorts them here, so the caller must pass the newest
  // change first to match the heading.
  for (const campaign::HistoryEntry& change : history) {
    Gtk::TreeRow row = *store_->append();
    row[columns_.time] = text::LocalTime(change.time);
    row[columns_.state] = campaign::DisplayStateName(change.state);
    row[columns_.detail] = change.detail;
  }
  changes_.set_model(store_);
  changes_.append_column(_("Time"), columns_.time);
  changes_.append_column(_("State"), columns_.state);
  changes_.append_column(_("Detail"), columns_.detail);
  ui::LabelControl(heading_, changes_);
  scroller_.add(changes_);
  scroller_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
  scroller_.set_shadow_type(Gtk::SHADOW_IN);
  // Twips are 1/1440 inch, so the list asks for at least 5 inches by 1 2/3.
  scroller_.set_min_content_height(ui::Twips(2400));
  scroller_.set_min_content_width(ui::Twips(7200));

  Gtk::Box* content = get_content_area();
  content->set_spacing(ui::Twips(90));
  content->set_border_width(static_cast<guint>(ui::Twips(120)));
  content->pack_start(heading_, Gtk::PACK_SHRINK);
  content->pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  // The dialog owns the button; the pointer is kept for close_button(), which dereferences it.
  close_button_ = add_button(_("Close"), Gtk::RESPONSE_CLOSE);
  set_default_response(Gtk::RESPONSE_CLOSE);
  show_all_children();
}

}  // namespace pelterra::app
