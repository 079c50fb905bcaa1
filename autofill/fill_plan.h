// What one fill run writes into a page: the pure decision of the fill, apart from any page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "items/info_item.h"

namespace pelterra::autofill {

// One element of the page as the fill reads it, in document order: its tag name and its name.
struct PageElement {
  std::string_view tag;
  std::string_view name;
};

// Where a run may write the item's password.
enum class PasswordUse {
  kWrite,     // as every other field: wherever a rule names it
  kWithhold,  // nowhere: a field whose value would be the password keeps its value, and no rule
              // writes the password into a field that a later rule gives another value
  kOnly,      // only the password, into the fields whose value would be the password; every
              // other field keeps its value
};

// One write: the element (its place among those read) and the item's slot whose value it gets.
struct FillWrite {
  std::size_t element = 0;
  items::Field slot = items::Field::kTitle;

  bool operator==(const FillWrite&) const = default;
};

struct FillPlan {
  std::vector<FillWrite> writes;  // in the order they are made
  std::size_t withheld = 0;       // fields that keep their value because the password is withheld

  bool operator==(const FillPlan&) const = default;
};

// The writes of one run over `elements`. Each INPUT or TEXTAREA element (its tag name in any
// case) whose upper-cased name contains a keyword of a rule gets that rule's slot written, rule
// after rule in the table's order, so the last matching rule decides its value; values are
// written as they are, the empty text included. `password` says where the password slot may go;
// a field "would be the password" when the last rule it matches names the password slot.
FillPlan PlanFill(const std::vector<PageElement>& elements, PasswordUse password);

}  // namespace pelterra::autofill
