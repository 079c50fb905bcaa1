// Finding the address behind a site list entry.
#pragma once

#include <string>
#include <string_view>

#include "sites/site_table.h"

namespace pelterra::app {

// The first table entry, in table order, that contains `text` (exact letter case, no
// trimming) among the addresses that the browser may open (sites::IsNavigableAddress); the
// empty text when none does. Empty text matches the first such non-empty entry; an empty entry
// matches nothing. An entry that cannot be opened, a script line among them, is passed over,
// so that it can neither run nor hide a real address below it.
std::string ResolveSiteUrl(const sites::SiteTable& site_urls, std::string_view text);

// The first table entry that contains `text`, whatever it is; the empty text when none does. When
// ResolveSiteUrl found nothing, this is the address that cannot be opened which the entry found
// instead: it says why the entry opens nothing.
std::string RefusedSiteUrl(const sites::SiteTable& site_urls, std::string_view text);

}  // namespace pelterra::app
