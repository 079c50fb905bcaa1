#include "app/layout_pass.h"

#include <map>

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

// Controls at their design sizes; the list may show only whole rows of `row_height`.
class RecordedControls : public LayoutControls {
 public:
  // A row height of 0 lets the list take exactly the height it is given.
  explicit RecordedControls(float row_height = 0) : row_height_(row_height) {}
  TwipsRect Get(Control control) const override { return rects.at(control); }
  void Move(Control control, const TwipsRect& rect) override {
    TwipsRect taken = rect;
    if (control == Control::kSiteList && row_height_ > 0) {
      // The cast drops the fraction: 7330 / 240 is 30.5, so 30 rows and 7200 are kept.
      taken.height = static_cast<float>(static_cast<int>(rect.height / row_height_)) * row_height_;
    }
    rects[control] = taken;
  }
  std::map<Control, TwipsRect> rects = {
      {Control::kBrowser, {60, 60, 7995, 7935}},
      {Control::kSiteList, {8640, 60, 3315, 6300}},
      {Control::kNextButton, {8940, 7560, 1335, 375}},
      {Control::kProgressBar, {8640, 6540, 3315, 255}},
      {Control::kAddLinksButton, {10680, 7560, 1275, 375}},
  };

 private:
  float row_height_;
};

TEST(LayoutPassTest, DesignSize) {
  RecordedControls controls;
  LayOut(12030, 8130, controls);
  // The width is 12030 - 3315 - 100 = 8615, and the list starts 50 to the right of that, at 8665.
  EXPECT_EQ(controls.rects[Control::kBrowser], (TwipsRect{10, 10, 8615, 8030}));
  EXPECT_EQ(controls.rects[Control::kSiteList], (TwipsRect{8665, 10, 3315, 7330}));
  EXPECT_EQ(controls.rects[Control::kProgressBar], (TwipsRect{8665, 7430, 3315, 255}));
  EXPECT_EQ(controls.rects[Control::kNextButton], (TwipsRect{8815, 7780, 1335, 375}));
  EXPECT_EQ(controls.rects[Control::kAddLinksButton], (TwipsRect{10350, 7780, 1275, 375}));
}

TEST(LayoutPassTest, ShortenedListMovesEverythingBelowIt) {
  RecordedControls controls(/*row_height=*/240);  // 7330 becomes 30 rows, 7200
  LayOut(12030, 8130, controls);
  EXPECT_EQ(controls.rects[Control::kSiteList].height, 7200);
  // Follows the height the list took, 7200 + 100; with the height asked for it would be 7430.
  EXPECT_EQ(controls.rects[Control::kProgressBar].top, 7300);
  EXPECT_EQ(controls.rects[Control::kNextButton].top, 7650);
  EXPECT_EQ(controls.rects[Control::kAddLinksButton].top, 7650);
}

TEST(LayoutPassTest, SmallOrMinimisedWindowMovesNothing) {
  // Either side alone below 5000 is enough to stop the pass, even by a tenth of a twip.
  for (const auto& [w, h] :
       std::vector<std::pair<float, float>>{{4999, 8130}, {12030, 4999}, {0, 0}, {4999.9f, 6000}}) {
    RecordedControls controls;
    // A copy, taken before the pass, to compare all five rectangles with.
    const auto before = controls.rects;
    LayOut(w, h, controls);
    EXPECT_EQ(controls.rects, before) << w << " x " << h;
    // Restored to the designed size, the next pass lays everything out again.
    LayOut(12030, 8130, controls);
    EXPECT_EQ(controls.rects[Control::kAddLinksButton], (TwipsRect{10350, 7780, 1275, 375}));
  }
}

// The limit itself is still laid out, as only smaller sizes are turned away. The list gets 5000 -
// 800 = 4200, and the buttons start at 4200 + 450 = 4650 and are 375 high.
TEST(LayoutPassTest, ExactlyFiveThousandRuns) {
  RecordedControls controls;
  LayOut(5000, 5000, controls);
  EXPECT_EQ(controls.rects[Control::kSiteList].height, 4200);
  const TwipsRect next = controls.rects[Control::kNextButton];
  EXPECT_EQ(next.top + next.height, 5025);  // the button row ends 25 below the inner area
}

// Both passes use the same height, so only horizontal figures may differ. The browser takes up all
// of the extra 3000, and the other controls shift right by that much with their widths and tops
// unchanged.
TEST(LayoutPassTest, WideningMovesOnlyTheBrowsersWidth) {
  RecordedControls narrow, wide;
  LayOut(12030, 8130, narrow);
  LayOut(15030, 8130, wide);
  EXPECT_EQ(wide.rects[Control::kBrowser].width - narrow.rects[Control::kBrowser].width, 3000);
  for (const Control c : {Control::kSiteList, Control::kProgressBar, Control::kNextButton,
                          Control::kAddLinksButton}) {
    EXPECT_EQ(wide.rects[c].width, narrow.rects[c].width);
    EXPECT_EQ(wide.rects[c].left - narrow.rects[c].left, 3000);
    EXPECT_EQ(wide.rects[c].top, narrow.rects[c].top);
  }
}

}  // namespace
}  // namespace pelterra::app
