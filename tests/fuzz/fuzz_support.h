#pragma once
// What every fuzz target shares: the input as text, a check that turns a broken promise into
// a report, and a network that is never reached.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A failed check aborts, so libFuzzer keeps the input that broke it.
inline void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Fuzzed inputs name arbitrary addresses: every transfer goes to a proxy on a closed loopback
// port, so none leaves the machine and each fails at once.
inline void KeepOffTheNetwork() {
  setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
  setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
  setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
  unsetenv("NO_PROXY");
  unsetenv("no_proxy");
}

}  // namespace fuzz
