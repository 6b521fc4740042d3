// Failures as values: a Result holds either a value or an error.
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace signin {

// Keeps the value at index 0 of a variant and the error at index 1; the index alone decides ok().
// Callers test that first, because reading the side that is not held throws
// std::bad_variant_access.
template <class T, class E>
class Result {
  static_assert(!std::is_same_v<T, E>, "a Result needs distinct value and error types");

 public:
  // Implicit, so a function can return a plain value or error directly.
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  // Moves the value out of a temporary Result, which also allows move-only types.
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const E& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, E> v_;
};

}  // namespace signin
