/*
 * Keeps a map from site to chosen zoom: a step writes the new level there and to the view, and a
 * page change reads it back.
 */
#include "browser/site_zoom.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <iterator>

#include "sites/web_address.h"

namespace pelterra::browser {
namespace {

// The zoom levels that Ctrl+plus and Ctrl+minus step through, as browsers offer them.
constexpr double kZoomLevels[] = {0.3, 0.5,  0.67, 0.8, 0.9, 1.0, 1.1,
                                  1.2, 1.33, 1.5,  1.7, 2.0, 2.4, 3.0};

}  // namespace

std::string SiteZoom::SiteOnScreen() const {
  const std::string address = sites::KeptAddress(webkit_web_view_get_uri(view_));
  // An address that yields no site is its own key, so its zoom is kept for that address alone.
  return sites::SiteOf(address).value_or(address);
}

void SiteZoom::PageChanged() {
  const auto chosen = by_site_.find(SiteOnScreen());
  // The view would otherwise carry the last site's zoom over.
  webkit_web_view_set_zoom_level(view_, chosen != by_site_.end() ? chosen->second : 1.0);
}

void SiteZoom::Step(int step) {
  const double current = webkit_web_view_get_zoom_level(view_);
  double level = 1.0;
  if (step > 0) {
    // The 0.001 absorbs rounding in the view's level: from 1.0 the search for 1.001 finds 1.1, and
    // 3.0 stays.
    const auto next =
        std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), current + 0.001);
    level = next != std::end(kZoomLevels) ? *next : kZoomLevels[std::size(kZoomLevels) - 1];
  } else if (step < 0) {
    const auto below =
        std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), current - 0.001);
    level = below != std::begin(kZoomLevels) ? *std::prev(below) : kZoomLevels[0];
  }
  by_site_[SiteOnScreen()] = level;
  webkit_web_view_set_zoom_level(view_, level);
}

}  // namespace pelterra::browser
