// The About box: the product's name and version, a link to its home page and a one-line
// notice. It stays at a fixed place on the screen, wherever the main window is.
#pragma once

#include <string>

#include <gtkmm.h>

#include "app/shell.h"

namespace pelterra::app {

// The link's caption: the home page's address without its scheme.
std::string HostOfHomePage(const std::string& address);

// Made afresh for every showing, modal. "O K" is the default and the cancel button at once: it,
// Enter, Escape and the close button all close the box, which answers through signal_response().
// A click on the link hands the home page to the desktop's default browser and leaves the box
// open.
class AboutBox : public Gtk::Dialog {
 public:
  explicit AboutBox(Shell& shell);

  void OnOkClicked();
  void OnLinkClicked();

  // The controls, for tests.
  Gtk::Button& ok_button() { return ok_button_; }
  Gtk::Label& notice_label() { return notice_label_; }
  Gtk::Label& title_label() { return title_label_; }
  Gtk::Label& link_label() { return link_label_; }
  Gtk::Label& version_label() { return version_label_; }
  Gtk::EventBox& link_area() { return link_area_; }

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  bool DrawRule(const Cairo::RefPtr<Cairo::Context>& cr);
  // The link in the theme's highlight colour, mixed toward its text colour as far as needed
  // to read against the dialog's background: the highlight of many themes, dark ones above
  // all, is too faint for text. Follows the theme when it changes.
  void UseReadableLinkColour();

  Gtk::Button ok_button_;
  Gtk::Label notice_label_;
  Gtk::Label title_label_;
  Gtk::Label link_label_;
  Gtk::Label version_label_;
  Gtk::EventBox link_area_;  // takes the link's clicks and shows the hand pointer over it
  Shell& shell_;
  Gtk::Fixed fixed_;
  Gtk::DrawingArea rule_;  // the etched rule above the link
  Glib::RefPtr<Gtk::CssProvider> link_colour_;
  std::string link_css_;
};

}  // namespace pelterra::app
