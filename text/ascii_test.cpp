/*
 * Checks that case folding touches ASCII letters alone, on empty, mixed and multi-byte text.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pelterra::text {
namespace {

TEST(AsciiTest, UpperCasingChangesOnlyAsciiLetters) {
  // The last case passes its length, 3, because a plain literal would end at the NUL and leave
  // only "a".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"contact_name", "CONTACT_NAME"},
      {"Site Name-2[]", "SITE NAME-2[]"},
      {"stra\xC3\x9F"
       "e",
       "STRA\xC3\x9F"
       "E"},                           // UTF-8 bytes pass through
      {"\xC4\xB1tem", "\xC4\xB1TEM"},  // dotless i stays what it is
      {std::string("a\0b", 3), std::string("A\0B", 3)},
  };
  for (const auto& [text, upper] : cases) EXPECT_EQ(UpperCaseAscii(text), upper) << text;
}

TEST(AsciiTest, EqualityIgnoresTheCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(EqualsIgnoringAsciiCase("TextArea", "TEXTAREA"));
  EXPECT_TRUE(EqualsIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualsIgnoringAsciiCase("INPUT", "INPUTS"));
  // These are a small and a capital e acute: A9 and 89 differ, and neither is an ASCII letter.
  EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC3\xA9", "\xC3\x89"));  // not ASCII: no folding
}

}  // namespace
}  // namespace pelterra::text
