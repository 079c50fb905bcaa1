#include "app/site_lookup.h"

namespace pelterra::app {

std::string ResolveSiteUrl(const sites::SiteTable& site_urls, std::string_view text) {
  for (const std::string& entry : site_urls.Entries()) {
    if (!entry.empty() && entry.find(text) != std::string::npos) return entry;
  }
  return {};
}

}  // namespace pelterra::app
