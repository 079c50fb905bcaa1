// A desktop shell for tests: records the addresses that the program asks it to open and the
// files it asks to show, and answers as a desktop with no handler for them when `fails` is set.
#pragma once

#include <string>
#include <vector>

#include "app/shell.h"

namespace pelterra::test_support {

class RecordingShell : public app::Shell {
 public:
  bool Open(const std::string& address) override {
    opened.push_back(address);
    return !fails;
  }
  bool ShowInFolder(const std::string& path) override {
    shown_in_folder.push_back(path);
    return !fails;
  }
  std::vector<std::string> opened;
  std::vector<std::string> shown_in_folder;
  bool fails = false;
};

}  // namespace pelterra::test_support
