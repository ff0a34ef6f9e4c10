#include "shell/processes/scheduler_sleep.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

// A sleep long enough that a test which waited it out would be seen to hang;
// each sleep below that must end early ends on work, not on time.
constexpr uint32_t kLongSleepTicks = 60 * 60;

class SchedulerSleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair_), 0);
    // Writable at once: the first look takes that edge.
    WatchSchedulerSocket(pair_[0]);
    SchedulerSleep(0);
  }
  void TearDown() override {
    UnwatchSchedulerSocket(pair_[0]);
    close(pair_[0]);
    close(pair_[1]);
  }
  int pair_[2] = {-1, -1};
};

TEST_F(SchedulerSleepTest, DataOnAWatchedSocketEndsTheSleepOnce) {
  EXPECT_FALSE(SchedulerSleep(0));
  ASSERT_EQ(write(pair_[1], "x", 1), 1);
  EXPECT_TRUE(SchedulerSleep(kLongSleepTicks));
  // Unread data wakes one sleep, not every sleep until it is read.
  EXPECT_FALSE(SchedulerSleep(1));
  ASSERT_EQ(write(pair_[1], "y", 1), 1);
  EXPECT_TRUE(SchedulerSleep(kLongSleepTicks));
}

TEST_F(SchedulerSleepTest, WakeAndPeerCloseEndTheSleepAndUnwatchedSocketsDoNot) {
  WatchSchedulerSocket(pair_[0]);  // twice: still one entry
  WakeScheduler();
  EXPECT_TRUE(SchedulerSleep(kLongSleepTicks));
  EXPECT_FALSE(SchedulerSleep(0));

  UnwatchSchedulerSocket(pair_[0]);
  ASSERT_EQ(write(pair_[1], "x", 1), 1);
  EXPECT_FALSE(SchedulerSleep(1));

  WatchSchedulerSocket(pair_[0]);
  SchedulerSleep(0);
  shutdown(pair_[1], SHUT_WR);
  EXPECT_TRUE(SchedulerSleep(kLongSleepTicks));
}
