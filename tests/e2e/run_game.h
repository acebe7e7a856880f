#pragma once
// Runs the game binary headless with a script on a fresh data folder and collects its output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  // Every JSON line of standard output (the dumps), in order.
  [[nodiscard]] std::vector<nlohmann::json> Dumps() const {
    std::vector<nlohmann::json> dumps;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') dumps.push_back(nlohmann::json::parse(line, nullptr, false));
    return dumps;
  }
};

// A data folder of its own for each test.
inline std::filesystem::path FreshDataDir(const std::string& name) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / ("e2e_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

#ifdef SPINSIGHT_LEVELS_BINARY
// The level checker's winning line of `level` (script lines, with its comment line); empty
// when the checker fails. Read through a pipe: tests running side by side share no file.
inline std::string CheckerSolution(int level) {
  const std::string cmd = std::string("'") + SPINSIGHT_LEVELS_BINARY + "' --solution " +
                          std::to_string(level) + " 2>/dev/null";
  FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}
#endif

inline std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `script` is written to a file next to the data folder; `extra` are more options.
inline RunResult RunGame(const std::filesystem::path& dataDir, const std::string& script,
                         const std::string& extra = "", const std::string& binary = SPINSIGHT_BINARY) {
  const auto scriptFile = dataDir.parent_path() / (dataDir.filename().string() + ".script");
  const auto outFile = dataDir.parent_path() / (dataDir.filename().string() + ".out");
  const auto errFile = dataDir.parent_path() / (dataDir.filename().string() + ".err");
  std::ofstream(scriptFile) << script;
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy '") + binary +
                          "' --headless --seed 7 --data-dir '" + dataDir.string() + "' --script '" +
                          scriptFile.string() + "' " + extra + " >'" + outFile.string() + "' 2>'" +
                          errFile.string() + "'";
  RunResult r;
  const int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outFile);
  r.err = Slurp(errFile);
  return r;
}

}  // namespace e2e
