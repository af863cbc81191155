/*
 * Runs Os calls as tasks on a Rig and checks what they return and how long they take by
 * rig.nowMs(). msTakenBy() brackets one rig.run(), so a duration covers everything its body waits
 * for. OutputLock is tested by itself, with a callback that records the words it switches.
 */
#include "support/rig.h"

namespace kest::platform {
namespace {

struct OsTest : testing::Test {
  int64_t msTakenBy(std::function<void()> body) {
    const int64_t start = rig.nowMs();
    rig.run(std::move(body));
    return rig.nowMs() - start;
  }

  support::Rig rig;
  Os& os = rig.platform().os;
};

TEST_F(OsTest, TimesAreCutToWholeTicks) {
  // A tick is 5 ms. A sleep lasts at least one tick, even for 0, while a semaphore wait of 4 ms is
  // cut to no wait.
  EXPECT_EQ(msTakenBy([&] { os.HVOS_SleepMillisec(0); }), 5);
  EXPECT_EQ(msTakenBy([&] { os.HVOS_SleepMillisec(19); }), 15);
  EXPECT_EQ(msTakenBy([&] { os.HVOS_SleepMinutes(1); }), 60'000);

  const SemaphoreId semaphore = os.HVOS_CreateSemaphore("test", 0);
  EXPECT_EQ(msTakenBy([&] { EXPECT_FALSE(os.HVOS_WaitSemaphore(semaphore, 4)); }), 0);
  EXPECT_EQ(msTakenBy([&] { EXPECT_FALSE(os.HVOS_WaitSemaphore(semaphore, 14)); }), 10);
  rig.spawn([&] {
    os.HVOS_SleepSeconds(100);
    os.HVOS_SignalSemaphore(semaphore);
  });
  EXPECT_EQ(msTakenBy([&] { EXPECT_TRUE(os.HVOS_WaitSemaphore(semaphore)); }), 100'000);
}

TEST_F(OsTest, AReleaseThatFindsTheTaskBusyIsLost) {
  int passes = 0;
  const auto body = [&] {
    for (;; ++passes) {
      // The worker parks itself here until it is resumed. The second resume finds it past this
      // point, returns false and is not remembered, so passes is still 1 after a whole second.
      os.HVOS_SuspendProcess(os.HVOS_GetCurrentProcessid());
      os.HVOS_SleepMillisec(10);
    }
  };
  rig.run([&] {
    const TaskId task = os.HVOS_CreateProcess(body, 4096, 50, "worker");
    EXPECT_FALSE(os.HVOS_SuspendProcess(task));
    EXPECT_TRUE(os.HVOS_ResumeProcess(task));
    EXPECT_FALSE(os.HVOS_ResumeProcess(task));
    os.HVOS_SleepSeconds(1);
    EXPECT_EQ(passes, 1);
    EXPECT_TRUE(os.HVOS_KillProcess(task));
    EXPECT_FALSE(os.HVOS_GetProcessStatus(task));
  });
}

TEST_F(OsTest, ATaskThatCannotBeMadeIsReported) {
  EXPECT_EQ(os.HVOS_CreateProcess([] {}, 4096, 256, "worker"), TaskId::None);
  EXPECT_EQ(rig.console, "ERROR Detecteed in CreateThread().\n     Could not Create Thread worker.\n");
}

TEST(OutputLockTest, LocksOnlyWithThePermissive) {
  std::vector<uint16_t> switched;
  // Locking passes 0x7FFF and unlocking 0x8000. Without _SYS_INFO_LOCK_PER io_lock is not called
  // at all, which is why two words are recorded.
  OutputLock lock{.io_lock = [&](uint16_t word) { switched.push_back(word); }};
  lock.Assert_IOLOCK();
  EXPECT_FALSE(lock.Query_IOLOCK());
  lock._SYS_INFO_LOCK_PER = true;
  lock.Assert_IOLOCK();
  EXPECT_TRUE(lock.Query_IOLOCK());
  lock.UnAssert_IOLOCK();
  EXPECT_FALSE(lock.Query_IOLOCK());
  EXPECT_EQ(switched, (std::vector<uint16_t>{0x7FFF, 0x8000}));
}

}  // namespace
}  // namespace kest::platform
