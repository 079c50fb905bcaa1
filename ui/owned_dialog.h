// A dialog that a window opens and owns while it is open.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <gtkmm.h>

#include "ui/delete_later.h"

namespace pelterra::ui {

// Holds the dialog of one kind that a window has open, and lets it go once it has answered.
template <class Dialog>
class OwnedDialog {
 public:
  ~OwnedDialog() { Close(); }

  // Shows `dialog` and keeps it until it answers; then it hides, `answered` gets its response,
  // and the dialog goes once it has finished answering. A dialog of this kind still open goes
  // first.
  void Show(std::unique_ptr<Dialog> dialog, std::function<void(int response)> answered) {
    Close();
    dialog_ = std::move(dialog);
    dialog_->signal_response().connect([this, answered = std::move(answered)](int response) {
      dialog_->hide();
      // The dialog is answering its own signal: it goes once that is over.
      DeleteLater(std::move(dialog_));
      if (answered) answered(response);
    });
    dialog_->show();
  }

  // The dialog while it is open, or null.
  Dialog* get() const { return dialog_.get(); }

 private:
  void Close() {
    if (dialog_) dialog_->hide();
    dialog_.reset();
  }

  std::unique_ptr<Dialog> dialog_;
};

}  // namespace pelterra::ui
