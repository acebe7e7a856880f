#pragma once
#include <string>

namespace engine {

class Log;

// Hands an address the link opener has already checked to the system: the desktop's opener,
// or a new tab of the browser the game runs in. False (with a log line) when that fails.
bool LaunchLink(const std::string& url, Log* log);

}  // namespace engine
