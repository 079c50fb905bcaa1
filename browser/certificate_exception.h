// Certificate exceptions: the error page about a certificate that the browser does not trust
// offers "Accept the Risk and Continue"; choosing it allows that certificate for that host for
// the rest of the run, and loads the page.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/glib_ptr.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

// Whether `address` is the page's own address for accepting a certificate: the program's, not
// a place on the web, and never shown to the user.
bool IsCertificateAcceptance(std::string_view address);

class CertificateException {
 public:
  // The page for the load of `failing_address`, whose `certificate` was not trusted for `errors`,
  // with the offer to accept it; an offer made before goes.
  std::string Offer(const std::string& failing_address, GTlsCertificate* certificate,
                    GTlsCertificateFlags errors);
  // Whether the navigation to `address` is the acceptance of an offer (the page's own address
  // for it, which is never loaded). When it is the offer of the page on screen, allows the
  // certificate and loads the page in `view`.
  bool TakeAcceptance(WebKitWebView* view, const char* address, bool error_page_on_screen);
  // Whether an offer stands, which a navigation may accept.
  bool Offering() const { return offer_.has_value(); }
  // Another page than the error page is on screen: its offer goes with it.
  void PageLeft() { offer_.reset(); }

 private:
  struct Offered {
    std::string token;
    GObjectPtr<GTlsCertificate> certificate;
    std::string host;
    std::string address;
  };
  std::optional<Offered> offer_;
};

}  // namespace pelterra::browser
