// A secret store held in memory, for tests that need a store they can look into or make fail.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "items/secret_store.h"
#include "items/store_errors.h"

namespace pelterra::test_support {

// Answers before a call returns, unless `answer_later` is set: then answers wait until
// AnswerWaiting(), for tests that look at a caller while it waits.
class MemorySecretStore final : public items::SecretStore {
 public:
  void LoadKeys(const Cancellation& cancellation, KeysDone done) override {
    Answer(cancellation, [this, done = std::move(done)] {
      ++load_calls;
      if (!reachable) return done(Unreachable());
      done(keys);
    });
  }

  void AddKey(const items::StoredKey& key, const Cancellation& cancellation,
              StatusDone done) override {
    Answer(cancellation, [this, key, done = std::move(done)] {
      if (!reachable) return done(Unreachable());
      keys.push_back(key);
      std::sort(keys.begin(), keys.end(),
                [](const items::StoredKey& a, const items::StoredKey& b) { return a.id < b.id; });
      done(Status());
    });
  }

  // Gives every waiting answer, in order, as the store is now; answers to calls that were
  // cancelled meanwhile are dropped. Answers that these lead to are given too.
  void AnswerWaiting() {
    while (!waiting_.empty()) {
      auto [cancellation, answer] = std::move(waiting_.front());
      waiting_.pop_front();
      if (!cancellation.cancelled()) answer();
    }
  }
  std::size_t waiting() const { return waiting_.size(); }

  static Error Unreachable() { return {items::kNoSecretStore, "no secret store in this test"}; }

  bool reachable = true;
  bool answer_later = false;
  std::vector<items::StoredKey> keys;
  int load_calls = 0;

 private:
  void Answer(const Cancellation& cancellation, std::function<void()> answer) {
    if (cancellation.cancelled()) return;
    if (answer_later) {
      waiting_.emplace_back(cancellation, std::move(answer));
    } else {
      answer();
    }
  }

  std::deque<std::pair<Cancellation, std::function<void()>>> waiting_;
};

}  // namespace pelterra::test_support
