#pragma once
// C++20 coroutines. The browser build's standard library (emscripten 3.1.6) has them only
// under std::experimental; the compiler finds them in std once they are named there.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
