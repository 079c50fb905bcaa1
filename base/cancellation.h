// The one way in the program for work that may end after whoever started it has gone, or no
// longer wants its answer: a window closed while the keyring is asked, a page replaced while a
// call into it waits, a check stopped while its requests are under way.
//
// Whoever starts asynchronous work keeps an OwnedCancellation and hands its Cancellation to the
// work: copies share one state. Once cancelled, the work takes no further step that its starter
// could see: it writes nothing and calls nothing back. GLib's own asynchronous calls (GIO,
// libsoup, libsecret, WebKit) take gio(), which is cancelled with it, and answer through
// AsyncAnswer(), which lets their result go unseen once cancelled.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pelterra {

class Cancellation {
 public:
  Cancellation() : state_(std::make_shared<State>()) {}

  bool cancelled() const { return state_->cancelled; }

  // Cancels, once: cancels gio(), then runs every handler registered by OnCancel, in order. Later
  // calls do nothing.
  void Cancel() const {
    if (state_->cancelled) return;
    state_->cancelled = true;
    g_cancellable_cancel(state_->gio);
    auto handlers = std::move(state_->handlers);
    for (auto& handler : handlers) handler();
  }

  // Runs `handler` when Cancel() is called; at once when it has been already. Work uses it to
  // stop what it waits for.
  void OnCancel(std::function<void()> handler) const {
    if (state_->cancelled) {
      handler();
    } else {
      state_->handlers.push_back(std::move(handler));
    }
  }

  // A new Cancellation that is cancelled with this one, and may be cancelled alone: a step of the
  // work (one request of many, one call into a page).
  Cancellation Child() const {
    Cancellation child;
    OnCancel([child] { child.Cancel(); });
    return child;
  }

  // The GCancellable that is cancelled with this, for GLib's asynchronous calls; it lives as long
  // as a copy of this does.
  GCancellable* gio() const { return state_->gio; }

  // `callback` as a function that does nothing once this is cancelled.
  template <class Callback>
  auto Guard(Callback callback) const {
    return [state = state_, callback = std::move(callback)](auto&&... arguments) {
      if (!state->cancelled) callback(std::forward<decltype(arguments)>(arguments)...);
    };
  }

 private:
  struct State {
    State() : gio(g_cancellable_new()) {}
    ~State() { g_object_unref(gio); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    bool cancelled = false;
    GCancellable* gio;
    std::vector<std::function<void()>> handlers;
  };
  std::shared_ptr<State> state_;
};

// The Cancellation of whoever starts work, cancelled when its owner goes: a member of the window,
// the browser or the checker that starts the work.
class OwnedCancellation {
 public:
  OwnedCancellation() = default;
  ~OwnedCancellation() { cancellation_.Cancel(); }
  OwnedCancellation(const OwnedCancellation&) = delete;
  OwnedCancellation& operator=(const OwnedCancellation&) = delete;

  const Cancellation& get() const { return cancellation_; }
  // Cancels what was started so far, and begins afresh: the work of a stage that has ended (a
  // page replaced, a dialog's earlier request).
  void Renew() {
    Cancellation ended = std::exchange(cancellation_, Cancellation());
    ended.Cancel();
  }

 private:
  Cancellation cancellation_;
};

// A GAsyncReadyCallback and its data for one of GLib's asynchronous calls: calls
// `answered(source, result)`, which finishes the call, unless `cancellation` is cancelled by then;
// a call that is not finished lets its result go with its task. Pass them as the call's callback
// and user data.
template <class Answered>
std::pair<GAsyncReadyCallback, gpointer> AsyncAnswer(const Cancellation& cancellation,
                                                     Answered answered) {
  struct Pending {
    Cancellation cancellation;
    Answered answered;
  };
  auto* pending = new Pending{cancellation, std::move(answered)};
  return {[](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Pending> call(static_cast<Pending*>(data));
            if (!call->cancellation.cancelled()) call->answered(source, result);
          },
          pending};
}

}  // namespace pelterra
