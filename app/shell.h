// The desktop's "open": hands a web address to the user's default web browser, or a file to the
// program the user opens it with.
#pragma once

#include <string>

#include "base/result.h"

namespace pelterra::app {

class Shell {
 public:
  virtual ~Shell() = default;
  // Opens `address` with the default handler. An error, in the desktop's words, when the desktop
  // could not hand it over (no handler for the address, or the handler failed to start); a
  // handler that starts and then fails on its own is beyond what the desktop reports.
  virtual Status Open(const std::string& address) = 0;
  // Shows the file at `path` in the desktop's file manager, selected, or opens its folder where
  // no file manager can select it. An error when neither could be done.
  virtual Status ShowInFolder(const std::string& path) = 0;
};

}  // namespace pelterra::app
