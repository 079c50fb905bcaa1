// An information item: the 19 text fields that describe one affiliate program.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pelterra::items {

// The fields in their fixed order, which also numbers the item file's records (from 1), the
// editor's boxes and the active item's slots.
enum class Field : int {
  Title,
  Url,
  Description,
  ContactName,
  ContactEmail,
  CompanyName,
  CompanyUrl,
  Phone,
  Fax,
  Address1,
  Address2,
  City,
  State,
  Province,
  Country,
  ZipCode,
  ProgramDetails,
  Password,
  Keywords,
};

inline constexpr int kFieldCount = 19;

// Every field, in order: `for (Field field : kFields)`.
inline constexpr std::array<Field, kFieldCount> kFields = [] {
  std::array<Field, kFieldCount> fields{};
  for (int i = 0; i < kFieldCount; ++i) fields[i] = static_cast<Field>(i);
  return fields;
}();

// The field's name as the user sees it ("Title", "Details Of Program"...).
constexpr std::string_view FieldCaption(Field field) {
  constexpr std::array<std::string_view, kFieldCount> kCaptions = {"Title",
                                                                   "URL",
                                                                   "Description",
                                                                   "Contact Name",
                                                                   "Contact E-mail",
                                                                   "Company Name",
                                                                   "Company URL",
                                                                   "Phone",
                                                                   "Fax",
                                                                   "Address Line 1",
                                                                   "Address Line 2",
                                                                   "City",
                                                                   "State",
                                                                   "Province",
                                                                   "Country",
                                                                   "Zip Code",
                                                                   "Details Of Program",
                                                                   "Password",
                                                                   "Keywords"};
  return kCaptions[static_cast<int>(field)];
}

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
