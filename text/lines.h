// Line splitting shared by every data file of the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelterra::text {

// Splits `bytes` into lines. A line ends at CR LF or at a lone CR; a lone LF is an ordinary
// character. The last line may lack its end; a text that ends with a line end has no empty
// line after it, and an empty text has no lines at all.
std::vector<std::string> SplitLines(std::string_view bytes);

}  // namespace pelterra::text
