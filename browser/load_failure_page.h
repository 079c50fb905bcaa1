// The program's page that stands in for a page that could not be loaded: the address, why in plain
// words, what the engine said, and "Try again"; for a certificate that the browser does not
// trust, the certificate and the offer to go on.
#pragma once

#include <gio/gio.h>

#include <string>

#include "base/translation.h"

namespace pelterra::browser {

// Why a load failed, in plain English words that Translate() gives in the user's language; null
// when the load was given up rather than failed: stopped, replaced by another load, or handed
// over as a download.
const char* LoadFailureReason(const GError* error);

// The page about the load of `address` that failed for `reason` (in the user's words), the
// engine having said `engine_message`.
std::string LoadFailurePage(const std::string& address, const std::string& reason,
                            const std::string& engine_message);

// The page about `address`, whose site's `certificate` the browser does not trust for `errors`;
// its "Accept the Risk and Continue" leads to `accept_address`.
std::string CertificatePage(const std::string& address, GTlsCertificate* certificate,
                            GTlsCertificateFlags errors, const std::string& accept_address);

// The reason that CertificatePage gives, in English as the campaign record keeps it.
inline constexpr char kCertificateReason[] =
    N_("The site's certificate cannot be trusted, so the page was not loaded.");

}  // namespace pelterra::browser
