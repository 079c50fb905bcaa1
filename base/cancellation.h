// Giving up an asynchronous operation that is under way.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelterra {

// Whoever starts an asynchronous operation keeps a Cancellation and hands a copy to the
// operation; copies share one state. Once cancelled, an operation takes no further step that its
// caller could see: it writes nothing and never calls back. A default Cancellation is not
// cancelled until Cancel() is called on it or a copy.
class Cancellation {
 public:
  Cancellation() : state_(std::make_shared<State>()) {}

  bool cancelled() const { return state_->cancelled; }

  // Cancels, once: runs every handler registered by OnCancel, in order. Later calls do nothing.
  void Cancel() const {
    if (state_->cancelled) return;
    state_->cancelled = true;
    auto handlers = std::move(state_->handlers);
    for (auto& handler : handlers) handler();
  }

  // Runs `handler` when Cancel() is called; at once when it has been already. An operation uses
  // it to stop what it waits for.
  void OnCancel(std::function<void()> handler) const {
    if (state_->cancelled) {
      handler();
    } else {
      state_->handlers.push_back(std::move(handler));
    }
  }

 private:
  struct State {
    bool cancelled = false;
    std::vector<std::function<void()>> handlers;
  };
  std::shared_ptr<State> state_;
};

}  // namespace pelterra
