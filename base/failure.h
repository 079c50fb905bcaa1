// Why an operation of GLib's failed (a connection, a name lookup, a secure connection, a file), as
// the program tells it: found once from the GError, in a few words everywhere. The words are
// English and marked for translation: the campaign record keeps them so, Translate() shows them.
#pragma once

#include <gio/gio.h>

#include "base/translation.h"

namespace pelterra {

enum class Failure {
  kCancelled,    // given up, not failed
  kTimedOut,     // no answer in time
  kNoSuchSite,   // no host of that name could be found
  kRefused,      // the server refused the connection
  kNoRoute,      // the network reaches no such host, or no network at all
  kBrokenOff,    // the connection closed before the answer was whole
  kNoSuchFile,   // a local file that is not there
  kInsecure,     // the secure connection could not be set up or trusted
  kOther,        // anything else: the GError's own message says what
};

inline Failure FailureOf(const GError* error) {
  if (error == nullptr) return Failure::kOther;
  if (error->domain == G_RESOLVER_ERROR) return Failure::kNoSuchSite;
  if (error->domain == G_TLS_ERROR) return Failure::kInsecure;
  if (error->domain != G_IO_ERROR) return Failure::kOther;
  switch (error->code) {
    case G_IO_ERROR_CANCELLED:
      return Failure::kCancelled;
    case G_IO_ERROR_TIMED_OUT:
      return Failure::kTimedOut;
    case G_IO_ERROR_CONNECTION_REFUSED:
      return Failure::kRefused;
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_HOST_UNREACHABLE:
      return Failure::kNoRoute;
    case G_IO_ERROR_CONNECTION_CLOSED:  // also G_IO_ERROR_BROKEN_PIPE
      return Failure::kBrokenOff;
    case G_IO_ERROR_NOT_FOUND:
      return Failure::kNoSuchFile;
    default:
      return Failure::kOther;
  }
}

// The failure in a few English words ("connection refused"); null for kOther, whose words are the
// GError's own message.
inline const char* FailureWords(Failure failure) {
  switch (failure) {
    case Failure::kCancelled:
      return N_("it was cancelled");
    case Failure::kTimedOut:
      return N_("no answer in time");
    case Failure::kNoSuchSite:
      return N_("no site of this name");
    case Failure::kRefused:
      return N_("connection refused");
    case Failure::kNoRoute:
      return N_("the network does not reach the site");
    case Failure::kBrokenOff:
      return N_("the connection broke off");
    case Failure::kNoSuchFile:
      return N_("no such file");
    case Failure::kInsecure:
      return N_("the secure connection failed");
    case Failure::kOther:
      break;
  }
  return nullptr;
}

// The words of `error`: FailureWords, or its own message.
inline std::string FailureWords(const GError* error) {
  const char* words = FailureWords(FailureOf(error));
  return words ? std::string(words) : std::string(error ? error->message : "");
}

}  // namespace pelterra
