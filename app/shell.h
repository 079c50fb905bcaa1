// The desktop's "open": hands a web address to the user's default web browser.
#pragma once

#include <string>

namespace pelterra::app {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `address` with the default handler; failures are not reported.
  virtual void Open(const std::string& address) = 0;
};

}  // namespace pelterra::app
