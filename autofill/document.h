// What the fill engine needs of a page: its elements in document order, each with a tag name, a
// name and a writable value. The browser's page and the tests' in-memory pages both provide it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace pelterra::autofill {

class Element {
 public:
  // The element's tag name as the page gives it (any letter case); nullopt when it cannot be read.
  // The view stays valid until the next call on this element or its document.
  virtual std::optional<std::string_view> TagName() = 0;
  // The element's name, the empty text when it has none; nullopt when it cannot be read. The view
  // stays valid until the next call on this element or its document.
  virtual std::optional<std::string_view> Name() = 0;
  // Replaces the element's value; false when the page refuses the value.
  virtual bool WriteValue(std::string_view value) = 0;

 protected:
  ~Element() = default;
};

class Document {
 public:
  virtual ~Document() = default;
  // How many elements the document holds, in document order; nullopt when it has no element
  // collection (it is not a page with an element tree).
  virtual std::optional<std::size_t> ElementCount() = 0;
  // The element at a 0-based position, owned by the document and valid as long as it is;
  // nullptr when it cannot be reached.
  virtual Element* ElementAt(std::size_t position) = 0;
};

}  // namespace pelterra::autofill
