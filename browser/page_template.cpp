/*
 * Fills "{{name}}" places in a page with escaped values, in one pass from left to right. Values go
 * only to the output, which is not searched again.
 */
#include "browser/page_template.h"

namespace pelterra::browser {

std::string EscapeHtml(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  // Going byte by byte is sound for UTF-8: the bytes of a multi-byte character never equal these
  // five ASCII ones.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FillPageTemplate(std::string_view page,
                             const std::map<std::string, std::string>& values) {
  std::string filled;
  std::size_t done = 0;
  while (true) {
    const std::size_t open = page.find("{{", done);
    const std::size_t close = open == std::string_view::npos ? open : page.find("}}", open + 2);
    if (close == std::string_view::npos) break;
    const auto value = values.find(std::string(page.substr(open + 2, close - open - 2)));
    if (value == values.end()) {
      // Going on after the braces, not after the close, still finds a known name further in: "{{a
      // {{reason}}" keeps "{{a " and fills the rest.
      filled += page.substr(done, open + 2 - done);  // not ours: keep it, look on after "{{"
      done = open + 2;
      continue;
    }
    filled += page.substr(done, open - done);
    filled += EscapeHtml(value->second);
    done = close + 2;
  }
  filled += page.substr(done);
  return filled;
}

}  // namespace pelterra::browser
