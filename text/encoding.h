// Text encoding of the program's files: written as UTF-8, read as UTF-8 when they are valid
// UTF-8 and as Windows-1252 otherwise, so that files from older systems still read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelterra::text {

// One character of UTF-8 text: its code point and the number of bytes it takes.
struct Utf8Char {
  char32_t code_point;
  std::size_t length;
};

// The character whose valid UTF-8 sequence starts `text`, or nothing when `text` is empty or
// does not start with one (overlong forms, surrogates and code points past U+10FFFF included).
std::optional<Utf8Char> NextUtf8Char(std::string_view text);

// Appends `code_point` to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t code_point);

bool IsValidUtf8(std::string_view bytes);

// Converts Windows-1252 bytes to UTF-8. The five bytes that Windows-1252 leaves undefined
// map to the C1 control characters of the same code, so every byte converts.
std::string Windows1252ToUtf8(std::string_view bytes);

// Converts UTF-8 text to Windows-1252, or nothing when the text is not valid UTF-8 or holds a
// character that Windows-1252 cannot carry. The inverse of Windows1252ToUtf8.
std::optional<std::string> Utf8ToWindows1252(std::string_view utf8);

// The file's text as UTF-8: unchanged when it is valid UTF-8, converted from Windows-1252
// otherwise.
std::string DecodeFileText(std::string_view bytes);
// DecodeFileText for bytes that the caller hands over: UTF-8 text keeps them without a copy.
std::string DecodeOwnFileText(std::string bytes);

}  // namespace pelterra::text
