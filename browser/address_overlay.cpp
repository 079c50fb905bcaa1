#include "browser/address_overlay.h"

#include <chrono>

#include "base/translation.h"
#include "browser/certificate_exception.h"
#include "sites/web_address.h"
#include "ui/dialog_layout.h"

namespace pelterra::browser {
namespace {

// How long a new page's host stays in sight after it loaded.
constexpr std::chrono::milliseconds kToldFor{4000};
// How near the area's lower edge the pointer asks for the whole address, in pixels.
constexpr int kNearEdge = 48;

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

// An address as long as it may be, cut to its ends: the label shows some eighty characters of
// it, its beginning and its end, but lays out all it holds, and a page may make an address
// megabytes long.
std::string CutToItsEnds(std::string_view address) {
  constexpr std::size_t kEnds = 1000;
  if (address.size() <= 2 * kEnds) return std::string(address);
  // Cut where no UTF-8 character goes on.
  const auto starts_character = [&](std::size_t at) {
    return (static_cast<unsigned char>(address[at]) & 0xC0) != 0x80;
  };
  std::size_t head = kEnds, tail = address.size() - kEnds;
  while (head > 0 && !starts_character(head)) --head;
  while (tail < address.size() && !starts_character(tail)) ++tail;
  return std::string(address.substr(0, head)) + "\u2026" + std::string(address.substr(tail));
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

AddressOverlay::~AddressOverlay() { told_for_a_while_.disconnect(); }

void AddressOverlay::ShowPage(const std::string& address, ConnectionSecurity security,
                              PageEvent event) {
  if (security == ConnectionSecurity::kLocalFile) {
    std::string name = address, path = address;
    try {
      path = Glib::filename_from_uri(address);
      name = Glib::path_get_basename(path);
    } catch (const Glib::Error&) {
      // An address that names no file is shown as it is.
    }
    // TRANSLATORS: %1 is how the page is reached ("Local file"), %2 the file's name or path.
    host_text_ = Compose(_("%1: %2"), {SecurityText(security), name});
    full_text_ = Compose(_("%1: %2"), {SecurityText(security), CutToItsEnds(path)});
  } else {
    // TRANSLATORS: %1 is the page's host or address, %2 how it is reached ("Secure connection"...).
    host_text_ = Compose(_("%1 \u2014 %2"), {sites::HostOf(address), SecurityText(security)});
    full_text_ = Compose(_("%1 \u2014 %2"), {CutToItsEnds(address), SecurityText(security)});
  }
  if (event == PageEvent::kArrived) {
    // The pointer's last link and place were on the page before: the new page is told.
    link_.clear();
    pointer_near_ = false;
    telling_new_page_ = true;
    told_for_a_while_.disconnect();
    // Shown anew, so that screen readers tell it.
    hide();
  }
  if (event == PageEvent::kLoaded && telling_new_page_) {
    told_for_a_while_.disconnect();
    told_for_a_while_ = Glib::signal_timeout().connect(
        [this] {
          telling_new_page_ = false;
          Update();
          return false;
        },
        static_cast<unsigned>(kToldFor.count()));
  }
  Update();
}

void AddressOverlay::ShowLink(std::string_view address) {
  link_ = IsCertificateAcceptance(address) ? std::string() : CutToItsEnds(address);
  Update();
}

void AddressOverlay::PointerAt(double x, double y, int width, int height) {
  pointer_near_ = y >= height - kNearEdge;
  // The corner away from the pointer.
  if (pointer_near_ || !link_.empty()) {
    set_halign(x < width / 2.0 ? Gtk::ALIGN_END : Gtk::ALIGN_START);
  }
  Update();
}

void AddressOverlay::PointerLeft() {
  pointer_near_ = false;
  Update();
}

void AddressOverlay::Update() {
  std::string text, name;
  Atk::Role role = Atk::ROLE_NOTIFICATION;
  if (!link_.empty()) {
    text = link_;
    const std::string host = sites::HostOf(link_);
    // TRANSLATORS: what a screen reader says of a hovered link: %1 is its host, %2 its address.
    name = host.empty() ? Compose(_("link to %1"), {link_})
                        : Compose(_("%1 \u2014 link to %2"), {host, link_});
    role = Atk::ROLE_TOOL_TIP;
  } else if (pointer_near_) {
    text = name = full_text_;
    role = Atk::ROLE_TOOL_TIP;
  } else if (telling_new_page_) {
    text = name = host_text_;
  }
  // A label that changes is drawn again, and the page under it with it, which waits on a busy page:
  // only a change is shown.
  if (text == get_text().raw() && get_visible() == !text.empty()) return;
  get_accessible()->set_role(role);
  set_text(text);
  ui::SetAccessibleName(*this, name);
  set_visible(!text.empty());
}

}  // namespace pelterra::browser
