// The desktop's default handler for web addresses, through GIO.
#pragma once

#include "app/shell.h"

namespace pelterra::app {

class GioShell : public Shell {
 public:
  bool Open(const std::string& address) override;
};

}  // namespace pelterra::app
