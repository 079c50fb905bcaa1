// An information item: the 19 text fields that describe one affiliate program.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/translation.h"

namespace pelterra::items {

// The fields in their fixed order, which also numbers the item file's records (from 1), the
// editor's boxes and the active item's slots.
enum class Field : int {
  kTitle,
  kUrl,
  kDescription,
  kContactName,
  kContactEmail,
  kCompanyName,
  kCompanyUrl,
  kPhone,
  kFax,
  kAddress1,
  kAddress2,
  kCity,
  kState,
  kProvince,
  kCountry,
  kZipCode,
  kProgramDetails,
  kPassword,
  kKeywords,
};

inline constexpr int kFieldCount = 19;

// Every field, in order: `for (Field field : kFields)`.
inline constexpr std::array<Field, kFieldCount> kFields = [] {
  std::array<Field, kFieldCount> fields{};
  for (int i = 0; i < kFieldCount; ++i) fields[i] = static_cast<Field>(i);
  return fields;
}();

// The field's name as the user sees it ("Title", "Details Of Program"...), in English; each
// view ends in its NUL. The window shows it in the user's language (FieldCaptionShown).
constexpr std::string_view FieldCaption(Field field) {
  constexpr std::array<std::string_view, kFieldCount> kCaptions = {N_("Title"),
                                                                   N_("URL"),
                                                                   N_("Description"),
                                                                   N_("Contact Name"),
                                                                   N_("Contact E-mail"),
                                                                   N_("Company Name"),
                                                                   N_("Company URL"),
                                                                   N_("Phone"),
                                                                   N_("Fax"),
                                                                   N_("Address Line 1"),
                                                                   N_("Address Line 2"),
                                                                   N_("City"),
                                                                   N_("State"),
                                                                   N_("Province"),
                                                                   N_("Country"),
                                                                   N_("Zip Code"),
                                                                   N_("Details Of Program"),
                                                                   N_("Password"),
                                                                   N_("Keywords")};
  return kCaptions[static_cast<int>(field)];
}

// The field's name in the user's language.
inline const char* FieldCaptionShown(Field field) { return Translate(FieldCaption(field).data()); }

// One T for each field, indexed by the field.
template <typename T>
struct ByField {
  std::array<T, kFieldCount> values{};

  T& operator[](Field f) { return values[static_cast<int>(f)]; }
  const T& operator[](Field f) const { return values[static_cast<int>(f)]; }
  auto begin() { return values.begin(); }
  auto end() { return values.end(); }
  auto begin() const { return values.begin(); }
  auto end() const { return values.end(); }
  bool operator==(const ByField&) const = default;
};

struct InfoItem {
  ByField<std::string> fields;

  std::string& operator[](Field f) { return fields[f]; }
  const std::string& operator[](Field f) const { return fields[f]; }
  bool operator==(const InfoItem&) const = default;
};

}  // namespace pelterra::items
