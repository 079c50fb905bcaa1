// Finding the address behind a site list entry.
#pragma once

#include <string>
#include <string_view>

#include "sites/site_table.h"

namespace pelterra::app {

// The first table entry, in table order, that contains `text` (exact letter case, no
// trimming); the empty text when none does. Empty text matches the first non-empty entry;
// an empty entry matches nothing.
std::string ResolveSiteUrl(const sites::SiteTable& site_urls, std::string_view text);

}  // namespace pelterra::app
