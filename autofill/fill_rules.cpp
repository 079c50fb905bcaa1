/*
 * Holds the table that ties keywords in a field's name to slots of the item, and the test of one
 * name against one rule. Order matters: a name with COMPANY_URL also contains URL and COMPANY, so
 * its rule must stay after both to decide the value.
 */
#include "autofill/fill_rules.h"

namespace pelterra::autofill {

using items::Field;

// "CONT" (the description's rule) also matches every "CONTACT_NAME": the description wins there
// because its rule comes later.
const std::array<FillRule, kFillRuleCount> kFillRules = {{
    MakeFillRule(Field::kContactName, "CONTACT_NAME", "CONTACT NAME", "NAME"),
    MakeFillRule(Field::kTitle, "TIT", "LINK_NAME", "SITE_NAME", "SITENAME", "LINKNAME"),
    MakeFillRule(Field::kUrl, "URL", "SITE_LINK"),
    MakeFillRule(Field::kDescription, "DES", "DSC", "CONT"),
    MakeFillRule(Field::kContactEmail, "MAIL"),
    MakeFillRule(Field::kCompanyName, "COMPANY"),
    MakeFillRule(Field::kCompanyUrl, "COMPANY_URL"),
    MakeFillRule(Field::kPhone, "PHONE"),
    MakeFillRule(Field::kFax, "FAX"),
    MakeFillRule(Field::kAddress1, "ADDRESS"),
    MakeFillRule(Field::kAddress2, "ADDRESS2"),
    MakeFillRule(Field::kCity, "CITY"),
    MakeFillRule(Field::kState, "STATE"),
    MakeFillRule(Field::kProvince, "PROV"),
    MakeFillRule(Field::kCountry, "COUNTRY"),
    MakeFillRule(Field::kZipCode, "ZIP", "POSTCODE"),
    MakeFillRule(Field::kProgramDetails, "PROGRAM"),
    MakeFillRule(Field::kPassword, "PASS"),
    MakeFillRule(Field::kKeywords, "KEY"),
}};

bool FillRule::Matches(std::string_view upper_name) const {
  // Goes through the counted keywords only. The unused places are empty, and a search for an empty
  // text succeeds in any name.
  for (std::string_view keyword : Keywords()) {
    if (upper_name.find(keyword) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace pelterra::autofill
