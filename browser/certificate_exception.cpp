/*
 * Ties an error page to one pending certificate exception by a random token. Offer() stores the
 * certificate, host and address under that token and puts the token in the page's link;
 * TakeAcceptance() recognises the link, compares the token and uses the offer up. A later Offer()
 * overwrites the pending one, so older links stop matching.
 */
#include "browser/certificate_exception.h"

#include <webkit2/webkit2.h>

#include <cstring>

#include "browser/load_failure_page.h"
#include "sites/web_address.h"

namespace pelterra::browser {
namespace {

// The scheme of the address behind "Accept the Risk and Continue": the browser takes it, with the
// token of the page that offered it, and never loads it.
constexpr char kAcceptScheme[] = "pelterra-accept-certificate:";

}  // namespace

bool IsCertificateAcceptance(std::string_view address) { return address.starts_with(kAcceptScheme); }

std::string CertificateException::Offer(const std::string& failing_address,
                                        GTlsCertificate* certificate,
                                        GTlsCertificateFlags errors) {
  const GCharPtr token(g_uuid_string_random());
  offer_ = Offered{token.get(),
                   GObjectPtr<GTlsCertificate>(G_TLS_CERTIFICATE(g_object_ref(certificate))),
                   sites::HostOf(failing_address), failing_address};
  return CertificatePage(failing_address, certificate, errors, kAcceptScheme + offer_->token);
}

bool CertificateException::TakeAcceptance(WebKitWebView* view, const char* address,
                                          bool error_page_on_screen) {
  if (address == nullptr || !IsCertificateAcceptance(address)) return false;
  const bool offered = error_page_on_screen && offer_ &&
                       address + std::strlen(kAcceptScheme) == offer_->token;
  if (offered) {
    // Moving the value out leaves the optional engaged, hence the reset. Doing both before the
    // WebKit calls makes a token work once and keeps the strings alive if a call leads to
    // PageLeft().
    const Offered accepted = std::move(*offer_);
    offer_.reset();
    webkit_web_context_allow_tls_certificate_for_host(
        webkit_web_view_get_context(view), accepted.certificate.get(), accepted.host.c_str());
    webkit_web_view_load_uri(view, accepted.address.c_str());
  }
  // Also true for an outdated token, as such an address must not be loaded either.
  return true;
}

}  // namespace pelterra::browser
