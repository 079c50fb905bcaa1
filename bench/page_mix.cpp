/*
 * Builds repeatable sample pages of a chosen size, as a list of elements or as HTML, and an item
 * with values to fill into them. PageMix derives each element from its position alone, so equal
 * counts give equal pages. PageMixHtml writes that same list out as markup.
 */
#include "bench/page_mix.h"

#include <array>
#include <string_view>

namespace pelterra::bench {
namespace {

// Field names as they appear on affiliate-directory and listing submission forms; about half
// match a fill rule.
constexpr std::array<std::string_view, 32> kFieldNames = {
    "site_name",
    "site_url",
    "description",
    "email",
    "contact_name",
    "company_name",
    "company_url",
    "phone",
    "fax",
    "address",
    "address2",
    "city",
    "state",
    "zip",
    "program_details",
    "password",
    "confirm_password",
    "keywords",
    "captcha_code",
    "agree",
    "q",
    "commission_rate",
    "cookie_days",
    "payout_min",
    "network",
    "category_id",
    "s",
    "token",
    "referrer",
    "submit",
    "",
    "login",
};

// One row of a form: ten elements, the fourth a field. Mostly the other tags carry no name.
constexpr std::array<std::string_view, 10> kRowTags = {"DIV",    "LABEL",  "SPAN",   "",    "A",
                                                       "SELECT", "OPTION", "OPTION", "IMG", "BR"};
constexpr std::array<std::string_view, 4> kSelectNames = {"country", "category", "payout_method",
                                                          "currency"};

}  // namespace

items::InfoItem SampleItem() {
  items::InfoItem item;
  // The number in the text tells the values apart: enum value 0 gives "value of field 1 as the
  // user typed it".
  for (items::Field field : items::kFields) {
    item[field] =
        "value of field " + std::to_string(static_cast<int>(field) + 1) + " as the user typed it";
  }
  return item;
}

std::vector<MixElement> PageMix(std::size_t count) {
  std::vector<MixElement> mix;
  mix.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t row = i / kRowTags.size();
    const std::string_view tag = kRowTags[i % kRowTags.size()];
    // The empty tag marks the row's form field. A step of 7 shares no factor with the 32 names, so
    // 32 rows use each name once: rows 0, 1 and 2 take site_name, phone and program_details.
    if (tag.empty()) {
      mix.push_back({row % 5 == 4 ? "TEXTAREA" : "INPUT",
                     std::string(kFieldNames[(row * 7) % kFieldNames.size()])});
    } else if (tag == "SELECT") {
      mix.push_back({std::string(tag), std::string(kSelectNames[row % kSelectNames.size()])});
    } else {
      mix.push_back({std::string(tag), ""});
    }
  }
  return mix;
}

// Four of `count` go to html, head, title and body, so 1,000 leaves 996 for the mix. Below four
// the mix is empty, since the unsigned subtraction would wrap.
std::string PageMixHtml(std::size_t count) {
  // The mix is written flat in its order; the tags that need a parent (OPTION) follow one.
  const std::vector<MixElement> mix = PageMix(count < 4 ? 0 : count - 4);
  std::string html = "<!DOCTYPE html><html><head><title>Submit your program</title></head><body>";
  html.reserve(count * 24);
  bool in_select = false;
  for (const MixElement& element : mix) {
    if (in_select && element.tag_name != "OPTION") {
      html += "</select>";
      in_select = false;
    }
    // Names go in unescaped, which holds while the name tables keep to letters, digits and
    // underscores.
    const std::string name = element.name.empty() ? "" : " name=\"" + element.name + "\"";
    if (element.tag_name == "INPUT") {
      html += "<input" + name + ">";
    } else if (element.tag_name == "TEXTAREA") {
      html += "<textarea" + name + "></textarea>";
    } else if (element.tag_name == "SELECT") {
      html += "<select" + name + ">";
      in_select = true;
    } else if (element.tag_name == "OPTION") {
      html += in_select ? "<option>one</option>" : "<span></span>";
    } else if (element.tag_name == "IMG") {
      html += "<img alt=\"\">";
    } else if (element.tag_name == "BR") {
      html += "<br>";
    } else if (element.tag_name == "A") {
      html += "<a href=\"#help\">help</a>";
    } else {
      html += "<" + element.tag_name + ">field</" + element.tag_name + ">";
    }
  }
  // The mix may stop inside a select: for 1,000 its last index is 995, a SELECT.
  if (in_select) html += "</select>";
  html += "</body></html>";
  return html;
}

}  // namespace pelterra::bench
