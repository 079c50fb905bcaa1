// Line splitting shared by every data file of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelterra::text {

// Calls `line(text)` for each line of `bytes`, in order. A line ends at CR LF or at a lone CR; a
// lone LF is an ordinary character. The last line may lack its end; a text that ends with a line
// end has no empty line after it, and an empty text has no lines at all.
template <class LineFunction>
void ForEachLine(std::string_view bytes, LineFunction&& line) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] == '\r') {
      line(bytes.substr(start, i - start));
      i += (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) line(bytes.substr(start));
}

// The lines of `bytes`, as ForEachLine finds them.
std::vector<std::string> SplitLines(std::string_view bytes);

// `text` with every line break, whether CR LF, a lone CR or a lone LF, written as CR LF: text
// typed or pasted by the user, whose lines the data files end with CR LF.
std::string WithCrLfLineBreaks(std::string_view text);

// `text` with every LF that no CR precedes turned into CR LF, and nothing else changed: a lone
// CR stays a character of the text.
std::string WithLoneLfAsCrLf(std::string_view text);

}  // namespace pelterra::text
