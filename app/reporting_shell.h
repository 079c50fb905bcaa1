// A desktop shell that tells the program when the desktop could not open an address or show a
// file, and why, so that the window can say so instead of leaving the user waiting.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "app/shell.h"
#include "base/cancellation.h"

namespace pelterra::app {

class ReportingShell : public Shell {
 public:
  using FailureHandler = std::function<void(const std::string& what, const Error& error)>;
  ReportingShell(Shell& desktop, FailureHandler failed)
      : desktop_(desktop), failed_(std::move(failed)) {}

  void Open(const std::string& address, Done done = {}) override {
    desktop_.Open(address, Told(address, std::move(done)));
  }
  void ShowInFolder(const std::string& path, Done done = {}) override {
    desktop_.ShowInFolder(path, Told(path, std::move(done)));
  }

 private:
  // `done`, after the failure of the call about `what` has been told; neither once the shell
  // has gone.
  Done Told(const std::string& what, Done done) {
    return lifetime_.get().Guard([this, what, done = std::move(done)](Status status) {
      if (!status) failed_(what, status.error());
      if (done) done(std::move(status));
    });
  }

  Shell& desktop_;
  FailureHandler failed_;
  OwnedCancellation lifetime_;
};

}  // namespace pelterra::app
