// What the program asks of its embedded web browser.
#pragma once

#include <string>

namespace pelterra::app {

class Browser {
 public:
  virtual ~Browser() = default;
  // Starts loading `address` and returns at once. An empty address loads nothing.
  virtual void Navigate(const std::string& address) = 0;
  // Cancels loading in favour of the navigation that follows it.
  virtual void Stop() = 0;
};

}  // namespace pelterra::app
