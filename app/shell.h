// The desktop's "open": hands a web address to the user's default web browser, or a file to the
// program the user opens it with. The window never waits on the desktop: each call returns at
// once and answers later.
#pragma once

#include <functional>
#include <string>

#include "base/result.h"

namespace pelterra::app {

class Shell {
 public:
  // Whether the desktop could hand it over: an error, in the desktop's words, when it could not
  // (no handler for the address, or the handler failed to start); a handler that starts and then
  // fails on its own is beyond what the desktop reports.
  using Done = std::function<void(Status)>;

  virtual ~Shell() = default;
  // Opens `address` with the default handler.
  virtual void Open(const std::string& address, Done done = {}) = 0;
  // Shows the file at `path` in the desktop's file manager, selected, or opens its folder where
  // no file manager can select it.
  virtual void ShowInFolder(const std::string& path, Done done = {}) = 0;
};

}  // namespace pelterra::app
