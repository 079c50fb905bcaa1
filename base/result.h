// The one way a core function reports failure: it returns a Result<T> (a value, or the Error that
// kept it from one) or a Status (success, or an Error). Both must be looked at: ignoring one is a
// compile-time warning, since a failure that nobody reads is a failure reported as success.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pelterra {

// What kind of failure, for callers that answer some kinds differently.
enum class ErrorKind {
  kIo,             // a file or folder could not be read or written; the message says why
  kInvalidName,    // a name cannot name a file in its folder
  kInvalidData,    // the data cannot be stored as it is (text that is not UTF-8, say)
  kNoSecretStore,  // the secret store cannot be reached
  kStoreLocked,    // the secret store is there but stayed locked (its unlock prompt was dismissed)
  kUndecryptable,  // a protected value that no key in the secret store opens
};

struct Error {
  ErrorKind kind;
  std::string message;  // for the user, in plain words; may be empty
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit, as a plain return
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The error; only when !ok().
  const Error& error() const { return std::get<1>(state_); }

  // A result equals a value when it holds that value.
  friend bool operator==(const Result& result, const T& value) {
    return result.ok() && result.value() == value;
  }

 private:
  std::variant<T, Error> state_;
};

class [[nodiscard]] Status {
 public:
  Status() = default;                                // success
  Status(Error error) : error_(std::move(error)) {}  // NOLINT: implicit, as a plain return

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }

  // The error; only when !ok().
  const Error& error() const {
    assert(error_);
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace pelterra
