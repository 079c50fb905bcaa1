// The one way a core function reports failure: it returns a Result<T> (a value, or the Error that
// kept it from one) or a Status (success, or an Error). Both must be looked at: ignoring one is a
// compile-time warning, since a failure that nobody reads is a failure reported as success.
//
// The contract of both: value() (and *, ->) only when ok(), error() only when !ok(). Asking for
// the other is a fault of the program, which stops it at once with a message, in every build,
// rather than go on with a value that is not there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace pelterra {

// What kind of failure, for callers that answer some kinds differently. The kinds are generic; a
// subsystem names the ones it gives in its own words (items/store_errors.h).
enum class ErrorKind {
  kIo,           // a file or folder could not be read or written; the message says why
  kInvalidName,  // a name cannot name a file in its folder
  kInvalidData,  // the data cannot be stored as it is (text that is not UTF-8, say)
  kUnavailable,  // a service that the operation needs cannot be reached, or did not answer
  kRefused,      // the service is there but refused (it stayed locked, its prompt was dismissed)
  kUnreadable,   // stored data that cannot be turned back (no key opens it)
};

struct Error {
  ErrorKind kind;
  std::string message;  // for the user, in plain words; may be empty
};

namespace internal {
// Stops the program when a Result or Status is asked for what it does not hold.
[[noreturn]] inline void ContractBroken(const char* what) {
  std::fprintf(stderr, "pelterra: %s\n", what);
  std::abort();
}
}  // namespace internal

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::move(value)) {}      // NOLINT: implicit, as a plain return
  Result(Error error) : state_(std::move(error)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & { return *Value(); }
  const T& value() const& { return *Value(); }
  T&& value() && { return std::move(*Value()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return Value(); }
  const T* operator->() const { return Value(); }

  // The error; only when !ok().
  const Error& error() const {
    const Error* error = std::get_if<1>(&state_);
    if (error == nullptr) internal::ContractBroken("error() of a Result that holds a value");
    return *error;
  }

  // A result equals a value when it holds that value.
  friend bool operator==(const Result& result, const T& value) {
    return result.ok() && result.value() == value;
  }

 private:
  T* Value() {
    T* value = std::get_if<0>(&state_);
    if (value == nullptr) internal::ContractBroken("value() of a Result that holds an error");
    return value;
  }
  const T* Value() const { return const_cast<Result*>(this)->Value(); }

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
    if (!error_) internal::ContractBroken("error() of a Status that holds success");
    return *error_;
  }

  // Looks at the status and drops it, for a caller whose failures are told elsewhere (a shell
  // that reports what it could not open, say).
  void IgnoreError() const {}

 private:
  std::optional<Error> error_;
};

}  // namespace pelterra
