#include "autofill/fill_rules.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"

namespace pelterra::autofill {
namespace {

TEST(FillRulesTest, KeywordsAreUpperCaseSoThatUpperCasedNamesCanMatchThem) {
  for (const FillRule& rule : kFillRules) {
    ASSERT_FALSE(rule.Keywords().empty());
    for (std::string_view keyword : rule.Keywords()) {
      EXPECT_FALSE(keyword.empty());
      EXPECT_EQ(text::UpperCaseAscii(keyword), keyword);
    }
  }
}

TEST(FillRulesTest, MatchIsASubstringSearchAnywhereInTheName) {
  const FillRule& mail = kFillRules[4];
  EXPECT_TRUE(mail.Matches("MAIL"));
  EXPECT_TRUE(mail.Matches("E_MAIL_ADDRESS"));
  EXPECT_TRUE(mail.Matches("XMAIL"));
  EXPECT_FALSE(mail.Matches("MAI"));
  EXPECT_FALSE(mail.Matches("mail"));  // names are upper-cased before they are matched
  EXPECT_FALSE(mail.Matches(""));
}

TEST(FillRulesTest, TableHoldsExactlyTheDesignedKeywordsInOrder) {
  using items::Field;
  const std::vector<std::pair<std::vector<std::string_view>, Field>> designed = {
      {{"CONTACT_NAME", "CONTACT NAME", "NAME"}, Field::ContactName},
      {{"TIT", "LINK_NAME", "SITE_NAME", "SITENAME", "LINKNAME"}, Field::Title},
      {{"URL", "SITE_LINK"}, Field::Url},
      {{"DES", "DSC", "CONT"}, Field::Description},
      {{"MAIL"}, Field::ContactEmail},
      {{"COMPANY"}, Field::CompanyName},
      {{"COMPANY_URL"}, Field::CompanyUrl},
      {{"PHONE"}, Field::Phone},
      {{"FAX"}, Field::Fax},
      {{"ADDRESS"}, Field::Address1},
      {{"ADDRESS2"}, Field::Address2},
      {{"CITY"}, Field::City},
      {{"STATE"}, Field::State},
      {{"PROV"}, Field::Province},
      {{"COUNTRY"}, Field::Country},
      {{"ZIP", "POSTCODE"}, Field::ZipCode},
      {{"PROGRAM"}, Field::ProgramDetails},
      {{"PASS"}, Field::Password},
      {{"KEY"}, Field::Keywords},
  };
  ASSERT_EQ(kFillRules.size(), designed.size());
  for (std::size_t i = 0; i < designed.size(); ++i) {
    const auto keywords = kFillRules[i].Keywords();
    EXPECT_EQ(std::vector<std::string_view>(keywords.begin(), keywords.end()), designed[i].first)
        << "rule " << i + 1;
    EXPECT_EQ(kFillRules[i].slot, designed[i].second) << "rule " << i + 1;
  }
}

TEST(FillRulesTest, EveryKeywordOfARuleIsCounted) {
  constexpr FillRule rule = MakeFillRule(items::Field::Title, "A", "B", "C", "D", "E");
  static_assert(rule.keyword_count == 5);
  EXPECT_TRUE(rule.Matches("XEX"));
}

}  // namespace
}  // namespace pelterra::autofill
