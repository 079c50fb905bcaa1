// Where the submission to one directory site stands, in the campaign of listing the user's
// program in many directories.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelterra::campaign {

// Stored by these numbers: they never change.
enum class SiteState : std::uint8_t {
  kNotVisited = 0,
  kOpened = 1,     // a page of the site loaded whole
  kFilled = 2,     // the fill changed a field of a page of the site
  kSubmitted = 3,  // a form of a page of the site was sent
  kSkipped = 4,    // the user marked it so
  kFailed = 5,     // its page could not be loaded
};

// The state's name in English, as the report writes it: "Not visited", "Opened"... "Failed to
// load".
std::string_view StateName(SiteState state);
// The state's name as the user reads it: StateName in the user's language, for the list and what
// it tells assistive technologies.
std::string DisplayStateName(SiteState state);
// The state stored under `number`, or nothing.
std::optional<SiteState> StateFromNumber(int number);

// The state that `event` leaves a site in, when it was in `current`. What the user does as they
// work (a page opened, filled or sent, or failing to load) never takes a state back to an earlier
// one by itself: a site submitted and opened again stays submitted, a site skipped stays skipped
// unless it is submitted. What the user marks by hand (Mark Submitted, Mark Skipped, Mark Not
// Done) is taken as it is.
SiteState AfterEvent(SiteState current, SiteState event);

// Whether the user is done with the site: submitted or skipped.
inline bool IsDone(SiteState state) {
  return state == SiteState::kSubmitted || state == SiteState::kSkipped;
}

// What Check Sites found of a site's address.
enum class CheckOutcome : std::uint8_t {
  kNotChecked = 0,
  kReachable = 1,
  kMoved = 2,        // redirected to another site (detail: the new address)
  kGone = 3,         // 404 or 410 (detail: the status)
  kServerError = 4,  // 5xx (detail: the status)
  kUnreachable = 5,  // no such name, refused, TLS failure, time-out (detail: why)
  // The site answered over a secure connection whose certificate this computer does not trust
  // (self-signed, expired, issued for another name): it is there, and the browser asks the user.
  kCertificateNotTrusted = 6,
};

std::optional<CheckOutcome> OutcomeFromNumber(int number);
// Whether a check found the site dead: gone, or unreachable.
inline bool IsDead(CheckOutcome outcome) {
  return outcome == CheckOutcome::kGone || outcome == CheckOutcome::kUnreachable;
}
// The outcome with its detail, in English, as the report writes it: "Reachable", "Gone (404)",
// "Unreachable (connection refused)", "Moved to other.example", "Certificate not trusted".
std::string OutcomeText(CheckOutcome outcome, std::string_view detail);
// The outcome as the user reads it: OutcomeText in the user's language, the reasons below
// included, for the list and what it tells assistive technologies.
std::string DisplayOutcomeText(CheckOutcome outcome, std::string_view detail);

// Why Check Sites found a site unreachable, in the words that the record keeps and the report
// writes (English), beside those of base/failure.h; DisplayOutcomeText shows them in the user's
// language. Any other reason is the system's own message, kept as it came.
extern const char kNotAWebAddress[];  // "not a web address"
// "secure connection failed: %1", %1 the system's message (Compose).
extern const char kSecureConnectionFailed[];

}  // namespace pelterra::campaign
