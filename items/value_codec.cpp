/*
 * Escapes the characters that an item file's value lines cannot carry, and turns the escapes back.
 * DecodeValue undoes EncodeValue through Unescaped, so the letters in those two must stay matched.
 */
#include "items/value_codec.h"

namespace pelterra::items {
namespace {

// The character that an escape sequence stands for, or nothing for an unknown letter.
std::string_view Unescaped(char code) {
  switch (code) {
    case 'L':
      return "{";
    case 'R':
      return "}";
    case 'C':
      return "\r";
    case 'E':
      return kEscapeCharacter;
    default:
      return {};
  }
}

}  // namespace

std::string EncodeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '{') {
      out += kEscapeCharacter;
      out += 'L';
    } else if (c == '}') {
      out += kEscapeCharacter;
      out += 'R';
    } else if (c == '\r' && (i + 1 == value.size() || value[i + 1] != '\n')) {
      out += kEscapeCharacter;
      out += 'C';
    } else if (value.substr(i, kEscapeCharacter.size()) == kEscapeCharacter) {
      out += kEscapeCharacter;
      out += 'E';
      // The escape character is three bytes: this skips two and the loop's ++i the third, so none
      // is copied after the sequence.
      i += kEscapeCharacter.size() - 1;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t code_at = i + kEscapeCharacter.size();
    if (text.substr(i, kEscapeCharacter.size()) == kEscapeCharacter && code_at < text.size()) {
      const std::string_view decoded = Unescaped(text[code_at]);
      if (!decoded.empty()) {
        out += decoded;
        i = code_at + 1;
        continue;
      }
    }
    // Reached also for an escape with an unknown letter or none after it, which is then copied
    // byte by byte.
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace pelterra::items
