// Shared helpers of the dialogs: design positions in twips, compact controls and
// accessible names.
#pragma once

#include <gtkmm.h>

#include <string>

namespace pelterra::ui {

// Design positions and sizes are in twips. An inch is 1440 twips at the screen's font
// resolution, the one that fonts in points are drawn at, so that controls grow with the
// desktop's text scale as their text does: 15 twips a pixel at 96 dpi, 12 at 120 dpi (text
// scale 1.25). Read afresh at every call, so a window built later follows a changed scale.
double TwipsPerPixel();

// A design length in twips as whole pixels, rounded.
int Twips(double twips);

// Puts `widget` at a design position and size (twips) in `fixed`.
void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height);

// Widens the design of `fixed`, and the width it asks for, where a text placed in it needs more
// room than its place gives (a translation longer than the English): every position and width
// grows by the same factor, so that the controls keep their order and none overlaps another.
// Heights stay. A design whose texts fit stays exactly as it is. Call once the texts, fonts and
// controls are in place.
void WidenForTexts(Gtk::Fixed& fixed);

// Sets the font of `container` and everything in it to the system's default family at 8 points,
// the size of the dialog font that the design's positions were drawn for.
void UseDialogFont(Gtk::Widget& container);

// Styles `widget` with the CSS text `css`, over the theme.
void AddCss(Gtk::Widget& widget, const std::string& css);

// Lets buttons and entries shrink to their design height.
void MakeCompact(Gtk::Widget& widget);

// The name by which assistive technologies find the control.
void SetAccessibleName(Gtk::Widget& widget, const Glib::ustring& name);

// A label that names `control`: its mnemonic widget and accessible name.
void LabelControl(Gtk::Label& label, Gtk::Widget& control);

// Swallows Escape, which would otherwise close a Gtk::Dialog: no button of these dialogs is
// their cancel button. True when the key was handled.
bool SwallowEscape(GdkEventKey* event);

}  // namespace pelterra::ui
