#pragma once
#include <string>
#include <vector>

namespace engine {

// The languages the system's user prefers, best first, as locale names ("de_DE.UTF-8",
// "pt-BR", "fr"): the variables LANGUAGE (a colon-separated list), LC_ALL, LC_MESSAGES and
// LANG in that order, then what SDL reports for the platform. Unset and empty ones are left
// out; the list may hold repeats.
[[nodiscard]] std::vector<std::string> PreferredLocales();

}  // namespace engine
