// A desktop shell for tests: records the addresses that the program asks it to open and the
// files it asks to show, and answers as a desktop with no handler for them when `fails` is set.
#pragma once

#include <string>
#include <vector>

#include "app/shell.h"

namespace pelterra::test_support {

class RecordingShell : public app::Shell {
 public:
  Status Open(const std::string& address) override {
    opened.push_back(address);
    return Answer();
  }
  Status ShowInFolder(const std::string& path) override {
    shown_in_folder.push_back(path);
    return Answer();
  }
  std::vector<std::string> opened;
  std::vector<std::string> shown_in_folder;
  bool fails = false;

 private:
  Status Answer() const {
    if (fails) return Error{ErrorKind::kUnavailable, "no program for it in this test"};
    return {};
  }
};

}  // namespace pelterra::test_support
