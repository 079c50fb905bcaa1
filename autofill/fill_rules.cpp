#include "autofill/fill_rules.h"

namespace pelterra::autofill {

using items::Field;

// "CONT" (the description's rule) also matches every "CONTACT_NAME": the description wins there
// because its rule comes later.
const std::array<FillRule, kFillRuleCount> FillRules = {{
    {{"CONTACT_NAME", "CONTACT NAME", "NAME"}, 3, Field::ContactName},
    {{"TIT", "LINK_NAME", "SITE_NAME", "SITENAME", "LINKNAME"}, 5, Field::Title},
    {{"URL", "SITE_LINK"}, 2, Field::Url},
    {{"DES", "DSC", "CONT"}, 3, Field::Description},
    {{"MAIL"}, 1, Field::ContactEmail},
    {{"COMPANY"}, 1, Field::CompanyName},
    {{"COMPANY_URL"}, 1, Field::CompanyUrl},
    {{"PHONE"}, 1, Field::Phone},
    {{"FAX"}, 1, Field::Fax},
    {{"ADDRESS"}, 1, Field::Address1},
    {{"ADDRESS2"}, 1, Field::Address2},
    {{"CITY"}, 1, Field::City},
    {{"STATE"}, 1, Field::State},
    {{"PROV"}, 1, Field::Province},
    {{"COUNTRY"}, 1, Field::Country},
    {{"ZIP", "POSTCODE"}, 2, Field::ZipCode},
    {{"PROGRAM"}, 1, Field::ProgramDetails},
    {{"PASS"}, 1, Field::Password},
    {{"KEY"}, 1, Field::Keywords},
}};

bool FillRule::Matches(std::string_view upper_name) const {
  for (std::string_view keyword : Keywords()) {
    if (upper_name.find(keyword) != std::string_view::npos) return true;
  }
  return false;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace pelterra::autofill
