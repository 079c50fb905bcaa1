/*
 * Checks text and converts it between UTF-8 and Windows-1252. NextUtf8Char is the strict decoder:
 * IsValidUtf8 and Utf8ToWindows1252 advance by the length it returns and give up at the first
 * sequence it refuses. Windows1252ToUtf8 encodes through AppendUtf8, and one table serves both
 * directions for bytes 0x80 to 0x9F. The two file decoders choose once for the whole text, so a
 * single invalid byte makes all of it be read as Windows-1252.
 */
#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace pelterra::text {
namespace {

// Code points of Windows-1252 bytes 0x80 to 0x9F; the undefined ones keep their own code.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<Utf8Char> NextUtf8Char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Unsigned, because char may be signed and bytes from 0x80 up would then compare as negative.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return Utf8Char{lead, 1};
  std::size_t length;
  char32_t code_point;
  // C0 and C1 could start only overlong forms, so two-byte leads begin at C2 and need no overlong
  // check below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  // For example, E0 80 AF decodes to 0x2F, which fits in one byte, and is refused.
  const bool overlong =
      (length == 3 && code_point < 0x800) || (length == 4 && code_point < 0x10000);
  const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
  if (overlong || surrogate || code_point > 0x10FFFF) return std::nullopt;
  return Utf8Char{code_point, length};
}

// The caller must pass a valid code point, as surrogates and too large values are not checked
// here. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {  // ASCII, most of every file: no decoding
      ++i;
      continue;
    }
    const auto next = NextUtf8Char(bytes.substr(i));
    if (!next) return false;
    i += next->length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Room for the usual case, not a limit: 0x80 alone becomes three bytes.
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto b = static_cast<std::uint8_t>(ch);
    if (b >= 0x80 && b <= 0x9F) {
      AppendUtf8(out, kHighControls[b - 0x80]);
    } else {
      AppendUtf8(out, b);
    }
  }
  return out;
}

std::optional<std::string> Utf8ToWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto next = NextUtf8Char(utf8.substr(i));
    if (!next) return std::nullopt;
    i += next->length;
    const char32_t cp = next->code_point;
    // These codes equal their Windows-1252 bytes. U+0080 to U+009F must go through the table:
    // U+0081 is in it and converts, U+0080 is not and fails.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto* found = std::find(kHighControls.begin(), kHighControls.end(), cp);
    if (found == kHighControls.end()) return std::nullopt;
    // The position gives the byte: U+201C is at index 19, so it becomes 0x93.
    out += static_cast<char>(0x80 + (found - kHighControls.begin()));
  }
  return out;
}

std::string DecodeFileText(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string DecodeOwnFileText(std::string bytes) {
  return IsValidUtf8(bytes) ? std::move(bytes) : Windows1252ToUtf8(bytes);
}

}  // namespace pelterra::text
