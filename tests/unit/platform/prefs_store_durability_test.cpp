#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "engine/platform/prefs_store.h"
#include "test_folder.h"

namespace {

// The child writes, flushes, tells the parent the flush has returned, and is killed on the
// spot: whatever the store acknowledged (a Flush that returned true) must be on disk, with
// no close to help it.
TEST(PrefsStoreDurability, AcknowledgedWriteSurvivesSigkill) {
  TestFolder folder;
  const auto file = folder / "prefs.db";
  constexpr int kTrials = 5;

  for (int trial = 1; trial <= kTrials; ++trial) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      engine::PrefsStore prefs(file);
      prefs.SetInt("trial", trial);
      prefs.SetString("note", "written in trial " + std::to_string(trial));
      if (!prefs.Flush()) _exit(3);
      const char done = 'w';
      if (write(fds[1], &done, 1) != 1) _exit(2);
      for (;;) pause();
    }
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    const bool signalled = poll(&wait, 1, 10000) == 1;
    char got = 0;
    const bool wrote = signalled && read(fds[0], &got, 1) == 1 && got == 'w';
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(wrote) << "trial " << trial << ": the child never finished its write";
    ASSERT_TRUE(WIFSIGNALED(status));

    CapturedLog captured;
    engine::PrefsStore reopened(file, &captured.log);
    EXPECT_TRUE(captured.errors.empty());
    EXPECT_EQ(reopened.GetInt("trial"), trial);
    EXPECT_EQ(reopened.GetString("note"), "written in trial " + std::to_string(trial));
  }
}

// The child keeps writing two keys in turn and flushes now and then, telling the parent each
// count it has acknowledged; it is killed while changes are still on their way. Nothing
// acknowledged may be lost, changes land in the order made, and the file stays usable.
TEST(PrefsStoreDurability, KilledWhileWritingKeepsWhatWasAcknowledgedInOrder) {
  TestFolder folder;
  const auto file = folder / "prefs.db";
  std::mt19937 random(10);
  constexpr int kTrials = 5;

  for (int trial = 1; trial <= kTrials; ++trial) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      engine::PrefsStore prefs(file);
      const std::int32_t start = prefs.GetInt("first");
      for (std::int32_t count = start + 1;; ++count) {
        prefs.SetInt("first", count);
        prefs.SetInt("second", count);
        if (count % 7 == 0) {
          if (!prefs.Flush()) _exit(3);
          if (write(fds[1], &count, sizeof count) != sizeof count) _exit(2);
        }
      }
    }
    close(fds[1]);
    const int acknowledgements = std::uniform_int_distribution<int>(1, 40)(random);
    std::int32_t acknowledged = 0;
    for (int i = 0; i < acknowledgements; ++i) {
      pollfd wait{fds[0], POLLIN, 0};
      if (poll(&wait, 1, 10000) != 1 ||
          read(fds[0], &acknowledged, sizeof acknowledged) != sizeof acknowledged)
        break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "trial " << trial << ": the child stopped by itself";
    ASSERT_GT(acknowledged, 0) << "trial " << trial << ": nothing was acknowledged";

    CapturedLog captured;
    engine::PrefsStore reopened(file, &captured.log);
    EXPECT_TRUE(captured.errors.empty());
    const std::int32_t first = reopened.GetInt("first");
    const std::int32_t second = reopened.GetInt("second");
    EXPECT_GE(second, acknowledged) << "trial " << trial;
    // "second" is always set after "first" with the same count.
    EXPECT_TRUE(first == second || first == second + 1)
        << "trial " << trial << ": first " << first << ", second " << second;
  }
}

}  // namespace
