#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "events/callback.h"

namespace spinsight {

// A process-wide table of named events, one table per argument list: EventDispacher<>,
// EventDispacher<T>, EventDispacher<T, U>. An event raised with one int reaches only the
// handlers registered through EventDispacher<int> under that name.
//
// Thread-safe: any thread may add, remove and dispatch at any time. A name's handlers are an
// immutable chain: adding or removing stores a new chain under the table's lock, and Dispatch
// takes the current chain under that lock and calls it after letting go, on the dispatching
// thread. So a handler may add or remove handlers (itself too), and a dispatch already running
// keeps calling the chain it started with.
template <class... Args>
class EventDispacher {
 public:
  using Handler = Callback<Args...>;
  using Chain = std::vector<Handler>;

  EventDispacher() = delete;

  // Registers `handler` once more at the end of the chain; an empty handler is ignored.
  static void AddListener(std::string_view eventType, const Handler& handler) {
    if (!handler) return;
    Table& table = GetTable();
    std::lock_guard lock(table.lock);
    auto it = table.entries.find(eventType);
    if (it == table.entries.end())
      it = table.entries.emplace(std::string(eventType), std::make_shared<const Chain>()).first;
    auto next = std::make_shared<Chain>(*it->second);
    next->push_back(handler);
    it->second = std::move(next);
  }

  // Drops the last registration of `handler`; the name's entry goes with its last handler.
  static void RemoveListener(std::string_view eventType, const Handler& handler) {
    Table& table = GetTable();
    std::lock_guard lock(table.lock);
    const auto it = table.entries.find(eventType);
    if (it == table.entries.end()) return;
    const Chain& chain = *it->second;
    for (std::size_t i = chain.size(); i-- > 0;) {
      if (!(chain[i] == handler)) continue;
      auto next = std::make_shared<Chain>(chain);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      it->second = std::move(next);
      break;
    }
    if (it->second->empty()) table.entries.erase(it);
  }

  // Calls the name's handlers in the order they were added.
  static void Dispatch(std::string_view eventType, Args... args) {
    Table& table = GetTable();
    std::shared_ptr<const Chain> chain;  // keeps it alive even if a handler removes the entry
    {
      std::lock_guard lock(table.lock);
      const auto it = table.entries.find(eventType);
      if (it == table.entries.end()) return;
      chain = it->second;
    }
    for (const Handler& handler : *chain) handler(args...);
  }

  // How many registrations the name has (0 when it has no entry).
  [[nodiscard]] static std::size_t ListenerCount(std::string_view eventType) {
    Table& table = GetTable();
    std::lock_guard lock(table.lock);
    const auto it = table.entries.find(eventType);
    return it == table.entries.end() ? 0 : it->second->size();
  }
  [[nodiscard]] static bool HasEntry(std::string_view eventType) {
    Table& table = GetTable();
    std::lock_guard lock(table.lock);
    return table.entries.find(eventType) != table.entries.end();
  }

 private:
  struct Table {
    std::mutex lock;
    std::map<std::string, std::shared_ptr<const Chain>, std::less<>> entries;
  };
  static Table& GetTable() {
    static Table table;
    return table;
  }
};

}  // namespace spinsight
