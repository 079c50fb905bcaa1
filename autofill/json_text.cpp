/*
 * Writes strings and arrays of strings as JSON, and reads back a JSON array that holds nothing but
 * strings. The reader is a cursor that moves forward through the text, and the array parser drives
 * it token by token. Bad bytes in outgoing text become U+FFFD, whereas malformed JSON coming in
 * makes the whole parse return nothing.
 */
#include "autofill/json_text.h"

#include <cstdint>

#include "text/encoding.h"

namespace pelterra::autofill {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// A cursor over text that it does not own, so the JSON must outlive it. `pos_` never passes the
// end. After a failed String() its place is unspecified, and the caller gives up.
class Reader {
 public:
  explicit Reader(std::string_view json) : json_(json) {}

  bool AtEnd() const { return pos_ == json_.size(); }

  void SkipSpace() {
    while (pos_ < json_.size() && (json_[pos_] == ' ' || json_[pos_] == '\t' ||
                                   json_[pos_] == '\n' || json_[pos_] == '\r'))
      ++pos_;
  }

  // Moves on only when the character matches, so callers can use it to test for one.
  bool Take(char c) {
    if (pos_ < json_.size() && json_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    for (;;) {
      // Copies each plain stretch in one piece, up to the next quote or backslash. Finding neither
      // means that the string is never closed.
      const std::size_t plain = json_.find_first_of("\"\\", pos_);
      if (plain == std::string_view::npos) return std::nullopt;
      for (std::size_t i = pos_; i < plain; ++i) {
        // JSON allows control characters in a string only in escaped form.
        if (static_cast<unsigned char>(json_[i]) < 0x20) return std::nullopt;
      }
      out.append(json_.substr(pos_, plain - pos_));
      pos_ = plain + 1;
      if (json_[plain] == '"') return out;
      if (pos_ >= json_.size()) return std::nullopt;
      const char escape = json_[pos_++];
      switch (escape) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          const std::optional<std::uint32_t> unit = Hex4();
          if (!unit) return std::nullopt;
          std::uint32_t code_point = *unit;
          if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            // Remembers the place after the high surrogate, in case no low one follows.
            const std::size_t mark = pos_;
            std::optional<std::uint32_t> low;
            if (Take('\\') && Take('u')) low = Hex4();
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) {
              code_point = 0x10000 + ((code_point - 0xD800) << 10) + (*low - 0xDC00);
            } else {
              pos_ = mark;
              code_point = 0xFFFD;
            }
          } else if (code_point >= 0xDC00 && code_point <= 0xDFFF) {
            code_point = 0xFFFD;
          }
          text::AppendUtf8(out, code_point);
          break;
        }
        default:
          return std::nullopt;
      }
    }
  }

 private:
  std::optional<std::uint32_t> Hex4() {
    // Cannot wrap, since `pos_` is at most the size.
    if (json_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = json_[pos_++];
      // Makes room for the next digit, the highest coming first: "00e9" gives 0xE9.
      value <<= 4;
      if (c >= '0' && c <= '9')
        value |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f')
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      else
        return std::nullopt;
    }
    return value;
  }

  std::string_view json_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else if (const auto next = text::NextUtf8Char(text.substr(i))) {
      out.append(text.substr(i, next->length));
      i += next->length;
    } else {
      // Replaces a single byte and tries again at the next, so valid characters after a bad byte
      // survive.
      out += kReplacement;
      ++i;
    }
  }
  out += '"';
  return out;
}

std::string JsonStringArray(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(texts[i]);
  }
  out += ']';
  return out;
}

std::optional<std::vector<std::string>> ParseJsonStringArray(std::string_view json) {
  Reader reader(json);
  std::vector<std::string> texts;
  reader.SkipSpace();
  if (!reader.Take('[')) return std::nullopt;
  reader.SkipSpace();
  if (!reader.Take(']')) {
    for (;;) {
      reader.SkipSpace();
      // A string must follow each comma, so ["a",] is refused.
      std::optional<std::string> text = reader.String();
      if (!text) return std::nullopt;
      texts.push_back(std::move(*text));
      reader.SkipSpace();
      if (reader.Take(']')) break;
      if (!reader.Take(',')) return std::nullopt;
    }
  }
  reader.SkipSpace();
  // Anything but white space after the closing bracket refuses the whole text.
  if (!reader.AtEnd()) return std::nullopt;
  return texts;
}

}  // namespace pelterra::autofill
