#pragma once

#include <type_traits>
#include <utility>

// A non-owning reference to a callable, cheap to copy and free of allocation, for the
// objectives and gradients that the minimizers call many thousand times. The referenced
// callable must outlive the reference.
template <class Signature>
class FunctionRef;

template <class R, class... Args>
class FunctionRef<R(Args...)> {
 public:
  FunctionRef() = default;

  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
             std::is_invocable_r_v<R, F&, Args...>)
  FunctionRef(F&& callable)  // NOLINT: implicit on purpose, like a function pointer
      : object_(const_cast<void*>(static_cast<const void*>(&callable))),
        call_([](void* object, Args... args) -> R {
          return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  void* object_ = nullptr;
  R (*call_)(void*, Args...) = nullptr;
};

// An objective of n variables: takes a one-based point (entries 1..n) and may write to it.
using Objective = FunctionRef<double(double*)>;
// A gradient: takes the one-based point and fills the one-based gradient (entries 1..n).
using Gradient = FunctionRef<void(double*, double*)>;
// A function of one variable.
using ScalarFunction = FunctionRef<double(double)>;
