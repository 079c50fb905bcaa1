// ASCII case folding that does not depend on the locale: only the letters A-Z and a-z change,
// every other byte (UTF-8 included) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace pelterra::text {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperCaseAscii(std::string_view text);

// Whether the two texts are equal once their ASCII letters are folded to one case.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace pelterra::text
