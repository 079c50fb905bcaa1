// The desktop's default handlers for web addresses and files, through GIO, asynchronously: the
// launch of a program and the file manager's D-Bus call answer from the main loop.
#pragma once

#include "app/shell.h"
#include "base/cancellation.h"

namespace pelterra::app {

class GioShell : public Shell {
 public:
  void Open(const std::string& address, Done done = {}) override;
  // Asks the desktop's file manager (org.freedesktop.FileManager1) to show the file; without one,
  // or when it does not answer within a second, opens the folder.
  void ShowInFolder(const std::string& path, Done done = {}) override;

 private:
  // What is under way is given up when the shell goes.
  OwnedCancellation lifetime_;
};

}  // namespace pelterra::app
