/*
 * Runs tasks on a FiberKernel whose time comes from an EventQueue, and checks when each task runs.
 * Most tests add marks to a shared string in the order tasks get the processor, so one comparison
 * settles both order and timing. Time passes as the test runs the queue or a task inside call()
 * waits. The later tests call pace() first, which ties ticks to real time, and use offload() to
 * move blocking work to a helper thread.
 */
#include "host/kernel/fiber_kernel.h"

#include <gtest/gtest.h>
#include <sys/eventfd.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>

#include "host/kernel/descriptor.h"

namespace kest::host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::kWaitForever;
using platform::TaskId;

// The order of the members matters: the kernel holds on to the queue and tasks write to the trace,
// so both are declared before the kernel and destroyed after it.
class KernelTest : public testing::Test {
 protected:
  TaskId spawn(int priority, std::function<void()> body) { return kernel.taskSpawn("task", priority, 0, body); }
  // The mark is added when the task runs, not when it is spawned, so the trace gives the order of
  // running.
  TaskId spawnNoting(int priority, char mark) {
    return spawn(priority, [this, mark] { trace += mark; });
  }

  std::string trace;
  EventQueue queue;
  FiberKernel kernel{queue};
};

// A lower number is more urgent. The body of call() ranks between 20 and 100: 'a' interrupts it at
// once, while 'e' waits until it has ended. Under the lock 'c', 'd' and 'b' only become ready; the
// unlock then runs 'b' first for its priority, and 'c' before 'd' because it was spawned first.
TEST_F(KernelTest, SwitchesAtOnceToAMoreUrgentTaskUnlessLocked) {
  kernel.call([&] {
    spawnNoting(100, 'e');
    spawnNoting(10, 'a');
    kernel.taskLock();
    spawnNoting(20, 'c');
    spawnNoting(20, 'd');
    spawnNoting(10, 'b');
    trace += '(';
    kernel.taskUnlock();
    trace += ')';
  });
  EXPECT_EQ(trace, "a(bcd)e");
}

TEST_F(KernelTest, AResumeFailsOnASleeperAndIsNotRemembered) {
  const TaskId task = spawn(10, [&] {
    kernel.taskDelay(2);
    kernel.taskSuspend(kernel.taskIdSelf());
    trace += 'x';
  });
  // A tick is 5 ms, so the delay of two ticks is only half over and the task still sleeps.
  queue.runFor(5ms);
  EXPECT_FALSE(kernel.taskResume(task));
  // The task has now suspended itself. Had the failed resume been remembered, it would have passed
  // the suspension and left an 'x'.
  queue.runFor(1s);
  EXPECT_EQ(trace, "");
  EXPECT_TRUE(kernel.taskResume(task));
  // Running for no time at all still lets ready tasks run.
  queue.runFor(0s);
  EXPECT_EQ(trace, "x");
  // The task has ended, so its id is good for nothing; the chain is false only if all three calls
  // refuse it.
  EXPECT_FALSE(kernel.taskResume(task) || kernel.taskDelete(task) || kernel.taskIdVerify(task));
}

TEST_F(KernelTest, SemaphoresServeTheMostUrgentAndAFlushOnlyPresentWaiters) {
  const auto semaphore = kernel.semCCreate(0);
  const auto waiter = [&](int priority, char mark, int32_t ticks) {
    // The mark and the ticks are copied, because the task is still waiting after this helper has
    // returned.
    spawn(priority, [=, this] { trace += kernel.semTake(semaphore, ticks) ? mark : '-'; });
  };
  kernel.call([&] {
    waiter(30, 'c', kWaitForever);
    waiter(20, 'a', kWaitForever);
    waiter(20, 'b', kWaitForever);
    kernel.semGive(semaphore);
    trace += '|';
    // A flush lets 'b' and 'c' go as if they had been given the semaphore, the more urgent one
    // first. It leaves nothing behind, so 'x' and 'y' have to wait.
    kernel.semFlush(semaphore);
    waiter(20, 'x', 3);
    waiter(20, 'y', kWaitForever);
    kernel.taskDelay(2);
    trace += '|';
    // This is the third tick, on which the wait of 'x' runs out. The deletion then ends the
    // endless wait of 'y', also with false.
    kernel.taskDelay(1);
    kernel.semDelete(semaphore);
  });
  EXPECT_EQ(trace, "a|bc|--");
  EXPECT_FALSE(kernel.semGive(semaphore));
}

// Each task is more urgent than the call that spawns it, so it has already reached its wait when
// it is deleted.
TEST_F(KernelTest, ADeletedTaskIsUnwoundWhereverItWaits) {
  const Descriptor silent(::eventfd(0, 0));
  const auto semaphore = kernel.semCCreate(0);
  const std::vector<std::function<void()>> waits{
      [&] { kernel.taskDelay(1000); },
      [&] { kernel.taskSuspend(kernel.taskIdSelf()); },
      [&] { kernel.semTake(semaphore, kWaitForever); },
      [&] { kernel.waitForDescriptor(silent.get(), POLLIN); },
  };
  // Each task keeps a copy on its own stack. A count of 1 after the deletion proves that the stack
  // was unwound and its destructors ran.
  const auto token = std::make_shared<int>();
  for (const auto& wait : waits) {
    kernel.call([&] {
      const TaskId task = spawn(10, [&] {
        const auto held = token;
        wait();
        trace += 'x';
      });
      EXPECT_TRUE(kernel.taskDelete(task));
    });
    EXPECT_EQ(token.use_count(), 1);
  }
  ::eventfd_write(silent.get(), 1);
  // By now the descriptor is readable and the 1000 ticks, 5 s, are over, so a task that was still
  // waiting would leave its 'x'.
  queue.runFor(10s);
  EXPECT_EQ(trace, "");
}

TEST_F(KernelTest, KernelsAndEventsShareOneTimeline) {
  FiberKernel other(queue);
  // Moves the other kernel's tick from 5 ms to 5.16 ms. The order is then A at 5 ms, the task it
  // wakes, the event at 5.1 ms, B at 5.16 ms and A again at 10 ms.
  other.delayNextTick(160us);
  kernel.HVClkConnect([&] { trace += 'A'; });
  other.HVClkConnect([&] { trace += 'B'; });
  spawn(10, [&] {
    kernel.taskDelay(1);
    trace += 't';
  });
  queue.post(5100us, [&] { trace += 'e'; });
  queue.cancel(queue.post(1ms, [&] { trace += 'x'; }));
  queue.runFor(10ms);
  EXPECT_EQ(trace, "AteBA");
  EXPECT_EQ(kernel.HVGetTimer(), 10'000u);
}

TEST_F(KernelTest, PacedTicksGoOnBesideBlockingWorkAndBusyTasks) {
  queue.pace();
  // Atomic because the helper thread reads it while the kernel counts.
  std::atomic<int> ticks = 0;
  kernel.HVClkConnect([&] { ++ticks; });
  EXPECT_TRUE(kernel.call([&] {
    // The work ends only after three ticks, so this would hang if ticks stood still while a task
    // waits for its work.
    kernel.offload([&] {
      while (ticks < 3) std::this_thread::sleep_for(1ms);
    });
    // This loop never waits, so ticks reach it only through deliverDueTick().
    for (const int until = ticks + 3; ticks < until;) kernel.deliverDueTick();

    const int before = ticks;
    kernel.intLock();
    // Long enough for about three ticks to fall due. None may be delivered under the lock, nor at
    // the moment it is undone.
    std::this_thread::sleep_for(15ms);
    kernel.deliverDueTick();
    kernel.intUnlock();
    EXPECT_EQ(ticks, before);
  }));
}

// A disk that does not answer can hold the file worker for good, so a task that is deleted meanwhile does not wait for
// it. Its piece keeps what it owns, counts as under way until it ends, and holds back what was asked for after it.
TEST_F(KernelTest, BlockingWorkRunsInOrderAndOutlivesTheTaskThatAskedForIt) {
  queue.pace();
  // Shared and captured by value, since the work goes on after the task that asked for it, and its
  // stack, are gone.
  const auto blocked = std::make_shared<std::atomic<bool>>(true);
  const auto order = std::make_shared<std::string>();  // only the worker writes it, one piece after another
  const TaskId first = spawn(50, [&] {
    kernel.offload([blocked, order] {
      // The count ends the work after some 30 s, so that a failing test does not hang.
      for (int k = 0; k < 30'000 && *blocked; ++k) std::this_thread::sleep_for(1ms);
      *order += '1';
    });
    trace += 'x';
  });
  // Lets the first piece reach the worker before the others are asked for, which fixes the order.
  queue.runFor(10ms);
  for (const char piece : {'2', '3'}) {
    spawn(60, [&, piece] {
      kernel.offload([order, piece] { *order += piece; });
      trace += piece;
    });
    queue.runFor(10ms);
  }
  EXPECT_TRUE(kernel.taskDelete(first));
  queue.runFor(20ms);
  EXPECT_TRUE(kernel.isOffloading());
  EXPECT_EQ(trace, "");

  *blocked = false;
  EXPECT_TRUE(queue.runUntil([&] { return !kernel.isOffloading(); }, 10s));
  // The first piece ran to its end although its task was deleted; only that task's 'x' is missing
  // from the trace.
  EXPECT_EQ(*order, "123");
  EXPECT_EQ(trace, "23");
  EXPECT_EQ(kernel.offloadsEnded(), 3u);
}

// However many tasks a stalled disk holds, and however many are deleted, the threads and descriptors stay those that
// the kernel began with.
TEST_F(KernelTest, AStalledDiskHoldsNoMoreThreadsThanTheKernelBegan) {
  // Listing a folder opens a descriptor of its own, but it does so in both counts and cancels out.
  const auto threadsAndDescriptors = [] {
    return std::pair(std::distance(fs::directory_iterator("/proc/self/task"), {}),
                     std::distance(fs::directory_iterator("/proc/self/fd"), {}));
  };
  const auto before = threadsAndDescriptors();
  queue.pace();
  const auto blocked = std::make_shared<std::atomic<bool>>(true);
  // The first piece holds the worker and the other five queue behind it. All six count as ended
  // later, although their tasks were deleted.
  for (int cycle = 0; cycle < 6; ++cycle) {
    const TaskId task = spawn(50, [&] {
      kernel.offload([blocked] {
        for (int k = 0; k < 30'000 && *blocked; ++k) std::this_thread::sleep_for(1ms);
      });
    });
    queue.runFor(10ms);
    EXPECT_TRUE(kernel.taskDelete(task));
  }
  EXPECT_EQ(threadsAndDescriptors(), before);
  *blocked = false;
  EXPECT_TRUE(queue.runUntil([&] { return !kernel.isOffloading(); }, 10s));
  EXPECT_EQ(kernel.offloadsEnded(), 6u);
}

}  // namespace
}  // namespace kest::host
