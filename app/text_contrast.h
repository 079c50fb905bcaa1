// Contrast between a text's colour and the background it is drawn on, as the Web Content
// Accessibility Guidelines measure it: 1:1 for equal colours up to 21:1 for black on white;
// 4.5:1 is what normal-sized text needs to be readable.
#pragma once

namespace pelterra::app {

// An sRGB colour, each channel from 0 to 1.
struct Colour {
  double red = 0, green = 0, blue = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const Colour& colour);

// From 1 (no contrast) to 21 (black and white), whichever of the two is lighter.
double ContrastRatio(const Colour& a, const Colour& b);

// `colour` if it reaches `ratio` against `background`; otherwise the least mix of it with
// `toward` (a colour that contrasts with the background, such as the theme's text colour)
// that does, or `toward` itself when no mix does. Channels come back in whole steps of 1/255,
// as a screen shows them.
Colour ReadableOn(const Colour& colour, const Colour& background, const Colour& toward,
                  double ratio = kReadableContrast);

}  // namespace pelterra::app
