// A desktop shell that tells the program when the desktop could not open an address or show a
// file, and why, so that the window can say so instead of leaving the user waiting. Its callers
// may drop the result (IgnoreError): the failure has been told.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/shell.h"

namespace pelterra::app {

class ReportingShell : public Shell {
 public:
  using FailureHandler = std::function<void(const std::string& what, const Error& error)>;
  ReportingShell(Shell& desktop, FailureHandler failed)
      : desktop_(desktop), failed_(std::move(failed)) {}

  Status Open(const std::string& address) override { return Told(address, desktop_.Open(address)); }
  Status ShowInFolder(const std::string& path) override {
    return Told(path, desktop_.ShowInFolder(path));
  }

 private:
  Status Told(const std::string& what, Status status) {
    if (!status) failed_(what, status.error());
    return status;
  }

  Shell& desktop_;
  FailureHandler failed_;
};

}  // namespace pelterra::app
