// The main window's layout pass: re-arranges the controls whenever the window's size changes.
// Positions and sizes are twips, computed in single precision; the window converts them to
// pixels at the screen's font resolution (ui::TwipsPerPixel).
#pragma once

namespace pelterra::app {

struct TwipsRect {
  float left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipsRect&) const = default;
};

enum class Control { kBrowser, kSiteList, kProgressBar, kNextButton, kAddLinksButton };

// The controls as the pass sees them: it moves them and reads their sizes back, since a
// control may not take exactly the size it was given (a list may show only whole rows).
class LayoutControls {
 public:
  virtual ~LayoutControls() = default;
  virtual TwipsRect Get(Control control) const = 0;
  virtual void Move(Control control, const TwipsRect& rect) = 0;
};

// Lays the controls out for an inner area of `width` x `height` twips. A window below 5000
// twips in either direction (a minimised one too) keeps its last arrangement.
void LayOut(float width, float height, LayoutControls& controls);

}  // namespace pelterra::app
