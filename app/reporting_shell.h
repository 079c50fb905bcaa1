// A desktop shell that tells the program when the desktop could not open an address, so
// that the window can say so instead of leaving the user waiting for a browser.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/shell.h"

namespace pelterra::app {

class ReportingShell : public Shell {
 public:
  using FailureHandler = std::function<void(const std::string& address)>;
  ReportingShell(Shell& desktop, FailureHandler failed)
      : desktop_(desktop), failed_(std::move(failed)) {}

  bool Open(const std::string& address) override {
    if (desktop_.Open(address)) return true;
    failed_(address);
    return false;
  }
  bool ShowInFolder(const std::string& path) override {
    if (desktop_.ShowInFolder(path)) return true;
    failed_(path);
    return false;
  }

 private:
  Shell& desktop_;
  FailureHandler failed_;
};

}  // namespace pelterra::app
