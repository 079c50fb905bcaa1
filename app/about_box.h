// The About box: the product's name and version, a link to its home page and a one-line
// notice. It stays at a fixed place on the screen, wherever the main window is.
#pragma once

#include <string>

#include <gtkmm.h>

#include "app/shell.h"

namespace pelterra::app {

// The link's caption: the home page's address without its scheme.
std::string HostOfHomePage(const std::string& address);

// Loaded afresh for every showing. "O K" is the default and the cancel button at once: it,
// Enter, Escape and the close button all end the modal run(). A click on the link hands the
// home page to the desktop's default browser and leaves the box open.
class FrmF2 : public Gtk::Dialog {
 public:
  explicit FrmF2(Shell& shell);

  void cmdOK_Click();
  void Label1_Click();

  Gtk::Button cmdOK;
  Gtk::Label lblDisclaimer;
  Gtk::Label lblTitle;
  Gtk::Label Label1;  // the link
  Gtk::Label Label2;
  Gtk::EventBox link_area;  // takes Label1's clicks and shows the hand pointer over it

 protected:
  bool on_key_press_event(GdkEventKey* event) override;

 private:
  bool DrawRule(const Cairo::RefPtr<Cairo::Context>& cr);
  // The link in the theme's highlight colour, mixed toward its text colour as far as needed
  // to read against the dialog's background: the highlight of many themes, dark ones above
  // all, is too faint for text. Follows the theme when it changes.
  void UseReadableLinkColour();

  Shell& shell_;
  Gtk::Fixed fixed_;
  Gtk::DrawingArea line1_;  // the etched rule above the link
  Glib::RefPtr<Gtk::CssProvider> link_colour_;
  std::string link_css_;
};

// Shows the About box modally and returns when it closes.
void ShowAboutBox(Shell& shell);

}  // namespace pelterra::app
