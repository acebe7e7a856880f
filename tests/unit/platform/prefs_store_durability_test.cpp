#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "engine/platform/prefs_store.h"
#include "test_folder.h"

namespace {

// The child writes, tells the parent the write has returned, and is killed on the spot:
// whatever the store acknowledged must be on disk, with no close or flush to help it.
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

}  // namespace
