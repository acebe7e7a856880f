/*
 * Passes each line, under one mutex, to standard error and then to the sinks in the order they
 * were added. A file sink is a lambda that stamps the line and appends it to a RotatingFile it
 * shares ownership of, so the file closes once the sink is gone. RotatingFile has no lock and
 * relies on the log's mutex being held while sinks run.
 */
#include "engine/platform/log.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <system_error>

namespace engine {

// The mutex is held while sinks run and is not recursive, so a sink must not call back into the
// same log.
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

namespace {

// The log file and its one older part; a line never splits between them.
class RotatingFile {
 public:
  RotatingFile(std::filesystem::path file, std::uintmax_t maxBytes)
      : file_(std::move(file)), maxBytes_(maxBytes) {}
  RotatingFile(const RotatingFile&) = delete;
  RotatingFile& operator=(const RotatingFile&) = delete;
  ~RotatingFile() {
    if (out_) std::fclose(out_);
  }

  bool Open() {
    out_ = std::fopen(file_.c_str(), "ae");
    if (!out_) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_, ec);
    size_ = ec ? 0 : size;
    return true;
  }

  void Append(const std::string& text) {
    // An empty file takes a line of any length. With maxBytes_ 100 and size_ 90, 10 more bytes
    // still fit and 11 rotate.
    if (size_ > 0 && size_ + text.size() > maxBytes_) Rotate();
    if (!out_) return;
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
    size_ += text.size();
  }

 private:
  void Rotate() {
    std::fclose(out_);
    std::filesystem::path older = file_;
    older += ".1";
    std::error_code ec;
    std::filesystem::rename(file_, older, ec);
    // Where the old part cannot be kept, starting the file afresh still keeps the bound.
    out_ = std::fopen(file_.c_str(), ec ? "we" : "ae");
    // Zero also after a failed reopen: Append then skips Rotate, which would close a null stream,
    // and drops the line.
    size_ = 0;
  }

  std::filesystem::path file_;
  std::uintmax_t maxBytes_;
  std::FILE* out_ = nullptr;
  std::uintmax_t size_ = 0;
};

}  // namespace

int Log::AddFileSink(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  auto out = std::make_shared<RotatingFile>(file, maxBytes);
  if (!out->Open()) {
    Error("log: cannot open " + file.string());
    return 0;
  }
  return AddSink([out](Level level, std::string_view line) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string text = stamp;
    text += level == Level::Error ? " ERROR: " : " ";
    text += line;
    text += '\n';
    out->Append(text);
  });
}

}  // namespace engine
