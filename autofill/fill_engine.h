// One fill run: writes the active item's fields into the matching fields of one document.
#pragma once

#include <cstddef>

#include "autofill/document.h"
#include "items/info_item.h"

namespace pelterra::autofill {

// Why a run ended. Every reason but kCompleted is a failure that ended the run early; the values
// written before it stay in the page and the later elements are left as they were.
enum class FillStop {
  kCompleted,
  kNoDocument,
  kNoElementCollection,
  kElementUnreachable,
  kTagNameUnreadable,
  kNameUnreadable,
  kWriteRefused,
};

// Where a run may write the item's password.
enum class PasswordUse {
  kWrite,     // as every other field: wherever a rule names it
  kWithhold,  // nowhere: a field whose value would be the password keeps its value, and no rule
              // writes the password into a field that a later rule gives another value
  kOnly,      // only the password, into the fields whose value would be the password; every
              // other field keeps its value
};

struct FillOutcome {
  FillStop stop = FillStop::kCompleted;
  std::size_t position = 0;  // the element the run ended at; the element count when completed
  std::size_t writes = 0;    // values the document accepted
  std::size_t withheld = 0;  // fields that kept their value because the password was withheld

  bool operator==(const FillOutcome&) const = default;
};

// Walks every element of `document` (nullptr: no document) in document order. Each INPUT or
// TEXTAREA element (tag name in any case) whose upper-cased name contains a keyword of a rule gets
// that rule's slot of `active_item` written, rule after rule, so the last matching rule decides.
// Values are written unchanged, the empty text included. The first failure ends the run. Positions
// are counted in std::size_t: documents of any size are filled completely. `password` says where
// the password slot may go; a field "would be the password" when the last rule it matches names
// the password slot.
FillOutcome FillDocument(Document* document, const items::InfoItem& active_item,
                         PasswordUse password = PasswordUse::kWrite);

}  // namespace pelterra::autofill
