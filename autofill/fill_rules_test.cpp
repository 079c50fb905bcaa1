/*
 * Pins down the rule table and the matching of names against it. Since the planner lets the last
 * match win, the order of the rules is tested as strictly as their keywords.
 */
#include "autofill/fill_rules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"

namespace pelterra::autofill {
namespace {

// Matching is case-sensitive and names arrive upper-cased, so a keyword with a lower-case letter
// could never match.
TEST(FillRulesTest, KeywordsAreUpperCaseSoThatUpperCasedNamesCanMatchThem) {
  for (const FillRule& rule : kFillRules) {
    ASSERT_FALSE(rule.Keywords().empty());
    for (std::string_view keyword : rule.Keywords()) {
      // An empty keyword would match every name.
      EXPECT_FALSE(keyword.empty());
      EXPECT_EQ(text::UpperCaseAscii(keyword), keyword);
    }
  }
}

TEST(FillRulesTest, MatchIsASubstringSearchAnywhereInTheName) {
  // Picked by position: index 4 is the rule with the keyword MAIL, so reordering the table changes
  // what this test reads.
  const FillRule& mail = kFillRules[4];
  EXPECT_TRUE(mail.Matches("MAIL"));
  EXPECT_TRUE(mail.Matches("E_MAIL_ADDRESS"));
  EXPECT_TRUE(mail.Matches("XMAIL"));
  EXPECT_FALSE(mail.Matches("MAI"));
  EXPECT_FALSE(mail.Matches("mail"));  // names are upper-cased before they are matched
  EXPECT_FALSE(mail.Matches(""));
}

// A copy of the table written out by hand, so a change to a rule must be made here too.
TEST(FillRulesTest, TableHoldsExactlyTheDesignedKeywordsInOrder) {
  using items::Field;
  const std::vector<std::pair<std::vector<std::string_view>, Field>> designed = {
      {{"CONTACT_NAME", "CONTACT NAME", "NAME"}, Field::kContactName},
      {{"TIT", "LINK_NAME", "SITE_NAME", "SITENAME", "LINKNAME"}, Field::kTitle},
      {{"URL", "SITE_LINK"}, Field::kUrl},
      {{"DES", "DSC", "CONT"}, Field::kDescription},
      {{"MAIL"}, Field::kContactEmail},
      {{"COMPANY"}, Field::kCompanyName},
      {{"COMPANY_URL"}, Field::kCompanyUrl},
      {{"PHONE"}, Field::kPhone},
      {{"FAX"}, Field::kFax},
      {{"ADDRESS"}, Field::kAddress1},
      {{"ADDRESS2"}, Field::kAddress2},
      {{"CITY"}, Field::kCity},
      {{"STATE"}, Field::kState},
      {{"PROV"}, Field::kProvince},
      {{"COUNTRY"}, Field::kCountry},
      {{"ZIP", "POSTCODE"}, Field::kZipCode},
      {{"PROGRAM"}, Field::kProgramDetails},
      {{"PASS"}, Field::kPassword},
      {{"KEY"}, Field::kKeywords},
  };
  // Stops the test on a difference in size, because the loop indexes both lists together.
  ASSERT_EQ(kFillRules.size(), designed.size());
  for (std::size_t i = 0; i < designed.size(); ++i) {
    const auto keywords = kFillRules[i].Keywords();
    // A span has no comparison of its own, so the keywords are copied into a vector.
    EXPECT_EQ(std::vector<std::string_view>(keywords.begin(), keywords.end()), designed[i].first)
        << "rule " << i + 1;
    EXPECT_EQ(kFillRules[i].slot, designed[i].second) << "rule " << i + 1;
  }
}

TEST(FillRulesTest, EveryKeywordOfARuleIsCounted) {
  constexpr FillRule rule = MakeFillRule(items::Field::kTitle, "A", "B", "C", "D", "E");
  static_assert(rule.keyword_count == 5);
  // Only the fifth keyword, "E", occurs in "XEX", so a count that is too low would fail here.
  EXPECT_TRUE(rule.Matches("XEX"));
}

}  // namespace
}  // namespace pelterra::autofill
