#include "autofill/fill_rules.h"

#include <gtest/gtest.h>

namespace pelterra::autofill {
namespace {

TEST(FillRulesTest, KeywordsAreUpperCaseSoThatUpperCasedNamesCanMatchThem) {
  for (const FillRule& rule : FillRules) {
    ASSERT_FALSE(rule.Keywords().empty());
    for (std::string_view keyword : rule.Keywords()) {
      EXPECT_FALSE(keyword.empty());
      EXPECT_EQ(UpperCaseAscii(keyword), keyword);
    }
  }
}

TEST(FillRulesTest, MatchIsASubstringSearchAnywhereInTheName) {
  const FillRule& mail = FillRules[4];
  EXPECT_TRUE(mail.Matches("MAIL"));
  EXPECT_TRUE(mail.Matches("E_MAIL_ADDRESS"));
  EXPECT_TRUE(mail.Matches("XMAIL"));
  EXPECT_FALSE(mail.Matches("MAI"));
  EXPECT_FALSE(mail.Matches("mail"));  // names are upper-cased before they are matched
  EXPECT_FALSE(mail.Matches(""));
}

TEST(FillRulesTest, UpperCasingChangesOnlyAsciiLetters) {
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

}  // namespace
}  // namespace pelterra::autofill
