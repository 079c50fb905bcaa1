/*
 * Checks the fill's decisions on plain lists of elements, without a page. Most tests build
 * elements, run PlanFill and reduce its writes with FinalSlots to the slot each field ends with.
 * That view hides writes that are replaced later, so the tests on the password and on rule order
 * also look at the list of writes itself.
 */
#include "autofill/fill_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelterra::autofill {
namespace {

using items::Field;

// The slot that each of `count` elements ends with after `plan`: the one written last, or none.
std::vector<std::optional<Field>> FinalSlots(const FillPlan& plan, std::size_t count) {
  // Every slot starts as nullopt, which stays for an element that no write names.
  std::vector<std::optional<Field>> slots(count);
  // Writes are replayed in order, so a later one replaces an earlier one for the same element.
  for (const FillWrite& write : plan.writes) slots[write.element] = write.slot;
  return slots;
}

// Elements of one tag, named `names`.
std::vector<PageElement> Elements(const char* tag, const std::vector<std::string>& names) {
  std::vector<PageElement> elements;
  // PageElement holds views, so `names` must outlive the returned elements.
  for (const std::string& name : names) elements.push_back({tag, name});
  return elements;
}

struct NameCase {
  std::string name;
  std::optional<Field> slot;  // nullopt: the field keeps its value
};

// Many names match several rules, and the table's order settles them: "email_address" matches MAIL
// and then ADDRESS, so it ends with the address, while "address2" matches ADDRESS and then
// ADDRESS2. "postal_code" contains neither ZIP nor POSTCODE and is left alone.
TEST(FillPlanTest, EachFieldEndsWithTheSlotOfTheLastMatchingRule) {
  const std::vector<NameCase> cases = {
      {"company_url", Field::kCompanyUrl},
      {"address2", Field::kAddress2},
      {"site_name", Field::kTitle},
      {"company_name", Field::kCompanyName},
      {"contact_name", Field::kDescription},
      {"contact name", Field::kDescription},
      {"email_address", Field::kAddress1},
      {"program_url", Field::kProgramDetails},
      {"Email", Field::kContactEmail},
      {"EMAIL", Field::kContactEmail},
      {"e_mail", Field::kContactEmail},
      {"contact", Field::kDescription},
      {"contact_email", Field::kContactEmail},
      {"contact_phone", Field::kPhone},
      {"postcode", Field::kZipCode},
      {"zip", Field::kZipCode},
      {"postal_code", std::nullopt},
      {"password", Field::kPassword},
      {"confirm_password", Field::kPassword},
      {"keywords", Field::kKeywords},
      {"budget", std::nullopt},
      {"", std::nullopt},
      // The remaining keywords, each alone or nearly so.
      {"your_name", Field::kContactName},
      {"Title", Field::kTitle},
      {"link_name", Field::kTitle},
      {"sitename", Field::kTitle},
      {"LinkName", Field::kTitle},
      {"site_url", Field::kUrl},
      {"site_link", Field::kUrl},
      {"description", Field::kDescription},
      {"dsc", Field::kDescription},
      {"company", Field::kCompanyName},
      {"phone", Field::kPhone},
      {"fax", Field::kFax},
      {"address", Field::kAddress1},
      {"city", Field::kCity},
      {"state", Field::kState},
      {"province", Field::kProvince},
      {"country", Field::kCountry},
      {"program", Field::kProgramDetails},
  };
  std::vector<std::string> names;
  for (const NameCase& c : cases) names.push_back(c.name);
  const std::vector<PageElement> elements = Elements("INPUT", names);

  const auto slots = FinalSlots(PlanFill(elements, PasswordUse::kWrite), elements.size());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The name is printed because one loop runs all the cases.
    EXPECT_EQ(slots[i], cases[i].slot) << "name \"" << cases[i].name << "\"";
  }
}

// Where the password may go: the fields that would end with it keep their value, or are the only
// ones written; every other field ends as it always does, and the password never travels to a
// field that a later rule overwrites.
TEST(FillPlanTest, PasswordUseDecidesOnlyTheFieldsThatWouldEndWithThePassword) {
  // One name with its expected end under each of the two restricted uses. Nullopt means that the
  // field keeps its value.
  struct Case {
    std::string name;
    std::optional<Field> withheld;  // the field's end slot when the password is withheld
    std::optional<Field> only;      // ... when only the password is written
  };
  const std::vector<Case> cases = {
      {"password", std::nullopt, Field::kPassword},
      {"confirm_password", std::nullopt, Field::kPassword},
      {"password_url", std::nullopt, Field::kPassword},  // "URL" comes before "PASS"
      {"passkey", Field::kKeywords, std::nullopt},       // "KEY" comes after "PASS"
      {"email", Field::kContactEmail, std::nullopt},
      {"notes", std::nullopt, std::nullopt},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.name);
  const std::vector<PageElement> elements = Elements("INPUT", names);

  const FillPlan withheld = PlanFill(elements, PasswordUse::kWithhold);
  const FillPlan only = PlanFill(elements, PasswordUse::kOnly);

  const auto withheld_slots = FinalSlots(withheld, elements.size());
  const auto only_slots = FinalSlots(only, elements.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(withheld_slots[i], cases[i].withheld) << cases[i].name;
    EXPECT_EQ(only_slots[i], cases[i].only) << cases[i].name;
  }
  // The two plain password names and "password_url". "passkey" is not counted, since its last
  // match is KEY and it is still written.
  EXPECT_EQ(withheld.withheld, 3u);
  EXPECT_EQ(only.withheld, 0u);
  // One write for each field that ends with the password: the URL write of "password_url" is left
  // out as well.
  EXPECT_EQ(only.writes.size(), 3u);
  for (const FillWrite& write : withheld.writes) {
    // Looks at every write and not only the last, because a password written into "passkey" and
    // then replaced by the keywords would not show in the final slots.
    EXPECT_NE(write.slot, Field::kPassword) << "element " << write.element;
  }
}

// "company_url" matches URL, COMPANY and COMPANY_URL, which gives three writes in that order.
// "contact_name" contains two keywords of the first rule, CONTACT_NAME and NAME, yet that rule
// writes once, and CONT adds the second write.
TEST(FillPlanTest, EveryMatchingRuleWritesInTableOrderWithNoEarlyExit) {
  const std::vector<PageElement> elements = {{"INPUT", "company_url"}, {"TEXTAREA", "contact_name"}};
  const std::vector<FillWrite> expected = {
      {0, Field::kUrl},         {0, Field::kCompanyName}, {0, Field::kCompanyUrl},
      {1, Field::kContactName}, {1, Field::kDescription},
  };
  EXPECT_EQ(PlanFill(elements, PasswordUse::kWrite).writes, expected);
}

// "INPUTS" and "TEXT" show that the whole tag name is compared, not a part of it.
TEST(FillPlanTest, OnlyInputAndTextareaOfAnyLetterCaseAreCandidates) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"INPUT", true},    {"input", true},    {"Input", true},   {"TEXTAREA", true},
      {"textarea", true}, {"TextArea", true}, {"SELECT", false}, {"select", false},
      {"OPTION", false},  {"BUTTON", false},  {"DIV", false},    {"FORM", false},
      {"INPUTS", false},  {"TEXT", false},    {"", false},       {"IFRAME", false},
  };
  std::vector<PageElement> elements;
  // The loop binds by reference, so the tag's view points into `cases`, which outlives the
  // elements. "country" matches exactly one rule, so the tag alone decides the result.
  for (const auto& [tag, candidate] : cases) elements.push_back({tag, "country"});

  const auto slots = FinalSlots(PlanFill(elements, PasswordUse::kWrite), elements.size());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(slots[i], cases[i].second ? std::optional(Field::kCountry) : std::nullopt)
        << "tag \"" << cases[i].first << "\"";
  }
}

// The sizes lie around 32,768 and just above 65,536, where an index kept in 16 bits would go
// negative or wrap.
TEST(FillPlanTest, PagesOfAnySizeArePlannedToTheLastElement) {
  for (std::size_t size : {1u, 32'767u, 32'768u, 32'769u, 40'000u, 65'537u}) {
    std::vector<PageElement> elements(size, PageElement{"DIV", ""});
    // With a single element, size - 2 would wrap around to a huge index.
    if (size >= 2) elements[size - 2] = {"INPUT", "title"};
    elements[size - 1] = {"TEXTAREA", "keywords"};

    const FillPlan plan = PlanFill(elements, PasswordUse::kWrite);

    // "title" and "keywords" match one rule each, so every named element adds exactly one write.
    ASSERT_EQ(plan.writes.size(), size >= 2 ? 2u : 1u) << size;
    // The last write must carry the last element's index in full, such as 65,536 for 65,537
    // elements.
    EXPECT_EQ(plan.writes.back(), (FillWrite{size - 1, Field::kKeywords})) << size;
  }
}

}  // namespace
}  // namespace pelterra::autofill
