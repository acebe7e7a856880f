#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/component.h"

namespace spinsight {

namespace callback_detail {
inline std::uint64_t NextId() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace callback_detail

// The game's handler type: Callback<> takes nothing, Callback<T> one argument, Callback<T, U>
// two. A handler is its target object together with its function, so two handlers made by
// Bind(obj, &Class::Method) from the same object and method are equal, and removing one from
// a list removes exactly that registration. A handler made from a lambda is equal only to
// its own copies. Calling an empty handler does nothing. A handler bound to a component does
// nothing once that component is destroyed; any other target must outlive the handler.
template <class... Args>
class Callback {
  static_assert(sizeof...(Args) <= 2, "a Callback takes at most two arguments");

 public:
  Callback() = default;
  Callback(std::nullptr_t) noexcept {}

  // A free function (or a lambda without captures turned into one).
  template <class R, class... P>
    requires std::is_invocable_v<R (*)(P...), Args...>
  Callback(R (*function)(P...)) {
    if (!function) return;
    invoke_ = [function](Args... args) { function(std::forward<Args>(args)...); };
    SetFunction(function);
  }

  // Any other callable, typically a lambda.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> &&
             !std::is_pointer_v<std::decay_t<F>> &&
             !std::is_function_v<std::remove_reference_t<F>> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>)
  Callback(F&& callable) {
    if constexpr (requires { static_cast<bool>(callable); }) {
      if (!static_cast<bool>(callable)) return;
    }
    invoke_ = [f = std::forward<F>(callable)](Args... args) mutable {
      std::invoke(f, std::forward<Args>(args)...);
    };
    uniqueId_ = callback_detail::NextId();
  }

  // target->*method, identified by both.
  template <class C, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, C*, Args...>
  [[nodiscard]] static Callback Bind(C* target, M method) {
    Callback c;
    if (!target || !method) return c;
    if constexpr (std::is_base_of_v<engine::Component, C>) {
      c.invoke_ = [target, method, alive = target->Liveness()](Args... args) {
        if (alive.expired() || target->IsDestroyed()) return;
        std::invoke(method, target, std::forward<Args>(args)...);
      };
    } else {
      c.invoke_ = [target, method](Args... args) {
        std::invoke(method, target, std::forward<Args>(args)...);
      };
    }
    c.target_ = static_cast<const volatile void*>(target);
    c.SetFunction(method);
    return c;
  }

  void operator()(Args... args) const {
    if (invoke_) invoke_(std::forward<Args>(args)...);
  }
  explicit operator bool() const noexcept { return static_cast<bool>(invoke_); }
  [[nodiscard]] const volatile void* Target() const noexcept { return target_; }

  friend bool operator==(const Callback& a, const Callback& b) noexcept {
    if (!a.invoke_ || !b.invoke_) return !a.invoke_ && !b.invoke_;
    if (a.uniqueId_ != b.uniqueId_ || a.target_ != b.target_) return false;
    const Function& f = a.function_;
    const Function& g = b.function_;
    if (!f.value || !g.value) return !f.value && !g.value;
    return *f.type == *g.type && f.equal(f.value.get(), g.value.get());
  }

 private:
  // Function and member pointers of any type, compared as what they are (with ==).
  struct Function {
    const std::type_info* type = nullptr;
    std::shared_ptr<const void> value;
    bool (*equal)(const void*, const void*) = nullptr;  // both of `type`
  };
  template <class Fn>
  void SetFunction(Fn function) {
    function_.type = &typeid(Fn);
    function_.value = std::make_shared<const Fn>(function);
    function_.equal = [](const void* x, const void* y) {
      return *static_cast<const Fn*>(x) == *static_cast<const Fn*>(y);
    };
  }

  std::function<void(Args...)> invoke_;
  const volatile void* target_ = nullptr;
  Function function_;
  std::uint64_t uniqueId_ = 0;
};

}  // namespace spinsight
