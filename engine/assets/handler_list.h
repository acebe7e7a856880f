#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// An ordered list of calls, e.g. a button's click handlers. Authored in templates as
//   [{"target": "Path", "kind": "UIController", "op": "OnPlayButtonClick", "arg": 3}]
// and bound when the template is instantiated; code may add calls too.
class HandlerList {
 public:
  using Call = std::function<void()>;

  void Add(Call call) { listCalls_.push_back(std::move(call)); }
  // A call on `target` (typically a lambda capturing it): skipped once the target has been
  // destroyed, even when the list outlives it.
  void Add(const Component& target, Call call) {
    listCalls_.push_back([alive = target.Liveness(), target = &target, call = std::move(call)] {
      if (!alive.expired() && !target->IsDestroyed() && call) call();
    });
  }
  void Clear() noexcept { listCalls_.clear(); }
  [[nodiscard]] bool IsEmpty() const noexcept { return listCalls_.empty(); }
  [[nodiscard]] std::size_t Size() const noexcept { return listCalls_.size(); }
  // Calls every handler in order. A handler may change the list; the change takes effect on
  // the next Invoke.
  void Invoke() const {
    if (listCalls_.empty()) return;
    const std::vector<Call> calls = listCalls_;
    for (const Call& call : calls)
      if (call) call();
  }

 private:
  std::vector<Call> listCalls_;
};

}  // namespace engine
