// How a field value is carried on its value lines in an item file.
//
// An item file has no escape of its own: a line holding a left or right brace anywhere is taken
// for an opening or closing line, and every line break, CR LF or a lone CR, reads back as CR LF.
// A value that holds a brace or a lone CR therefore cannot be written as it is. Such characters
// are written as a two-character sequence: the escape character U+FDD0 followed by an ASCII
// letter.
//
//   left brace  "{"     ->  U+FDD0 "L"
//   right brace "}"     ->  U+FDD0 "R"
//   lone CR (a CR not followed by LF)  ->  U+FDD0 "C"
//   U+FDD0 itself       ->  U+FDD0 "E"
//
// Everything else, CR LF pairs, lone LFs, quotes and empty lines included, is written
// unchanged, since the reading rule already brings it back exactly.
//
// U+FDD0 is a Unicode noncharacter, set aside for a program's internal use. Item files written
// on the original platform are single-byte Windows-1252 text, which cannot hold it, so decoding
// leaves their values exactly as the reading rule gives them. An escape character followed by
// any other letter, or at the end of the value, is left as it is.
#pragma once

#include <string>
#include <string_view>

namespace pelterra::items {

// U+FDD0 in UTF-8.
inline constexpr std::string_view kEscapeCharacter = "\xEF\xB7\x90";

// The value's text as written between its two quotes: no brace and no lone CR.
std::string EncodeValue(std::string_view value);

// The value back from the text between its quotes. DecodeValue(EncodeValue(v)) == v for every v.
std::string DecodeValue(std::string_view text);

}  // namespace pelterra::items
