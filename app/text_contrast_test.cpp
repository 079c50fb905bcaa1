/*
 * Checks contrast ratios against known figures, and that ReadableOn leaves a readable colour
 * alone, mixes an unreadable one just far enough, and falls back to the target colour.
 */
#include "app/text_contrast.h"

#include <gtest/gtest.h>

namespace pelterra::app {
namespace {

constexpr Colour kBlack{0, 0, 0}, kWhite{1, 1, 1};

Colour Hex(unsigned rgb) {
  // Splits 0xRRGGBB into channels from 0 to 1: 0x3584e4 gives 53/255, 132/255 and 228/255.
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

TEST(ContrastRatioTest, MatchesTheGuidelinesFigures) {
  const struct {
    Colour a, b;
    double ratio;
  } cases[] = {
      {kBlack, kWhite, 21.0},        {kWhite, kBlack, 21.0},        {kWhite, kWhite, 1.0},
      {Hex(0x767676), kWhite, 4.54},  // the lightest grey readable on white
      {Hex(0x777777), kWhite, 4.48}, {Hex(0x808080), kWhite, 3.95}, {Hex(0x0000ff), kWhite, 8.59},
      {Hex(0xff0000), kWhite, 4.00},
  };
  for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
}

TEST(ReadableOnTest, KeepsAReadableColourAndMixesAnUnreadableOneTowardTheTextColour) {
  const Colour light_bg = Hex(0xf6f5f4), dark_bg = Hex(0x353535);
  // Exact equality works because step 0 adds nothing and the channels are already whole steps of
  // 1/255, which rounding keeps.
  EXPECT_EQ(ReadableOn(Hex(0x1b6acb), light_bg, Hex(0x2e3436)), Hex(0x1b6acb));

  for (const auto& [colour, background, text] :
       {std::tuple{Hex(0x3584e4), light_bg, Hex(0x2e3436)},
        std::tuple{Hex(0x15539e), dark_bg, Hex(0xeeeeec)}, std::tuple{kBlack, dark_bg, kWhite}}) {
    const Colour readable = ReadableOn(colour, background, text);
    EXPECT_GE(ContrastRatio(readable, background), kReadableContrast);
    // The least mix that reads: one step less would not.
    EXPECT_LT(ContrastRatio(readable, background), kReadableContrast + 0.3);
    // The mix has to stop short of the text colour, or the fallback alone would satisfy the first
    // check.
    EXPECT_NE(readable, text);
  }
  // Nothing between reads: the text colour itself.
  EXPECT_EQ(ReadableOn(Hex(0x808080), Hex(0x808080), Hex(0x909090)), Hex(0x909090));
}

}  // namespace
}  // namespace pelterra::app
