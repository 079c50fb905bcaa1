// Pages of the program's own that show outside text (an address, an engine's message): the
// text is always escaped, so that it shows as text and never becomes markup or script.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pelterra::browser {

// `text` with the characters that HTML gives a meaning to (& < > " ') written as character
// references: safe as element content and as a quoted attribute value.
std::string EscapeHtml(std::string_view text);

// `page` with each "{{name}}" whose name `values` holds replaced by that value, escaped. One
// pass: a value that itself holds "{{...}}" is shown as it is. Other "{{...}}" stay as they are.
std::string FillPageTemplate(std::string_view page,
                             const std::map<std::string, std::string>& values);

}  // namespace pelterra::browser
