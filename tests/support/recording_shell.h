// A desktop shell for tests: records the addresses that the program asks it to open.
#pragma once

#include <string>
#include <vector>

#include "app/shell.h"

namespace pelterra::test_support {

class RecordingShell : public app::Shell {
 public:
  void Open(const std::string& address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

}  // namespace pelterra::test_support
