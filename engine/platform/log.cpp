#include "engine/platform/log.h"

#include <cstdio>
#include <ctime>
#include <memory>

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

int Log::AddFileSink(const std::filesystem::path& file) {
  std::FILE* raw = std::fopen(file.c_str(), "ae");
  if (!raw) {
    Error("log: cannot open " + file.string());
    return 0;
  }
  std::shared_ptr<std::FILE> out(raw, [](std::FILE* f) { std::fclose(f); });
  return AddSink([out](Level level, std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(out.get(), "%s %s%.*s\n", stamp, level == Level::Error ? "ERROR: " : "",
                 static_cast<int>(line.size()), line.data());
    std::fflush(out.get());
  });
}

}  // namespace engine
