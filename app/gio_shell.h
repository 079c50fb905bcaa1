// The desktop's default handlers for web addresses and files, through GIO.
#pragma once

#include "app/shell.h"

namespace pelterra::app {

class GioShell : public Shell {
 public:
  Status Open(const std::string& address) override;
  // Asks the desktop's file manager (org.freedesktop.FileManager1) to show the file; without one,
  // opens the folder.
  Status ShowInFolder(const std::string& path) override;
};

}  // namespace pelterra::app
