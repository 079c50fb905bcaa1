// The page as a fill run's collect step read it, as the fill engine's document. Writes are
// recorded, not made: the write step makes them in the same order and stops at the first that the
// page refuses, which leaves the page as a run that ended at that write would.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "autofill/document.h"

namespace pelterra::autofill {

class CollectedPage : public Document {
 public:
  // `fields`: the tag name and the name of every element, flat, in document order.
  explicit CollectedPage(std::vector<std::string> fields);

  std::optional<std::size_t> ElementCount() override { return elements_.size(); }
  Element* ElementAt(std::size_t position) override {
    return position < elements_.size() ? &elements_[position] : nullptr;
  }

  // The writes recorded, for the write step: JSON [position, value index, ...] and the values
  // they point into, each text once, JSON [text, ...].
  std::string WritesJson() const { return writes_ + "]"; }
  std::string ValuesJson() const;

 private:
  class CollectedElement : public Element {
   public:
    CollectedElement(CollectedPage* page, std::size_t position)
        : page_(page), position_(position) {}
    std::optional<std::string_view> TagName() override { return page_->fields_[2 * position_]; }
    std::optional<std::string_view> Name() override { return page_->fields_[2 * position_ + 1]; }
    bool WriteValue(std::string_view value) override {
      page_->RecordWrite(position_, value);
      return true;
    }

   private:
    CollectedPage* page_;
    std::size_t position_;
  };

  void RecordWrite(std::size_t position, std::string_view value);

  std::vector<std::string> fields_;  // tag name, name, tag name, name, ...
  std::vector<CollectedElement> elements_;
  std::string writes_ = "[";
  std::vector<std::string> values_;
  std::unordered_map<std::string, std::size_t> value_indexes_;
};

}  // namespace pelterra::autofill
