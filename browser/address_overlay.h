// The address in sight: a small label in a corner of the browser area that names the loaded
// page's host and how it was reached, or, while the pointer is on a link, where the link goes. It
// lies over the page, as browsers show a hovered link's address, so that no control moves.
#pragma once

#include <string>
#include <string_view>

#include <gtkmm.h>

namespace pelterra::browser {

// How the page on screen was reached.
enum class ConnectionSecurity {
  kSecure,     // https, the certificate valid
  kException,  // https, with a certificate that the user accepted despite its faults
  kPlain,      // http, or https that did not set up a secure connection
  kLocalFile,  // a file on this computer
};

class AddressOverlay : public Gtk::Label {
 public:
  AddressOverlay();

  // The page at `address` is on screen.
  void ShowPage(const std::string& address, ConnectionSecurity security);
  // The pointer is on a link to `address`; the empty text: on no link any more.
  void ShowLink(std::string_view address);
  // Moves the label to the other lower corner, out of the pointer's way, when the pointer at
  // (x, y) of the browser area is over it.
  void AvoidPointer(double x, double y);

 private:
  void Update();

  std::string page_text_;
  std::string link_;
};

}  // namespace pelterra::browser
