/*
 * Builds the bar hidden and turns its entry and buttons into four signals: text changed, next,
 * previous and closed. Keyboard and mouse routes meet in the same signals, so a listener need not
 * know which was used. The answer comes back through ShowMatchCount(), which only sets the label.
 */
#include "browser/find_bar.h"

#include "base/translation.h"

namespace pelterra::browser {

FindBar::FindBar() : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 4) {
  get_style_context()->add_class("background");
  get_style_context()->add_class("frame");
  set_border_width(4);
  set_halign(Gtk::ALIGN_END);
  set_valign(Gtk::ALIGN_START);
  set_margin_end(16);

  entry_.get_accessible()->set_name(_("Find in page"));
  entry_.set_width_chars(24);
  count_.get_accessible()->set_name(_("Matches"));
  count_.set_width_chars(12);
  // Icon buttons, as browsers' find bars have, named for assistive technologies.
  const auto icon_button = [](Gtk::Button& button, const char* icon, const char* name) {
    button.set_image_from_icon_name(icon, Gtk::ICON_SIZE_MENU);
    button.get_accessible()->set_name(name);
    button.set_tooltip_text(name);
  };
  icon_button(previous_button_, "go-up-symbolic", _("Previous match"));
  icon_button(next_button_, "go-down-symbolic", _("Next match"));
  icon_button(close_button_, "window-close-symbolic", _("Close the find bar"));
  close_button_.set_relief(Gtk::RELIEF_NONE);
  pack_start(entry_, Gtk::PACK_SHRINK);
  pack_start(previous_button_, Gtk::PACK_SHRINK);
  pack_start(next_button_, Gtk::PACK_SHRINK);
  pack_start(count_, Gtk::PACK_SHRINK);
  pack_start(close_button_, Gtk::PACK_SHRINK);
  show_all_children();
  // Keeps a show_all() on a parent from revealing the bar; Open() uses show(), which still works.
  set_no_show_all(true);
  hide();

  // GtkSearchEntry sends this after a short pause in typing, so a search does not start for each
  // letter.
  entry_.signal_search_changed().connect([this] {
    // An old count would otherwise stay beside the empty entry.
    if (entry_.get_text().empty()) count_.set_text("");
    text_changed_.emit(entry_.get_text());
  });
  // Enter finds the next match, Shift+Enter the one before; Escape closes the bar.
  entry_.signal_activate().connect([this] { next_.emit(); });
  // Connected before the entry's own handler, which would treat Shift+Enter as a plain activation
  // and find the next match. Returning true stops the key there; other keys return false and reach
  // the entry.
  entry_.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if ((event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter) &&
            (event->state & GDK_SHIFT_MASK)) {
          previous_.emit();
          return true;
        }
        return false;
      },
      false);
  entry_.signal_stop_search().connect([this] { Close(); });
  // The entry's own Ctrl+G and Ctrl+Shift+G.
  entry_.signal_next_match().connect([this] { next_.emit(); });
  entry_.signal_previous_match().connect([this] { previous_.emit(); });
  previous_button_.signal_clicked().connect([this] { previous_.emit(); });
  next_button_.signal_clicked().connect([this] { next_.emit(); });
  close_button_.signal_clicked().connect([this] { Close(); });
}

void FindBar::Open() {
  show();
  entry_.grab_focus();
  entry_.select_region(0, -1);
  // Closing gave the search up while the text stayed in the entry, so reopening announces it again
  // without waiting for an edit.
  if (!entry_.get_text().empty()) text_changed_.emit(entry_.get_text());
}

void FindBar::Close() {
  // A second call while hidden does nothing, so closed_ is sent once for each opening.
  if (!get_visible()) return;
  hide();
  closed_.emit();
}

void FindBar::ShowMatchCount(unsigned count) {
  // The count picks the singular or plural form and also fills %1: 1 gives "1 match" and 3 gives
  // "3 matches" in English.
  count_.set_text(count == 0 ? std::string(_("No matches"))
                             : Compose(TranslateCount("%1 match", "%1 matches", count),
                                       {std::to_string(count)}));
}

}  // namespace pelterra::browser
