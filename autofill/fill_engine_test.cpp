/*
 * Runs the fill engine over documents held in memory and compares the end values, the recorded
 * writes and the returned outcome. Each slot of the item carries its own text, so an end value
 * tells which rule wrote last, or that nothing was written. The cases go from the choice of rule
 * and the password modes to early ends of the run and large documents.
 */
#include "autofill/fill_engine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/memory_document.h"

namespace pelterra::autofill {
namespace {

using items::Field;
using items::InfoItem;
using test_support::MemoryDocument;
using test_support::MemoryElement;

// Differs from every slot text and from the empty text, so an accepted write can't be mistaken for
// none.
constexpr char kUntouched[] = "as the page had it";

// Every slot holds a text that names it, so a field's end value tells which slot won.
InfoItem NamedSlots() {
  InfoItem item;
  for (items::Field field : items::kFields) {
    item[field] = "slot " + std::to_string(static_cast<int>(field) + 1);
  }
  return item;
}

std::string SlotText(Field field) { return NamedSlots()[field]; }

struct NameCase {
  std::string name;
  std::optional<Field> slot;  // nullopt: the field keeps its value
};

// All cases share one document, with case i at position i. Several names match more than one rule:
// "company_url" is written from the URL, company name and company URL slots in turn and must end
// with the last.
TEST(FillEngineTest, EachFieldEndsWithTheSlotOfTheLastMatchingRule) {
  const std::vector<NameCase> cases = {
      {"company_url", Field::CompanyUrl},
      {"address2", Field::Address2},
      {"site_name", Field::Title},
      {"company_name", Field::CompanyName},
      {"contact_name", Field::Description},
      {"contact name", Field::Description},
      {"email_address", Field::Address1},
      {"program_url", Field::ProgramDetails},
      {"Email", Field::ContactEmail},
      {"EMAIL", Field::ContactEmail},
      {"e_mail", Field::ContactEmail},
      {"contact", Field::Description},
      {"contact_email", Field::ContactEmail},
      {"contact_phone", Field::Phone},
      {"postcode", Field::ZipCode},
      {"zip", Field::ZipCode},
      {"postal_code", std::nullopt},
      {"password", Field::Password},
      {"confirm_password", Field::Password},
      {"keywords", Field::Keywords},
      {"budget", std::nullopt},
      {"", std::nullopt},
      // The remaining keywords, each alone or nearly so.
      {"your_name", Field::ContactName},
      {"Title", Field::Title},
      {"link_name", Field::Title},
      {"sitename", Field::Title},
      {"LinkName", Field::Title},
      {"site_url", Field::Url},
      {"site_link", Field::Url},
      {"description", Field::Description},
      {"dsc", Field::Description},
      {"company", Field::CompanyName},
      {"phone", Field::Phone},
      {"fax", Field::Fax},
      {"address", Field::Address1},
      {"city", Field::City},
      {"state", Field::State},
      {"province", Field::Province},
      {"country", Field::Country},
      {"program", Field::ProgramDetails},
  };
  MemoryDocument document;
  for (const NameCase& c : cases) document.Add(MemoryElement("INPUT", c.name, kUntouched));

  const FillOutcome outcome = FillDocument(&document, NamedSlots());

  EXPECT_EQ(outcome.stop, FillStop::kCompleted);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string expected = cases[i].slot ? SlotText(*cases[i].slot) : kUntouched;
    EXPECT_EQ(document[i].value(), expected) << "name \"" << cases[i].name << "\"";
  }
}

// Where the password may go: the fields that would end with it keep their value, or are the only
// ones written; every other field ends as it always does, and the password never travels to a
// field that a later rule overwrites.
TEST(FillEngineTest, PasswordUseDecidesOnlyTheFieldsThatWouldEndWithThePassword) {
  struct Case {
    std::string name;
    std::string withheld;  // the field's end value when the password is withheld
    std::string only;      // ... when only the password is written
  };
  const std::vector<Case> cases = {
      {"password", kUntouched, SlotText(Field::Password)},
      {"confirm_password", kUntouched, SlotText(Field::Password)},
      {"password_url", kUntouched, SlotText(Field::Password)},  // "URL" comes before "PASS"
      {"passkey", SlotText(Field::Keywords), kUntouched},       // "KEY" comes after "PASS"
      {"email", SlotText(Field::ContactEmail), kUntouched},
      {"notes", kUntouched, kUntouched},
  };
  // Two documents with the same fields, because a run changes the one it gets and each mode must
  // start from untouched values.
  MemoryDocument withheld;
  MemoryDocument only;
  for (const Case& c : cases) {
    withheld.Add(MemoryElement("INPUT", c.name, kUntouched));
    only.Add(MemoryElement("INPUT", c.name, kUntouched));
  }

  const FillOutcome withheld_outcome =
      FillDocument(&withheld, NamedSlots(), PasswordUse::kWithhold);
  const FillOutcome only_outcome = FillDocument(&only, NamedSlots(), PasswordUse::kOnly);

  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(withheld[i].value(), cases[i].withheld) << cases[i].name;
    EXPECT_EQ(only[i].value(), cases[i].only) << cases[i].name;
  }
  // The three names whose last match is the password rule. "notes" matches no rule and isn't
  // counted, nor is "passkey", which still gets its keywords value.
  EXPECT_EQ(withheld_outcome.withheld, 3u);
  EXPECT_EQ(only_outcome.withheld, 0u);
  // "password_url" also matches the URL rule, yet gives one write, so three fields make three
  // writes.
  EXPECT_EQ(only_outcome.writes, 3u);
  // End values can't show this: in "passkey" a password written first would be hidden by the later
  // keywords value.
  for (const auto& [position, value] : withheld.writes()) {
    EXPECT_NE(value, SlotText(Field::Password)) << "position " << position;
  }
}

// Checks the order of writes, which end values hide. Each expected pair is an element's position
// and the value written; "company_url" gives three writes and "contact_name" two, and those to
// element 0 all come before those to element 1.
TEST(FillEngineTest, EveryMatchingRuleWritesInTableOrderWithNoEarlyExit) {
  MemoryDocument document;
  document.Add(MemoryElement("INPUT", "company_url"));
  document.Add(MemoryElement("TEXTAREA", "contact_name"));

  FillDocument(&document, NamedSlots());

  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {0, SlotText(Field::Url)},         {0, SlotText(Field::CompanyName)},
      {0, SlotText(Field::CompanyUrl)},  {1, SlotText(Field::ContactName)},
      {1, SlotText(Field::Description)},
  };
  EXPECT_EQ(document.writes(), expected);
}

// An empty slot is written like any other, so a match erases what was typed; "notes" matches no
// rule and keeps its text.
TEST(FillEngineTest, EmptySlotsClearTheMatchingFields) {
  MemoryDocument document;
  document.Add(MemoryElement("INPUT", "email", "typed by the user"));
  document.Add(MemoryElement("INPUT", "notes", "typed by the user"));

  FillDocument(&document, InfoItem{});

  EXPECT_EQ(document[0].value(), "");
  EXPECT_EQ(document[1].value(), "typed by the user");
}

// The name "country" matches a rule in every case, so the tag alone decides. "INPUTS" and "TEXT"
// show that the whole tag is compared, not a prefix.
TEST(FillEngineTest, OnlyInputAndTextareaOfAnyLetterCaseAreCandidates) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"INPUT", true},    {"input", true},    {"Input", true},   {"TEXTAREA", true},
      {"textarea", true}, {"TextArea", true}, {"SELECT", false}, {"select", false},
      {"OPTION", false},  {"BUTTON", false},  {"DIV", false},    {"FORM", false},
      {"INPUTS", false},  {"TEXT", false},    {"", false},       {"IFRAME", false},
  };
  MemoryDocument document;
  for (const auto& [tag, candidate] : cases)
    document.Add(MemoryElement(tag, "country", kUntouched));

  FillDocument(&document, NamedSlots());

  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(document[i].value(), cases[i].second ? SlotText(Field::Country) : kUntouched)
        << "tag \"" << cases[i].first << "\"";
  }
}

// The refused write isn't counted: the title gives one write, then the run ends at position 1 and
// never reaches the two fields after it.
TEST(FillEngineTest, ARefusedWriteEndsTheRunAndKeepsEarlierWrites) {
  MemoryDocument document;
  document.Add(MemoryElement("INPUT", "title", kUntouched));
  document.Add(MemoryElement("INPUT", "url", kUntouched)).refuses_write = true;
  document.Add(MemoryElement("INPUT", "email", kUntouched));
  document.Add(MemoryElement("TEXTAREA", "description", kUntouched));

  const FillOutcome outcome = FillDocument(&document, NamedSlots());

  EXPECT_EQ(outcome, (FillOutcome{FillStop::kWriteRefused, 1, 1}));
  EXPECT_EQ(document[0].value(), SlotText(Field::Title));
  EXPECT_EQ(document[1].value(), kUntouched);
  EXPECT_EQ(document[2].value(), kUntouched);
  EXPECT_EQ(document[3].value(), kUntouched);
}

TEST(FillEngineTest, ARefusalBetweenTwoRulesOfOneFieldKeepsTheFirstRulesValue) {
  // A file input takes the empty text but refuses any other value.
  InfoItem item = NamedSlots();
  // The URL rule comes first for "company_url", so its empty text is accepted and counted; the
  // company name that follows is refused. That gives position 0 with one write, and the field
  // stays empty.
  item[Field::Url] = "";
  MemoryDocument document;
  document.Add(MemoryElement("INPUT", "company_url", kUntouched)).refuses_non_empty = true;
  document.Add(MemoryElement("INPUT", "email", kUntouched));

  const FillOutcome outcome = FillDocument(&document, item);

  EXPECT_EQ(outcome, (FillOutcome{FillStop::kWriteRefused, 0, 1}));
  EXPECT_EQ(document[0].value(), "");
  EXPECT_EQ(document[1].value(), kUntouched);
}

// Puts the failure at position 1 of three elements, so the one write before it must stand and the
// field after it must stay untouched, whichever of the three reads fails.
TEST(FillEngineTest, AnUnreadableElementEndsTheRunThere) {
  struct Case {
    const char* what;
    void (*break_it)(MemoryDocument&);
    FillStop stop;
  };
  const std::vector<Case> cases = {
      {"unreachable", [](MemoryDocument& d) { d.unreachable_position = 1; },
       FillStop::kElementUnreachable},
      {"tag name", [](MemoryDocument& d) { d[1].tag_name_unreadable = true; },
       FillStop::kTagNameUnreadable},
      {"name", [](MemoryDocument& d) { d[1].name_unreadable = true; }, FillStop::kNameUnreadable},
  };
  for (const Case& c : cases) {
    MemoryDocument document;
    document.Add(MemoryElement("INPUT", "title", kUntouched));
    document.Add(MemoryElement("INPUT", "url", kUntouched));
    document.Add(MemoryElement("INPUT", "email", kUntouched));
    // Has to follow the additions, since two of the cases index element 1.
    c.break_it(document);

    const FillOutcome outcome = FillDocument(&document, NamedSlots());

    EXPECT_EQ(outcome, (FillOutcome{c.stop, 1, 1})) << c.what;
    EXPECT_EQ(document[0].value(), SlotText(Field::Title)) << c.what;
    EXPECT_EQ(document[2].value(), kUntouched) << c.what;
  }
}

TEST(FillEngineTest, NoDocumentOrNoElementCollectionChangesNothing) {
  EXPECT_EQ(FillDocument(nullptr, NamedSlots()).stop, FillStop::kNoDocument);

  MemoryDocument document;
  // Its name would match, so an unchanged value shows that the missing collection ended the run
  // before a write.
  document.Add(MemoryElement("INPUT", "email", kUntouched));
  document.has_element_collection = false;
  const FillOutcome outcome = FillDocument(&document, NamedSlots());
  EXPECT_EQ(outcome.stop, FillStop::kNoElementCollection);
  EXPECT_EQ(outcome.writes, 0u);
  EXPECT_EQ(document[0].value(), kUntouched);
}

TEST(FillEngineTest, PagesOfAnySizeAreFilledToTheLastElement) {
  // The sizes go past the 16-bit limits, 32,767 signed and 65,535 unsigned, which a narrower
  // position counter couldn't pass.
  for (std::size_t size : {1u, 32'767u, 32'768u, 32'769u, 40'000u, 65'537u}) {
    MemoryDocument document;
    // Fills all but the last two places. Adding 2 to i, not subtracting it from size, keeps size 1
    // from wrapping round to a huge count. Size 40,000 gives 39,998 DIVs, then the INPUT at 39,998
    // and the TEXTAREA at 39,999.
    for (std::size_t i = 0; i + 2 < size; ++i) document.Add(MemoryElement("DIV", ""));
    if (size >= 2) document.Add(MemoryElement("INPUT", "title", kUntouched));
    document.Add(MemoryElement("TEXTAREA", "keywords", kUntouched));

    const FillOutcome outcome = FillDocument(&document, NamedSlots());

    // A completed run reports the element count as its position. There are two writes, title and
    // keywords, except at size 1, where the TEXTAREA stands alone.
    EXPECT_EQ(outcome, (FillOutcome{FillStop::kCompleted, size, size >= 2 ? 2u : 1u})) << size;
    EXPECT_EQ(document[size - 1].value(), SlotText(Field::Keywords)) << size;
  }
}

}  // namespace
}  // namespace pelterra::autofill
