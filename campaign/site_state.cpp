#include "campaign/site_state.h"

#include "base/translation.h"
#include "sites/web_address.h"

namespace pelterra::campaign {

const char kNotAWebAddress[] = N_("not a web address");
// TRANSLATORS: why Check Sites could not reach a site; %1 is the system's description of the
// failure.
const char kSecureConnectionFailed[] = N_("secure connection failed: %1");

namespace {

// How far along a site is, for the events that come as the user works.
int Rank(SiteState state) {
  switch (state) {
    case SiteState::kNotVisited:
      return 0;
    case SiteState::kFailed:
      return 1;
    case SiteState::kOpened:
      return 2;
    case SiteState::kFilled:
      return 3;
    case SiteState::kSkipped:
      return 4;
    case SiteState::kSubmitted:
      return 5;
  }
  return 0;
}

// The state's name in English; empty for no state.
const char* EnglishStateName(SiteState state) {
  switch (state) {
    case SiteState::kNotVisited:
      return N_("Not visited");
    case SiteState::kOpened:
      return N_("Opened");
    case SiteState::kFilled:
      return N_("Filled");
    case SiteState::kSubmitted:
      return N_("Submitted");
    case SiteState::kSkipped:
      return N_("Skipped");
    case SiteState::kFailed:
      return N_("Failed to load");
  }
  return "";
}

// A reason why a site was unreachable, as the record keeps it (English words of base/failure.h
// or site_state.h, or the system's own message), in the user's language.
std::string DisplayReason(std::string_view reason) {
  const std::string_view pattern = kSecureConnectionFailed;
  const std::string_view before = pattern.substr(0, pattern.find("%1"));
  if (reason.starts_with(before)) {
    return Compose(Translate(kSecureConnectionFailed), {reason.substr(before.size())});
  }
  const std::string english(reason);
  return Translate(english.c_str());
}

// The outcome with its detail, in English when not `translated`, in the user's language when it
// is: the same words either way.
std::string DescribeOutcome(CheckOutcome outcome, std::string_view detail, bool translated) {
  const auto words = [translated](const char* english) {
    return translated ? Translate(english) : english;
  };
  switch (outcome) {
    case CheckOutcome::kNotChecked:
      return words(N_("Not checked"));
    case CheckOutcome::kReachable:
      return words(N_("Reachable"));
    case CheckOutcome::kMoved: {
      const std::string host = sites::HostOf(detail);
      // TRANSLATORS: %1 is the name of the site that the address now leads to, as
      // "other.example", or that address itself.
      return Compose(words(N_("Moved to %1")), {host.empty() ? detail : std::string_view(host)});
    }
    case CheckOutcome::kGone:
      if (detail.empty()) return words(N_("Gone"));
      // TRANSLATORS: the site's page is no longer there; %1 is the HTTP status, 404 or 410.
      return Compose(words(N_("Gone (%1)")), {detail});
    case CheckOutcome::kServerError:
      if (detail.empty()) return words(N_("Server error"));
      // TRANSLATORS: %1 is the HTTP status that the site's server answered, as 503.
      return Compose(words(N_("Server error (%1)")), {detail});
    case CheckOutcome::kUnreachable: {
      if (detail.empty()) return words(N_("Unreachable"));
      const std::string reason = translated ? DisplayReason(detail) : std::string(detail);
      // TRANSLATORS: %1 is why the site could not be reached, as "connection refused".
      return Compose(words(N_("Unreachable (%1)")), {reason});
    }
    case CheckOutcome::kCertificateNotTrusted:
      return words(N_("Certificate not trusted"));
  }
  return {};
}

}  // namespace

std::string_view StateName(SiteState state) { return EnglishStateName(state); }

std::string DisplayStateName(SiteState state) {
  const char* english = EnglishStateName(state);
  return *english == '\0' ? std::string() : std::string(Translate(english));
}

std::optional<SiteState> StateFromNumber(int number) {
  if (number < 0 || number > static_cast<int>(SiteState::kFailed)) return std::nullopt;
  return static_cast<SiteState>(number);
}

SiteState AfterEvent(SiteState current, SiteState event) {
  return Rank(event) > Rank(current) ? event : current;
}

std::optional<CheckOutcome> OutcomeFromNumber(int number) {
  if (number < 0 || number > static_cast<int>(CheckOutcome::kCertificateNotTrusted)) return std::nullopt;
  return static_cast<CheckOutcome>(number);
}

std::string OutcomeText(CheckOutcome outcome, std::string_view detail) {
  return DescribeOutcome(outcome, detail, /*translated=*/false);
}

std::string DisplayOutcomeText(CheckOutcome outcome, std::string_view detail) {
  return DescribeOutcome(outcome, detail, /*translated=*/true);
}

}  // namespace pelterra::campaign
