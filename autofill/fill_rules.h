// The fixed table that says which field of the active item goes into which page field.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "items/info_item.h"

namespace pelterra::autofill {

// Written with MakeFillRule, which counts the keywords, so that a keyword added to a rule can
// never be left out of its count.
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

template <typename... Keywords>
constexpr FillRule MakeFillRule(items::Field slot, Keywords... keywords) {
  static_assert(sizeof...(keywords) >= 1 && sizeof...(keywords) <= FillRule::kMaxKeywords);
  return FillRule{{std::string_view(keywords)...}, sizeof...(keywords), slot};
}

inline constexpr std::size_t kFillRuleCount = 19;

// The rules in the order they are tried. Every matching rule writes in turn, so where several
// match, the last one decides the value.
extern const std::array<FillRule, kFillRuleCount> kFillRules;

}  // namespace pelterra::autofill
