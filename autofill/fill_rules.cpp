#include "autofill/fill_rules.h"

namespace pelterra::autofill {

using items::Field;

// "CONT" (the description's rule) also matches every "CONTACT_NAME": the description wins there
// because its rule comes later.
const std::array<FillRule, kFillRuleCount> kFillRules = {{
    MakeFillRule(Field::ContactName, "CONTACT_NAME", "CONTACT NAME", "NAME"),
    MakeFillRule(Field::Title, "TIT", "LINK_NAME", "SITE_NAME", "SITENAME", "LINKNAME"),
    MakeFillRule(Field::Url, "URL", "SITE_LINK"),
    MakeFillRule(Field::Description, "DES", "DSC", "CONT"),
    MakeFillRule(Field::ContactEmail, "MAIL"),
    MakeFillRule(Field::CompanyName, "COMPANY"),
    MakeFillRule(Field::CompanyUrl, "COMPANY_URL"),
    MakeFillRule(Field::Phone, "PHONE"),
    MakeFillRule(Field::Fax, "FAX"),
    MakeFillRule(Field::Address1, "ADDRESS"),
    MakeFillRule(Field::Address2, "ADDRESS2"),
    MakeFillRule(Field::City, "CITY"),
    MakeFillRule(Field::State, "STATE"),
    MakeFillRule(Field::Province, "PROV"),
    MakeFillRule(Field::Country, "COUNTRY"),
    MakeFillRule(Field::ZipCode, "ZIP", "POSTCODE"),
    MakeFillRule(Field::ProgramDetails, "PROGRAM"),
    MakeFillRule(Field::Password, "PASS"),
    MakeFillRule(Field::Keywords, "KEY"),
}};

bool FillRule::Matches(std::string_view upper_name) const {
  for (std::string_view keyword : Keywords()) {
    if (upper_name.find(keyword) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace pelterra::autofill
