#include "app/text_contrast.h"

#include <algorithm>
#include <cmath>

namespace pelterra::app {
namespace {

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Steps from `colour` to `toward`: fine enough that a step changes the contrast by little.
constexpr int kMixSteps = 100;

// A channel as the screen shows it, in whole steps of 1/255, so that a mix keeps the contrast
// it was chosen for once it is drawn.
double Shown(double channel) { return std::round(channel * 255.0) / 255.0; }

}  // namespace

double RelativeLuminance(const Colour& colour) {
  return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) + 0.0722 * Linear(colour.blue);
}

double ContrastRatio(const Colour& a, const Colour& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Colour ReadableOn(const Colour& colour, const Colour& background, const Colour& toward,
                  double ratio) {
  for (int step = 0; step <= kMixSteps; ++step) {
    const double t = static_cast<double>(step) / kMixSteps;
    const Colour mix{Shown(colour.red + (toward.red - colour.red) * t),
                     Shown(colour.green + (toward.green - colour.green) * t),
                     Shown(colour.blue + (toward.blue - colour.blue) * t)};
    if (ContrastRatio(mix, background) >= ratio) return mix;
  }
  return toward;
}

}  // namespace pelterra::app
