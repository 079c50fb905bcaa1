#include "ui/dialog_layout.h"

#include <cmath>

namespace pelterra::ui {
void AddCss(Gtk::Widget& widget, const std::string& css) {
  auto provider = Gtk::CssProvider::create();
  provider->load_from_data(css);
  widget.get_style_context()->add_provider(provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

namespace {

constexpr double kTwipsPerInch = 1440.0;
// What GTK draws fonts at when the desktop sets no resolution of its own.
constexpr double kDefaultDotsPerInch = 96.0;

}  // namespace

double TwipsPerPixel() {
  GdkScreen* screen = gdk_screen_get_default();
  const double dpi = screen ? gdk_screen_get_resolution(screen) : -1.0;
  return kTwipsPerInch / (dpi > 0 ? dpi : kDefaultDotsPerInch);
}

int Twips(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel())); }

void UseDialogFont(Gtk::Widget& container) {
  // Font size is inherited, so the children take it from the container's node.
  AddCss(container, "* { font-size: 8pt; }");
}

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height) {
  widget.set_size_request(Twips(width), Twips(height));
  fixed.put(widget, Twips(left), Twips(top));
}

void MakeCompact(Gtk::Widget& widget) {
  AddCss(widget,
         "button { min-height: 0; min-width: 0; padding: 0 2px; }"
         "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }");
}

void SetAccessibleName(Gtk::Widget& widget, const Glib::ustring& name) {
  if (auto accessible = widget.get_accessible()) accessible->set_name(name);
}

void LabelControl(Gtk::Label& label, Gtk::Widget& control) {
  label.set_mnemonic_widget(control);
  SetAccessibleName(control, label.get_text());
}

bool SwallowEscape(GdkEventKey* event) { return event->keyval == GDK_KEY_Escape; }

}  // namespace pelterra::ui
