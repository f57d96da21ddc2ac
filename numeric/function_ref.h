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
      FunctionRef(F&& callable) {  // NOLINT: implicit on purpose, like a function pointer
    using Callable = std::remove_reference_t<F>;
    if constexpr (std::is_function_v<Callable>) {
      target_.function = reinterpret_cast<void (*)()>(&callable);
      call_ = [](Target target, Args... args) -> R {
        return reinterpret_cast<Callable*>(target.function)(std::forward<Args>(args)...);
      };
    } else if constexpr (std::is_pointer_v<Callable> &&
                         std::is_function_v<std::remove_pointer_t<Callable>>) {
      target_.function = reinterpret_cast<void (*)()>(callable);
      call_ = [](Target target, Args... args) -> R {
        return reinterpret_cast<Callable>(target.function)(std::forward<Args>(args)...);
      };
    } else {
      target_.object = const_cast<void*>(static_cast<const void*>(&callable));
      call_ = [](Target target, Args... args) -> R {
        return (*static_cast<Callable*>(target.object))(std::forward<Args>(args)...);
      };
    }
  }

  R operator()(Args... args) const { return call_(target_, std::forward<Args>(args)...); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  // A function is referred to by its address, anything else callable by the object's address.
  union Target {
    void* object;
    void (*function)();
  };
  Target target_{nullptr};
  R (*call_)(Target, Args...) = nullptr;
};

// An objective of n variables: takes a one-based point (entries 1..n) and may write to it.
using Objective = FunctionRef<double(double*)>;
// A gradient: takes the one-based point and fills the one-based gradient (entries 1..n).
using Gradient = FunctionRef<void(double*, double*)>;
// A function of one variable.
using ScalarFunction = FunctionRef<double(double)>;
