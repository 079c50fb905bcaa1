// The fixed table that says which field of the active item goes into which page field.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "items/info_item.h"

namespace pelterra::autofill {

struct FillRule {
  static constexpr std::size_t kMaxKeywords = 5;

  std::array<std::string_view, kMaxKeywords> keyword_slots;  // upper-case; the unused ones empty
  std::size_t keyword_count;
  items::Field slot;

  std::span<const std::string_view> Keywords() const {
    return {keyword_slots.data(), keyword_count};
  }
  // True when any keyword occurs in `upper_name`, which must already be upper case.
  bool Matches(std::string_view upper_name) const;
};

inline constexpr std::size_t kFillRuleCount = 19;

// The rules in the order they are tried. Every matching rule writes in turn, so where several
// match, the last one decides the value.
extern const std::array<FillRule, kFillRuleCount> FillRules;

// ASCII letters to upper case; every other byte (UTF-8 included) unchanged. The keywords are
// ASCII, so this is all a match needs, and it does not depend on the locale.
std::string UpperCaseAscii(std::string_view text);

}  // namespace pelterra::autofill
