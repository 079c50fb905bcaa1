/*
 * Turns the elements of a page into an ordered list of writes. For each candidate, a first pass
 * over the rules finds every match and the last one, which decides what the field would end with.
 * The password rule is applied to that result, and a second pass emits the writes.
 */
#include "autofill/fill_plan.h"

#include <array>

#include "autofill/fill_rules.h"
#include "text/ascii.h"

namespace pelterra::autofill {
namespace {

bool IsCandidate(std::string_view tag_name) {
  return text::EqualsIgnoringAsciiCase(tag_name, "INPUT") ||
         text::EqualsIgnoringAsciiCase(tag_name, "TEXTAREA");
}

}  // namespace

FillPlan PlanFill(const std::vector<PageElement>& elements, PasswordUse password) {
  FillPlan plan;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!IsCandidate(elements[i].tag)) continue;
    const std::string upper_name = text::UpperCaseAscii(elements[i].name);
    std::array<bool, kFillRuleCount> matches{};
    // Must be known before any write is planned, because it can rule out the whole field.
    const FillRule* last_match = nullptr;
    for (std::size_t r = 0; r < kFillRuleCount; ++r) {
      matches[r] = kFillRules[r].Matches(upper_name);
      if (matches[r]) last_match = &kFillRules[r];
    }
    if (last_match == nullptr) continue;
    const bool asks_for_password = last_match->slot == items::Field::kPassword;
    if (password == PasswordUse::kWithhold && asks_for_password) {
      ++plan.withheld;
      continue;
    }
    if (password == PasswordUse::kOnly && !asks_for_password) continue;
    for (std::size_t r = 0; r < kFillRuleCount; ++r) {
      const FillRule& rule = kFillRules[r];
      if (!matches[r]) continue;
      // Drops a password write that a later rule would replace, as with "passkey".
      if (password == PasswordUse::kWithhold && rule.slot == items::Field::kPassword) continue;
      if (password == PasswordUse::kOnly && &rule != last_match) continue;
      plan.writes.push_back({i, rule.slot});
    }
  }
  return plan;
}

}  // namespace pelterra::autofill
