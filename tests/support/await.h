// Waiting in tests for asynchronous calls to complete.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace pelterra::test_support {

// What runs while a test waits: the keyring tests run the main loop in it.
using Wait = std::function<void()>;

// Starts an asynchronous call with `start(done)` and returns what `done` received. Until it has,
// `wait` runs again and again, for at most a minute; without `wait` the call must complete before
// `start` returns, as calls to the memory store do. A call that does not complete throws, which
// fails the test.
template <class R>
R Await(const std::function<void(std::function<void(R)>)>& start, const Wait& wait = nullptr) {
  std::optional<R> result;
  start([&result](R answer) { result.emplace(std::move(answer)); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!result && wait && std::chrono::steady_clock::now() < deadline) wait();
  if (!result) throw std::runtime_error("the asynchronous call did not complete");
  return std::move(*result);
}

}  // namespace pelterra::test_support
