/*
 * Hands the constant built-in labels to a site list as owned strings.
 */
#include "app/built_in_sites.h"

namespace pelterra::app {

void ListBuiltInSites(SiteList& list) {
  for (const std::string_view label : kBuiltInSiteLabels) list.Append(std::string(label));
}

}  // namespace pelterra::app
