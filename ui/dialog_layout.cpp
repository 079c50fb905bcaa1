#include "ui/dialog_layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

namespace {

// Where Place put a widget, in twips.
struct DesignRect {
  int left, top, width, height;
};
constexpr char kDesignRectKey[] = "pelterra-design-rect";

const DesignRect* DesignRectOf(Gtk::Widget& widget) {
  return static_cast<const DesignRect*>(g_object_get_data(G_OBJECT(widget.gobj()), kDesignRectKey));
}

// The label that shows `widget`'s text on one line: the widget itself, or the caption of a button
// or an event box; null for anything else.
Gtk::Label* OneLineText(Gtk::Widget& widget) {
  auto* label = dynamic_cast<Gtk::Label*>(&widget);
  if (label == nullptr) {
    if (auto* bin = dynamic_cast<Gtk::Bin*>(&widget))
      label = dynamic_cast<Gtk::Label*>(bin->get_child());
  }
  return label && !label->get_line_wrap() ? label : nullptr;
}

}  // namespace

void Place(Gtk::Fixed& fixed, Gtk::Widget& widget, int left, int top, int width, int height) {
  g_object_set_data_full(G_OBJECT(widget.gobj()), kDesignRectKey,
                         new DesignRect{left, top, width, height},
                         [](gpointer rect) { delete static_cast<DesignRect*>(rect); });
  widget.set_size_request(Twips(width), Twips(height));
  fixed.put(widget, Twips(left), Twips(top));
}

void WidenForTexts(Gtk::Fixed& fixed) {
  int fixed_width = 0, fixed_height = 0;
  fixed.get_size_request(fixed_width, fixed_height);
  const std::vector<Gtk::Widget*> children = fixed.get_children();
  double factor = 1.0;
  for (Gtk::Widget* child : children) {
    const DesignRect* rect = DesignRectOf(*child);
    Gtk::Label* text = rect ? OneLineText(*child) : nullptr;
    if (text == nullptr) continue;
    // A plain label may run on past its place up to the next control on its right, or the
    // window's edge; a caption, or a text cut with an ellipsis, has its place only.
    int room = Twips(rect->width);
    if (text == child && text->get_ellipsize() == Pango::ELLIPSIZE_NONE) {
      int right = fixed_width > 0 ? fixed_width : Twips(rect->left + rect->width);
      for (Gtk::Widget* other : children) {
        const DesignRect* beside = DesignRectOf(*other);
        if (other == child || beside == nullptr || beside->left <= rect->left) continue;
        const bool same_rows =
            beside->top < rect->top + rect->height && rect->top < beside->top + beside->height;
        if (same_rows) right = std::min(right, Twips(beside->left));
      }
      room = std::max(room, right - Twips(rect->left));
    }
    // The width that the text needs, without the design's.
    child->set_size_request(-1, Twips(rect->height));
    int minimum = 0, natural = 0;
    child->get_preferred_width(minimum, natural);
    child->set_size_request(Twips(rect->width), Twips(rect->height));
    if (natural > room) {
      constexpr int kGap = 4;  // pixels between a widened text and what follows it
      factor = std::max(factor, static_cast<double>(natural + kGap) / std::max(1, room));
    }
  }
  if (factor == 1.0) return;
  for (Gtk::Widget* child : children) {
    const DesignRect* rect = DesignRectOf(*child);
    if (rect == nullptr) continue;
    child->set_size_request(static_cast<int>(std::ceil(Twips(rect->width) * factor)),
                            Twips(rect->height));
    fixed.move(*child, static_cast<int>(std::lround(Twips(rect->left) * factor)), Twips(rect->top));
  }
  if (fixed_width > 0) {
    fixed.set_size_request(static_cast<int>(std::ceil(fixed_width * factor)), fixed_height);
  }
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
