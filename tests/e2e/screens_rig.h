#pragma once
// Runs the game binary headless over the game's own data with levels of the test's choosing,
// scripts from tests/e2e/scripts/, and a player data folder that can be kept between launches.
//
// The program finds its data next to itself (a data/ folder beside the binary), so each run
// starts the real binary under a name inside a folder of our own whose data/ links to the
// game's data folders, except levels/, which holds copies of tests/e2e/levels/*.json.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace e2e_screens {

namespace fs = std::filesystem;

inline constexpr double kFrame = 1.0 / 60.0;

// Which of tests/e2e/levels/ each level number plays; every other level is "win".
using LevelMap = std::map<int, std::string>;
// The game's own thirty levels instead.
inline const LevelMap kGameLevels = {{0, "game"}};

struct Launch {
  int exitCode = -1;
  std::string err;
  std::vector<nlohmann::json> dumps;

  // The first dump at or after `time`, or null.
  [[nodiscard]] const nlohmann::json* At(double time) const {
    for (const auto& d : dumps)
      if (d["time"].get<double>() + 1e-6 >= time) return &d;
    return nullptr;
  }
  // The time of the first dump that satisfies `pred`, if any.
  template <class Pred>
  [[nodiscard]] std::optional<double> FirstTime(Pred pred) const {
    for (const auto& d : dumps)
      if (pred(d)) return d["time"].get<double>();
    return std::nullopt;
  }
  // The time of the dump before the first one that satisfies `pred`: the moment lies in
  // (before, first].
  template <class Pred>
  [[nodiscard]] std::optional<double> TimeBefore(Pred pred) const {
    double before = 0;
    for (const auto& d : dumps) {
      if (pred(d)) return before;
      before = d["time"].get<double>();
    }
    return std::nullopt;
  }
};

[[nodiscard]] inline std::string Screen(const nlohmann::json& d) { return d.value("screen", ""); }

class Game {
 public:
  explicit Game(const std::string& name, const LevelMap& levels = {}) {
    root_ = fs::path(::testing::TempDir()) / ("e2e_screens_" + name);
    fs::remove_all(root_);
    const fs::path data = root_ / "bin" / "data";
    const bool isGameLevels = levels.count(0) != 0;
    fs::create_directories(isGameLevels ? data : data / "levels");
    for (const auto& entry : fs::directory_iterator(SPINSIGHT_DATA_DIR))
      if (isGameLevels || entry.path().filename() != "levels")
        fs::create_directory_symlink(entry.path(), data / entry.path().filename());
    fs::create_directories(User());
    if (isGameLevels) return;
    const fs::path source = fs::path(SPINSIGHT_SOURCE_DIR) / "tests" / "e2e" / "levels";
    for (int id = 1; id <= 30; ++id) {
      const auto it = levels.find(id);
      const std::string kind = it == levels.end() ? "win" : it->second;
      fs::copy_file(source / (kind + ".json"), data / "levels" / ("Level_" + std::to_string(id) + ".json"));
    }
    fs::create_directories(User());
  }
  ~Game() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Given to every launch after the rig's own arguments ("--setting", "language=de").
  std::vector<std::string> listExtraArgs;

  // The player's data folder; the same for every launch of this game.
  [[nodiscard]] fs::path User() const { return root_ / "user"; }

  // Runs tests/e2e/scripts/<script> with `--pref KEY=VALUE` for each of `prefs`.
  Launch Run(const std::string& script, const std::map<std::string, int>& prefs = {}) {
    std::map<std::string, std::string> texts;
    for (const auto& [key, value] : prefs) texts[key] = std::to_string(value);
    return RunFile(fs::path(SPINSIGHT_SOURCE_DIR) / "tests" / "e2e" / "scripts" / script, texts);
  }
  // Runs the script `lines`; preference values may be texts.
  Launch RunLines(const std::string& lines, const std::map<std::string, std::string>& prefs = {}) {
    const fs::path file = root_ / ("script" + std::to_string(runs_ + 1) + ".txt");
    std::ofstream(file) << lines;
    return RunFile(file, prefs);
  }
  // Where `screenshot` lines of a test may write `name`.png.
  [[nodiscard]] std::string Shot(const std::string& name) const {
    return (root_ / (name + ".png")).string();
  }

 private:
  Launch RunFile(const fs::path& scriptFile, const std::map<std::string, std::string>& prefs) {
    std::vector<std::string> args = {(root_ / "bin" / "spinsight").string(), "--headless",
                                     "--seed", "7", "--data-dir", User().string(),
                                     "--script", scriptFile.string()};
    for (const auto& [key, value] : prefs) {
      args.push_back("--pref");
      args.push_back(key + "=" + value);
    }
    args.insert(args.end(), listExtraArgs.begin(), listExtraArgs.end());
    const fs::path out = root_ / ("run" + std::to_string(++runs_) + ".out");
    const fs::path err = root_ / ("run" + std::to_string(runs_) + ".err");
    Launch launch;
    launch.exitCode = Spawn(args, out, err);
    launch.err = Slurp(err);
    std::istringstream lines(Slurp(out));
    for (std::string line; std::getline(lines, line);)
      if (!line.empty() && line.front() == '{') launch.dumps.push_back(nlohmann::json::parse(line, nullptr, false));
    return launch;
  }

  static std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // The binary runs under the name args[0], so that it looks for its data beside that name.
  static int Spawn(const std::vector<std::string>& args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
      if (std::string_view(*e).rfind("SDL_", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, SPINSIGHT_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
  int runs_ = 0;
};

}  // namespace e2e_screens
