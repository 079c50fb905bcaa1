/*
 * Walks the document once, front to back, and handles each field in two passes over the rule
 * table. The first pass only notes which rules match the upper-cased name; the second writes, so
 * the password decision is made before the field is touched. Returning at the first failure leaves
 * the outcome with the counts reached so far.
 */
#include "autofill/fill_engine.h"

#include <array>
#include <string>
#include <string_view>

#include "autofill/fill_rules.h"
#include "text/ascii.h"

namespace pelterra::autofill {
namespace {

bool IsCandidate(std::string_view tag_name) {
  return text::EqualsIgnoringAsciiCase(tag_name, "INPUT") ||
         text::EqualsIgnoringAsciiCase(tag_name, "TEXTAREA");
}

}  // namespace

FillOutcome FillDocument(Document* document, const items::InfoItem& active_item,
                         PasswordUse password) {
  FillOutcome outcome;
  if (document == nullptr) {
    outcome.stop = FillStop::kNoDocument;
    return outcome;
  }
  const std::optional<std::size_t> count = document->ElementCount();
  if (!count) {
    outcome.stop = FillStop::kNoElementCollection;
    return outcome;
  }
  for (std::size_t i = 0; i < *count; ++i) {
    // Set before the element is touched, so every early return in the loop reports where it
    // happened.
    outcome.position = i;
    Element* element = document->ElementAt(i);
    if (element == nullptr) {
      outcome.stop = FillStop::kElementUnreachable;
      return outcome;
    }
    const std::optional<std::string_view> tag_name = element->TagName();
    if (!tag_name) {
      outcome.stop = FillStop::kTagNameUnreadable;
      return outcome;
    }
    if (!IsCandidate(*tag_name)) continue;
    const std::optional<std::string_view> name = element->Name();
    if (!name) {
      outcome.stop = FillStop::kNameUnreadable;
      return outcome;
    }
    const std::string upper_name = text::UpperCaseAscii(*name);
    std::array<bool, kFillRuleCount> matches{};
    const FillRule* last_match = nullptr;
    for (std::size_t r = 0; r < kFillRuleCount; ++r) {
      matches[r] = kFillRules[r].Matches(upper_name);
      if (matches[r]) last_match = &kFillRules[r];
    }
    if (last_match == nullptr) continue;
    const bool asks_for_password = last_match->slot == items::Field::Password;
    if (password == PasswordUse::kWithhold && asks_for_password) {
      ++outcome.withheld;
      continue;
    }
    if (password == PasswordUse::kOnly && !asks_for_password) continue;
    for (std::size_t r = 0; r < kFillRuleCount; ++r) {
      const FillRule& rule = kFillRules[r];
      if (!matches[r]) continue;
      // Reached when a later rule decides the field: "passkey" matches the password rule, then the
      // keywords rule, and only the latter's value is written.
      if (password == PasswordUse::kWithhold && rule.slot == items::Field::Password) continue;
      // Leaves a single write per field: "password_url" skips its URL match and gets just the
      // password.
      if (password == PasswordUse::kOnly && &rule != last_match) continue;
      if (!element->WriteValue(active_item[rule.slot])) {
        outcome.stop = FillStop::kWriteRefused;
        return outcome;
      }
      ++outcome.writes;
    }
  }
  // One past the last element, so 0 for an empty document.
  outcome.position = *count;
  return outcome;
}

}  // namespace pelterra::autofill
