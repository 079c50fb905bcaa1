// Text encoding of the program's files: written as UTF-8, read as UTF-8 when they are valid
// UTF-8 and as Windows-1252 otherwise, so that files from older systems still read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelterra::text {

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

}  // namespace pelterra::text
