#include "browser/address_overlay.h"

#include "base/translation.h"
#include "sites/web_address.h"
#include "ui/dialog_layout.h"

namespace pelterra::browser {
namespace {

std::string SecurityText(ConnectionSecurity security) {
  switch (security) {
    case ConnectionSecurity::kSecure:
      return _("Secure connection");
    case ConnectionSecurity::kException:
      return _("Certificate exception: not verified");
    case ConnectionSecurity::kPlain:
      return _("Not secure");
    case ConnectionSecurity::kLocalFile:
      return _("Local file");
  }
  return {};
}

}  // namespace

AddressOverlay::AddressOverlay() {
  set_halign(Gtk::ALIGN_START);
  set_valign(Gtk::ALIGN_END);
  set_ellipsize(Pango::ELLIPSIZE_MIDDLE);
  set_max_width_chars(80);
  set_single_line_mode(true);
  get_style_context()->add_class("pelterra-address");
  ui::AddCss(*this,
             ".pelterra-address { background-color: alpha(@theme_bg_color, 0.94);"
             " color: @theme_fg_color; border: 1px solid alpha(@theme_fg_color, 0.3);"
             " border-radius: 3px; padding: 1px 6px; margin: 2px; font-size: 9pt; }");
  set_no_show_all(true);
}

void AddressOverlay::ShowPage(const std::string& address, ConnectionSecurity security) {
  if (security == ConnectionSecurity::kLocalFile) {
    std::string name = address;
    try {
      name = Glib::path_get_basename(Glib::filename_from_uri(address));
    } catch (const Glib::Error&) {
      // An address that names no file is shown as it is.
    }
    // TRANSLATORS: %1 is how the page is reached ("Local file"), %2 the file's name.
    page_text_ = Compose(_("%1: %2"), {SecurityText(security), name});
  } else {
    // TRANSLATORS: %1 is the page's host, %2 how it is reached ("Secure connection"...).
    page_text_ = Compose(_("%1 \u2014 %2"), {sites::HostOf(address), SecurityText(security)});
  }
  Update();
}

void AddressOverlay::ShowLink(std::string_view address) {
  // The label shows some eighty characters of it, its beginning and its end, but lays out all it
  // holds: a link's address, which a page may make megabytes long, is cut to its ends first.
  constexpr std::size_t kEnds = 1000;
  if (address.size() <= 2 * kEnds) {
    link_ = std::string(address);
  } else {
    // Cut where no UTF-8 character goes on.
    const auto starts_character = [&](std::size_t at) {
      return (static_cast<unsigned char>(address[at]) & 0xC0) != 0x80;
    };
    std::size_t head = kEnds, tail = address.size() - kEnds;
    while (head > 0 && !starts_character(head)) --head;
    while (tail < address.size() && !starts_character(tail)) ++tail;
    link_ = std::string(address.substr(0, head)) + "\u2026" + std::string(address.substr(tail));
  }
  Update();
}

void AddressOverlay::AvoidPointer(double x, double y) {
  if (!get_visible()) return;
  const Gtk::Allocation area = get_allocation();
  const Gtk::Widget* parent = get_parent();
  if (parent == nullptr) return;
  const double left = area.get_x() - parent->get_allocation().get_x();
  const double top = area.get_y() - parent->get_allocation().get_y();
  if (x < left || x > left + area.get_width() || y < top || y > top + area.get_height()) return;
  set_halign(get_halign() == Gtk::ALIGN_START ? Gtk::ALIGN_END : Gtk::ALIGN_START);
}

void AddressOverlay::Update() {
  std::string text = page_text_;
  std::string name = page_text_;
  if (!link_.empty()) {
    text = link_;
    const std::string host = sites::HostOf(link_);
    // TRANSLATORS: what a screen reader says of a hovered link: %1 is its host, %2 its address.
    name = host.empty() ? Compose(_("link to %1"), {link_})
                        : Compose(_("%1 \u2014 link to %2"), {host, link_});
  }
  // A label that changes is drawn again, and the page under it with it, which waits on a busy page:
  // only a change is shown.
  if (text == get_text().raw() && get_visible() == !text.empty()) return;
  set_text(text);
  ui::SetAccessibleName(*this, name);
  set_visible(!text.empty());
}

}  // namespace pelterra::browser
