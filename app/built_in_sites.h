// The ten directory sites that the site list always offers. Each label is the distinctive
// part of its site's host name and occurs, in the same letter case, in that site's address
// in the shipped directory file.
#pragma once

#include <array>
#include <string_view>

#include "app/site_list.h"

namespace pelterra::app {

inline constexpr std::array<std::string_view, 10> kBuiltInSiteLabels = {
    "associateprograms",   "affiliateseeking", "refer-it",   "affiliatescout",  "affiliateguide",
    "affiliatesdirectory", "2-tier",           "clickquick", "affiliateranker", "affiliatetips",
};

// Appends the ten labels, in their fixed order, to the end of the list.
void ListBuiltInSites(SiteList& list);

}  // namespace pelterra::app
