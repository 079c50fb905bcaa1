// The program's own pages and page scripts, compiled in (browser.gresource.xml, pages/).
#pragma once

#include <optional>
#include <string>

namespace pelterra::browser {

// The text of pages/`name`; nothing when it is missing, which the caller tells.
std::optional<std::string> PageResource(const std::string& name);

}  // namespace pelterra::browser
