// An information item: the 19 text fields that describe one affiliate program.
#pragma once

#include <array>
#include <string>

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

struct InfoItem {
  std::array<std::string, kFieldCount> fields;

  std::string& operator[](Field f) { return fields[static_cast<int>(f)]; }
  const std::string& operator[](Field f) const { return fields[static_cast<int>(f)]; }
  bool operator==(const InfoItem&) const = default;
};

}  // namespace pelterra::items
