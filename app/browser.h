// What the program's handlers ask of the embedded web browser, as the program's design names it:
// the window hands them its browser (browser/web_browser.h) through this.
#pragma once

#include <string>

namespace pelterra::app {

class Browser {
 public:
  virtual ~Browser() = default;
  // Starts loading `address` and returns at once. An empty address loads nothing.
  virtual void Navigate(const std::string& address) = 0;
  // Marks the load under way to be given up for the navigation that follows: alone it stops
  // nothing, and the handlers always follow it with a Navigate.
  virtual void Stop() = 0;
};

}  // namespace pelterra::app
