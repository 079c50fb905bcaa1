/*
 * Places the controls from left to right and top to bottom, reading back the size each one really
 * took before placing the next. The order of the moves therefore matters.
 */
#include "app/layout_pass.h"

namespace pelterra::app {

void LayOut(float width, float height, LayoutControls& controls) {
  if (height < 5000.0f || width < 5000.0f) return;

  const float list_width = controls.Get(Control::kSiteList).width;
  controls.Move(Control::kBrowser, {10.0f, 10.0f, width - list_width - 100.0f, height - 100.0f});
  const float browser_width = controls.Get(Control::kBrowser).width;

  controls.Move(Control::kSiteList, {browser_width + 50.0f, 10.0f, list_width, height - 800.0f});
  const float list_height = controls.Get(Control::kSiteList).height;

  const TwipsRect progress = controls.Get(Control::kProgressBar);
  // The list's top of 10 is not added: a list 7330 high ends at 7340 and the bar starts at 7430,
  // 90 below it.
  controls.Move(Control::kProgressBar,
                {browser_width + 50.0f, list_height + 100.0f, list_width, progress.height});

  const TwipsRect next = controls.Get(Control::kNextButton);
  controls.Move(Control::kNextButton,
                {browser_width + 200.0f, list_height + 450.0f, next.width, next.height});

  const TwipsRect add_links = controls.Get(Control::kAddLinksButton);
  // Leaves 200 between the buttons: 8615 + 400 + 1335 = 10350.
  controls.Move(Control::kAddLinksButton,
                {browser_width + 400.0f + next.width, list_height + 450.0f, add_links.width,
                 add_links.height});
}

}  // namespace pelterra::app
