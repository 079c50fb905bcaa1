// A desktop shell for tests: records the addresses that the program asks it to open and the
// files it asks to show, and answers at once, as a desktop with no handler for them when `fails`
// is set.
#pragma once

#include <string>
#include <vector>

#include "app/shell.h"

namespace pelterra::test_support {

class RecordingShell : public app::Shell {
 public:
  void Open(const std::string& address, Done done = {}) override {
    opened.push_back(address);
    Answer(std::move(done));
  }
  void ShowInFolder(const std::string& path, Done done = {}) override {
    shown_in_folder.push_back(path);
    Answer(std::move(done));
  }
  std::vector<std::string> opened;
  std::vector<std::string> shown_in_folder;
  bool fails = false;

 private:
  void Answer(Done done) const {
    if (!done) return;
    if (fails) return done(Error{ErrorKind::kUnavailable, "no program for it in this test"});
    done(Status());
  }
};

}  // namespace pelterra::test_support
