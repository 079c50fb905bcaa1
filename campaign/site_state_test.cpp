/*
 * Checks on plain values how AfterEvent weighs an event against the current state, how outcomes
 * read in English, and which stored numbers are refused.
 */
#include "campaign/site_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelterra::campaign {
namespace {

using S = SiteState;

// The user's work moves a site on, never back; a submission counts over a skip.
TEST(SiteStateTest, WorkNeverTakesASiteBack) {
  struct Case {
    S current, event, after;
  };
  // AfterEvent compares ranks, not stored numbers: kFailed is stored as 5 but ranks 1, below
  // kOpened at 2, so a failed site that opens becomes opened, and an opened one that fails stays
  // opened.
  const std::vector<Case> cases = {
      {S::kNotVisited, S::kOpened, S::kOpened},    {S::kNotVisited, S::kFailed, S::kFailed},
      {S::kFailed, S::kOpened, S::kOpened},        {S::kOpened, S::kFailed, S::kOpened},
      {S::kOpened, S::kFilled, S::kFilled},        {S::kFilled, S::kOpened, S::kFilled},
      {S::kFilled, S::kSubmitted, S::kSubmitted},  {S::kSubmitted, S::kOpened, S::kSubmitted},
      {S::kSubmitted, S::kFilled, S::kSubmitted},  {S::kSubmitted, S::kFailed, S::kSubmitted},
      {S::kSkipped, S::kFilled, S::kSkipped},      {S::kSkipped, S::kSubmitted, S::kSubmitted},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AfterEvent(c.current, c.event), c.after)
        << StateName(c.current) << " + " << StateName(c.event);
  }
}

TEST(SiteStateTest, OutcomesInTheUsersWords) {
  EXPECT_EQ(OutcomeText(CheckOutcome::kGone, "404"), "Gone (404)");
  EXPECT_EQ(OutcomeText(CheckOutcome::kUnreachable, ""), "Unreachable");
  // Only the host of the new address is shown.
  EXPECT_EQ(OutcomeText(CheckOutcome::kMoved, "https://other.example/new"), "Moved to other.example");
  EXPECT_EQ(OutcomeText(CheckOutcome::kServerError, "503"), "Server error (503)");
  // The last state, kFailed, is 5, so 6 is the first number refused.
  EXPECT_EQ(StateFromNumber(6), std::nullopt);
  EXPECT_EQ(OutcomeFromNumber(-1), std::nullopt);
}

}  // namespace
}  // namespace pelterra::campaign
