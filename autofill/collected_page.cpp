/*
 * Splits the flat list into elements by position and turns the writes made through them into two
 * JSON texts, one of index pairs and one of the distinct values.
 */
#include "autofill/collected_page.h"

#include "autofill/json_text.h"

namespace pelterra::autofill {

CollectedPage::CollectedPage(std::vector<std::string> fields) : fields_(std::move(fields)) {
  elements_.reserve(fields_.size() / 2);
  for (std::size_t i = 0; i + 1 < fields_.size(); i += 2) elements_.emplace_back(this, i / 2);
}

std::string CollectedPage::ValuesJson() const { return JsonStringArray(values_); }

void CollectedPage::RecordWrite(std::size_t position, std::string_view value) {
  auto [found, added] = value_indexes_.try_emplace(std::string(value), values_.size());
  if (added) values_.emplace_back(value);
  // Only the opening bracket stands before the first write; "a" at 3, "b" at 5, "a" at 7 gives
  // 3,0,5,1,7,0.
  writes_ += writes_.size() == 1 ? "" : ",";
  writes_ += std::to_string(position);
  writes_ += ',';
  writes_ += std::to_string(found->second);
}

}  // namespace pelterra::autofill
