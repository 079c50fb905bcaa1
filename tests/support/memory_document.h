// A page held in memory for the fill engine: elements with a tag name, a name and a value, each
// able to refuse a read or a write, and a log of the writes in the order they came.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "autofill/document.h"

namespace pelterra::test_support {

class MemoryElement : public autofill::Element {
 public:
  MemoryElement(std::string tag_name, std::string name, std::string value = {})
      : tag_name_(std::move(tag_name)), name_(std::move(name)), value_(std::move(value)) {}

  std::optional<std::string_view> TagName() override {
    if (tag_name_unreadable) return std::nullopt;
    return tag_name_;
  }
  std::optional<std::string_view> Name() override {
    if (name_unreadable) return std::nullopt;
    return name_;
  }
  bool WriteValue(std::string_view value) override {
    if (refuses_write || (refuses_non_empty && !value.empty())) return false;
    value_ = value;
    if (log_) log_->push_back({position_, value_});
    return true;
  }

  const std::string& value() const { return value_; }

  bool tag_name_unreadable = false;
  bool name_unreadable = false;
  bool refuses_write = false;
  bool refuses_non_empty = false;  // as a file input does

 private:
  friend class MemoryDocument;
  std::string tag_name_;
  std::string name_;
  std::string value_;
  std::size_t position_ = 0;
  std::vector<std::pair<std::size_t, std::string>>* log_ = nullptr;
};

class MemoryDocument : public autofill::Document {
 public:
  MemoryDocument() = default;
  MemoryDocument(const MemoryDocument&) = delete;
  MemoryDocument& operator=(const MemoryDocument&) = delete;

  MemoryElement& Add(MemoryElement element) {
    element.position_ = elements_.size();
    element.log_ = keeps_log_ ? &writes_ : nullptr;
    return elements_.emplace_back(std::move(element));
  }

  std::optional<std::size_t> ElementCount() override {
    if (!has_element_collection) return std::nullopt;
    return elements_.size();
  }
  autofill::Element* ElementAt(std::size_t position) override {
    if (position >= elements_.size() || position == unreachable_position) return nullptr;
    return &elements_[position];
  }

  MemoryElement& operator[](std::size_t position) { return elements_[position]; }
  std::size_t size() const { return elements_.size(); }
  // Stops logging writes, for pages filled again and again.
  void KeepNoLog() {
    keeps_log_ = false;
    for (MemoryElement& element : elements_) element.log_ = nullptr;
  }
  // Every accepted write: the element's position and the value, in the order they came.
  const std::vector<std::pair<std::size_t, std::string>>& writes() const { return writes_; }

  bool has_element_collection = true;
  std::size_t unreachable_position = static_cast<std::size_t>(-1);

 private:
  std::vector<MemoryElement> elements_;
  std::vector<std::pair<std::size_t, std::string>> writes_;
  bool keeps_log_ = true;
};

}  // namespace pelterra::test_support
