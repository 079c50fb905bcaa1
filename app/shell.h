// The desktop's "open": hands a web address to the user's default web browser.
#pragma once

#include <string>

namespace pelterra::app {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `address` with the default handler. False when the desktop could not hand it over
  // (no handler for the address, or the handler failed to start); a handler that starts and
  // then fails on its own is beyond what the desktop reports.
  virtual bool Open(const std::string& address) = 0;
};

}  // namespace pelterra::app
