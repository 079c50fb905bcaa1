/*
 * Builds the HTML page that stands in for one that could not be loaded, and picks the words for
 * the reason. LoadFailureReason sorts a GError into an English sentence, or null when the load was
 * given up. LoadFailurePage and CertificatePage both end in ErrorPage, which gathers named values
 * and has FillPageTemplate write them, escaped, into a page from the program's resources. For a
 * certificate, FactsOf first turns the GTlsCertificate and its error flags into plain strings.
 * Nothing is kept between calls.
 */
#include "browser/load_failure_page.h"

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "base/failure.h"
#include "base/glib_ptr.h"
#include "base/translation.h"
#include "browser/page_resources.h"
#include "browser/page_template.h"
#include "sites/web_address.h"


namespace pelterra::browser {
namespace {

// What the error page shows of a certificate that the browser did not trust, and the address
// that its "Accept the Risk and Continue" leads to.
struct CertificateFacts {
  // FactsOf fills these fields by position and all of them are strings, so a change of order here
  // alone would still compile and put values under the wrong terms.
  std::string problem;
  std::string host;
  std::string subject;
  std::string issuer;
  std::string valid_from;
  std::string valid_until;
  std::string accept_address;
};

// What is wrong with a certificate, in the user's words.
std::string CertificateProblem(GTlsCertificateFlags errors) {
  // The flags are bits and several can be set at once, so each entry is tested and the words come
  // out in the order of this table. A certificate with both BAD_IDENTITY and EXPIRED gives, in
  // English, "it was issued for another site name; it has expired". N_ only marks the words; they
  // are translated in the loop.
  const std::pair<GTlsCertificateFlags, const char*> problems[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA,
       N_("it is not signed by an authority that this computer trusts (it may be self-signed)")},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, N_("it was issued for another site name")},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, N_("it is not valid yet")},
      {G_TLS_CERTIFICATE_EXPIRED, N_("it has expired")},
      {G_TLS_CERTIFICATE_REVOKED, N_("it has been revoked")},
      {G_TLS_CERTIFICATE_INSECURE, N_("it uses an algorithm that is no longer safe")},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, N_("it could not be checked")},
  };
  std::string text;
  for (const auto& [flag, words] : problems) {
    // TRANSLATORS: the separator between two problems of one certificate.
    if (errors & flag) text += (text.empty() ? "" : _("; ")) + std::string(_(words));
  }
  // Still empty when no flag is set, or only flags that the table lacks; the page then has
  // something to say all the same.
  return text.empty() ? _("it could not be checked") : text;
}

// `time`, in UTC as a certificate states it, or "unknown".
std::string DateOf(GDateTime* time) {
  if (time == nullptr) return _("unknown");
  // "UTC" is fixed text in the format and nothing is converted here, so `time` has to be in UTC
  // already. GLib gives null when it cannot format the time, which also reads as "unknown".
  const GCharPtr text(g_date_time_format(time, "%Y-%m-%d %H:%M UTC"));
  return text ? text.get() : _("unknown");
}

// One of the certificate's dates, which `date` gives as a new GDateTime.
std::string DateOf(GTlsCertificate* certificate,
                   GDateTime* (*date)(GTlsCertificate* certificate)) {
  // The getter gives null when the certificate has no such date. unique_ptr does not call its
  // deleter on null, and the other DateOf turns null into "unknown".
  const std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> time(date(certificate),
                                                                      &g_date_time_unref);
  return DateOf(time.get());
}

CertificateFacts FactsOf(GTlsCertificate* certificate, GTlsCertificateFlags errors,
                         const std::string& host, const std::string& accept_address) {
  // GLib gives each name as a new string, or null when there is none; the returned facts hold
  // copies, so they outlast these pointers.
  const GCharPtr subject(g_tls_certificate_get_subject_name(certificate));
  const GCharPtr issuer(g_tls_certificate_get_issuer_name(certificate));
  return {CertificateProblem(errors),
          host,
          subject ? subject.get() : _("unknown"),
          issuer ? issuer.get() : _("unknown"),
          DateOf(certificate, g_tls_certificate_get_not_valid_before),
          DateOf(certificate, g_tls_certificate_get_not_valid_after),
          accept_address};
}

// The program's page that stands in for one that could not be loaded; for a certificate that was
// not trusted, with the certificate and the offer to go on. Without the page among the program's
// resources, the reason still shows, as plain text.
std::string ErrorPage(const std::string& address, const std::string& reason,
                      const std::string& engine_message,
                      const std::optional<CertificateFacts>& certificate = std::nullopt) {
  // The keys are the names that a template writes between double braces. A place whose name is not
  // among them stays in the page as it was written, so keys and templates have to change together.
  std::map<std::string, std::string> values = {
      // TRANSLATORS: the language of this translation, as a web page names it (en, de, fr...).
      {"language", _("en")},
      {"title", _("Page not loaded")},
      {"heading", _("This page could not be loaded")},
      {"introduction", _("Pelterra asked for the page below, but it did not arrive.")},
      {"engine_said", _("The browser engine said:")},
      // TRANSLATORS: before what is wrong with the certificate, which the page said cannot be
      // trusted.
      {"not_trusted", _("What is wrong with it:")},
      {"issued_to", _("Issued to")},
      {"issued_by", _("Issued by")},
      {"valid_from_term", _("Valid from")},
      {"valid_until_term", _("Valid until")},
      {"try_again", _("Try again")},
      {"accept", _("Accept the Risk and Continue")},
      {"address", address},
      {"reason", reason},
      {"engine_message", engine_message},
      {"kind", ""}};
  // TRANSLATORS: %1 is the site's host name, shown apart in the page.
  const std::string_view posing =
      _("Someone may be posing as %1 to read what you send it, your "
        "password among it. Go on only if you know why the "
        "certificate is so, for a site of your own or a test server.");
  // The sentence is cut in two around %1, so that the template can set the host in markup of its
  // own; markup inside a value would be escaped. In the English text %1 is at 25: the first part
  // is "Someone may be posing as " and the second starts at 27, after the two characters of %1.
  const std::size_t host_at = posing.find("%1");
  values["posing_before"] = posing.substr(0, host_at);
  // A translation without %1 goes whole into the first part, as substr(0, npos) takes everything.
  // The second must then be empty: npos + 2 would wrap round to 1 and show the sentence again from
  // its second character.
  values["posing_after"] = host_at == std::string_view::npos ? "" : posing.substr(host_at + 2);
  if (certificate) {
    // insert() leaves a key that is already there unchanged. These seven names are new to the map,
    // but "kind" is not, so it is assigned below instead.
    values.insert({{"certificate_problem", certificate->problem},
                   {"host", certificate->host},
                   {"subject", certificate->subject},
                   {"issuer", certificate->issuer},
                   {"valid_from", certificate->valid_from},
                   {"valid_until", certificate->valid_until},
                   {"accept_address", certificate->accept_address}});
    values["kind"] = "certificate";
  }
  const std::optional<std::string> page = PageResource("load_error.html");
  if (!page) {
    g_warning("The page for a load that failed is missing");
    // The short page goes through the same filling as the full one, so the address and the
    // engine's message are escaped here too.
    return FillPageTemplate("<p>{{address}}</p><p>{{reason}}</p><p>{{engine_message}}</p>", values);
  }
  return FillPageTemplate(*page, values);
}

}  // namespace

// `error` must not be null, as its domain is read directly further down. The sentences are string
// literals: the caller translates them and frees nothing.
const char* LoadFailureReason(const GError* error) {
  // Tested ahead of FailureOf, so that a load that was given up cannot end in one of the sentences
  // below. Each test compares the domain and the code together.
  if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, WEBKIT_POLICY_ERROR,
                      WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) ||
      g_error_matches(error, WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD)) {
    return nullptr;
  }
  // FailureOf decides first; only kOther goes on to the checks of WebKit's own domains.
  switch (FailureOf(error)) {
    case Failure::kCancelled:
      return nullptr;
    case Failure::kNoSuchSite:
      return N_(
          "No site with this name could be found. Check the address, and that the computer is "
          "connected to the Internet.");
    case Failure::kInsecure:
      return N_(
          "The site's secure connection could not be set up or trusted, so the page was not "
          "loaded.");
    case Failure::kRefused:
      return N_(
          "The site's server refused the connection. It may be down or busy; try again later.");
    case Failure::kTimedOut:
      return N_("The site did not answer in time. It may be busy; try again later.");
    case Failure::kNoRoute:
      return N_(
          "The network cannot reach this site. Check that the computer is connected to the "
          "Internet.");
    case Failure::kNoSuchFile:
      return N_("There is no such file on this computer.");
    case Failure::kBrokenOff:
      return N_("The connection to the site broke off before the page arrived.");
    case Failure::kOther:
      break;
  }
  // A code has a meaning only within its domain, since different domains use the same numbers, so
  // the domain is checked first. Codes not named in either switch reach the general sentence at
  // the end.
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    switch (error->code) {
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        return N_("There is no such file on this computer.");
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        return N_("The browser cannot open addresses of this kind.");
      default:
        break;
    }
  }
  if (error->domain == WEBKIT_POLICY_ERROR) {
    switch (error->code) {
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI:
        return N_("The browser cannot open addresses of this kind.");
      case WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE:
        return N_("The browser cannot show this kind of content.");
      case WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT:
        return N_(
            "The browser does not connect to this port of a server, which is kept for "
            "services other than web pages.");
      default:
        break;
    }
  }
  return N_("The page could not be loaded.");
}

std::string LoadFailurePage(const std::string& address, const std::string& reason,
                            const std::string& engine_message) {
  // With no certificate given, "kind" stays empty and the certificate's values are not in the map.
  return ErrorPage(address, reason, engine_message);
}

std::string CertificatePage(const std::string& address, GTlsCertificate* certificate,
                            GTlsCertificateFlags errors, const std::string& accept_address) {
  const std::string host = sites::HostOf(address);
  // The problem takes the place of the engine's message and is also among the facts: for an
  // expired certificate both say "it has expired".
  return ErrorPage(address, _(kCertificateReason), CertificateProblem(errors),
                   FactsOf(certificate, errors, host, accept_address));
}

}  // namespace pelterra::browser
