#include "engine/platform/log.h"

#include <cstdio>

namespace engine {

void Log::Write(Level level, std::string_view line) {
  std::lock_guard lock(mutex_);
  if (toStderr_) {
    std::fprintf(stderr, "%s%.*s\n", level == Level::Error ? "ERROR: " : "",
                 static_cast<int>(line.size()), line.data());
  }
  for (auto& [id, sink] : sinks_) sink(level, line);
}

int Log::AddSink(Sink sink) {
  std::lock_guard lock(mutex_);
  sinks_.emplace_back(nextId_, std::move(sink));
  return nextId_++;
}

void Log::RemoveSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

}  // namespace engine
