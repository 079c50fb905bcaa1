// The address in sight: a small label in a lower corner of the browser area. It lies over the
// page, as browsers show a hovered link's address, so that no control moves, and shows only for a
// while or on demand, so that it covers no part of the page for long:
// - from the moment a page is on screen until a few seconds after it loaded: its host and how it
//   was reached, told to screen readers as a notification;
// - while the pointer is on a link: where the link goes;
// - while the pointer is near the area's lower edge: the page's whole address and how it was
//   reached, in the corner away from the pointer.
// The program's own addresses (the one behind accepting a certificate) never show.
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

// What became of the page on screen.
enum class PageEvent {
  kArrived,  // a new page is on screen
  kLoaded,   // it has loaded
  kChanged,  // its address or security changed
};

class AddressOverlay : public Gtk::Label {
 public:
  AddressOverlay();
  ~AddressOverlay() override;

  // The page at `address` is on screen, and `event` became of it. The program's own addresses
  // never come here.
  void ShowPage(const std::string& address, ConnectionSecurity security, PageEvent event);
  // The pointer is on a link to `address`; the empty text: on no link any more.
  void ShowLink(std::string_view address);
  // The pointer is at (x, y) of the browser area, whose size is `width` x `height`.
  void PointerAt(double x, double y, int width, int height);
  // The pointer left the browser area.
  void PointerLeft();
  // What a new page's arrival tells of the page on screen: its host and how it was reached.
  const std::string& PageTold() const { return host_text_; }

 private:
  void Update();

  std::string host_text_;  // the host and how the page was reached
  std::string full_text_;  // the whole address and how the page was reached
  std::string link_;
  bool pointer_near_ = false;
  bool telling_new_page_ = false;  // from its arrival until a while after it loaded
  sigc::connection told_for_a_while_;
};

}  // namespace pelterra::browser
