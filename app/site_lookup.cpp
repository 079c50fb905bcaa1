/*
 * Both lookups take the first hit that the table reports; they differ only in the filter given to
 * FirstContaining.
 */
#include "app/site_lookup.h"

#include "sites/web_address.h"

namespace pelterra::app {

std::string ResolveSiteUrl(const sites::SiteTable& site_urls, std::string_view text) {
  const std::int32_t found = site_urls.FirstContaining(text, sites::IsNavigableAddress);
  // Entries are numbered from 1, so a result of 0 means no match.
  return found > 0 ? std::string(site_urls.Entry(found)) : std::string();
}

std::string RefusedSiteUrl(const sites::SiteTable& site_urls, std::string_view text) {
  const std::int32_t found = site_urls.FirstContaining(text);
  return found > 0 ? std::string(site_urls.Entry(found)) : std::string();
}

}  // namespace pelterra::app
