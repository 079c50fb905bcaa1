#include "campaign/site_state.h"

#include "sites/web_address.h"

namespace pelterra::campaign {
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

}  // namespace

std::string_view StateName(SiteState state) {
  switch (state) {
    case SiteState::kNotVisited:
      return "Not visited";
    case SiteState::kOpened:
      return "Opened";
    case SiteState::kFilled:
      return "Filled";
    case SiteState::kSubmitted:
      return "Submitted";
    case SiteState::kSkipped:
      return "Skipped";
    case SiteState::kFailed:
      return "Failed to load";
  }
  return "";
}

std::optional<SiteState> StateFromNumber(int number) {
  if (number < 0 || number > static_cast<int>(SiteState::kFailed)) return std::nullopt;
  return static_cast<SiteState>(number);
}

SiteState AfterEvent(SiteState current, SiteState event) {
  return Rank(event) > Rank(current) ? event : current;
}

std::optional<CheckOutcome> OutcomeFromNumber(int number) {
  if (number < 0 || number > static_cast<int>(CheckOutcome::kUnreachable)) return std::nullopt;
  return static_cast<CheckOutcome>(number);
}

std::string OutcomeText(CheckOutcome outcome, std::string_view detail) {
  const std::string in_brackets = detail.empty() ? "" : " (" + std::string(detail) + ")";
  switch (outcome) {
    case CheckOutcome::kNotChecked:
      return "Not checked";
    case CheckOutcome::kReachable:
      return "Reachable";
    case CheckOutcome::kMoved: {
      const std::string host = sites::HostOf(detail);
      return "Moved to " + (host.empty() ? std::string(detail) : host);
    }
    case CheckOutcome::kGone:
      return "Gone" + in_brackets;
    case CheckOutcome::kServerError:
      return "Server error" + in_brackets;
    case CheckOutcome::kUnreachable:
      return "Unreachable" + in_brackets;
  }
  return {};
}

}  // namespace pelterra::campaign
