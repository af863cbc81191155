#include <gmock/gmock.h>
#include <malloc.h>

#include "module/system_values.h"
#include "support/idle_program.h"
#include "support/unit.h"

namespace kest::module {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

constexpr uint32_t kControlRegister = 0x8080F040;

class StartStopTest : public testing::Test {
 protected:
  void permitStop(bool permitted = true) {
    controller.module().values()[systemInfo().permissive] = permitted;
    unit.queue.runFor(200ms);
  }
  bool outputsLive() { return controller.board.read16(kControlRegister) & 0x8000; }
  std::vector<std::string> reports() {
    unit.queue.runFor(1s);
    return unit.takeReports();
  }
  // Without the events, of which other subsystems have their own.
  std::vector<std::string> states() {
    auto lines = reports();
    std::erase_if(lines, [](const std::string& line) { return !line.starts_with("state"); });
    return lines;
  }

  const Program program = support::idleProgram();
  support::Unit unit{{.program = &program, .library = {.footprintVersion = "-A"}}};
  host::Controller& controller = unit.controller;
};

TEST_F(StartStopTest, AnnouncesEachStateAndEndsEveryTask) {
  const int32_t firstTask = static_cast<int32_t>(controller.kernel.taskNameToId("tEventLog")) + 1;
  ASSERT_TRUE(controller.start());
  EXPECT_TRUE(outputsLive());
  EXPECT_THAT(states(),
              ElementsAre("state 8: Application is initializing", "state 3: CPU footprint 1000-0001-A (VxWorks 6.9)",
                          "state 3: Bdx Forge Version : 1.04-2", "state 9: Application is running"));
  permitStop();

  controller.call([&](Module& module) {
    EXPECT_EQ(module.tRGStart(), Result::Failed);
    EXPECT_EQ(module.tRGEnd(), Result::Done);
    EXPECT_EQ(module.tRGEnd(), Result::Failed);
  });
  EXPECT_FALSE(outputsLive());
  EXPECT_THAT(states(), ElementsAre("state 17: Application is stopping", "state 10: Application is stopped"));
  EXPECT_THAT(unit.console, testing::ContainsRegex("Begin tRGEnd\n.*tRGEnd Done\n"));
  for (int32_t id = firstTask; id < firstTask + 1000; ++id) {
    EXPECT_THAT(controller.kernel.taskName(platform::TaskId{id}), testing::AnyOf("", "tEventLog"));
  }
}

TEST_F(StartStopTest, AStopNeedsThePermissiveUntilASlipHasLockedTheOutputs) {
  ASSERT_TRUE(controller.start());
  permitStop(false);
  unit.queue.runFor(1s);  // the slip monitor begins late
  EXPECT_FALSE(controller.stop());
  EXPECT_THAT(reports(), Contains("state 3: Can not stop. SYS_INFO->STOP_PER field is FALSE."));
  EXPECT_THAT(unit.console, HasSubstr("Can not stop. SYS_INFO->STOP_PER field is FALSE.\n"));
  EXPECT_TRUE(outputsLive());

  controller.kernel.withhold(controller.kernel.taskNameToId("_R40"), true);
  EXPECT_THAT(reports(), Contains("event 6: RateGroup40 Slip detected, all I/O is disabled"));
  EXPECT_TRUE(outputsLive());
  unit.queue.runFor(500ms);
  EXPECT_FALSE(outputsLive());
  EXPECT_TRUE(controller.stop());
}

// The monitor's count of passes since the slip, and its announcement, are the loaded module's: a restart keeps them.
TEST_F(StartStopTest, AfterARestartASlipLocksTheOutputsAtTheMonitorsFirstPassAndIsAnnouncedOnce) {
  const auto slip = [&] {
    unit.queue.runFor(1500ms);  // the slip monitor begins late
    EXPECT_TRUE(outputsLive());
    unit.takeReports();
    controller.kernel.withhold(controller.kernel.taskNameToId("_R40"), true);
    ASSERT_TRUE(unit.queue.runUntil([&] { return !controller.module().state().VmeMasterController; }, 1s));
  };
  const auto notRunning = [&] { return std::ranges::count(states(), "state 18: Application is NOT running"); };

  ASSERT_TRUE(controller.start());
  slip();
  unit.queue.runFor(200ms);
  EXPECT_TRUE(outputsLive());
  unit.queue.runFor(1s);
  EXPECT_EQ(notRunning(), 2);  // the slip, and the lock 1.1 to 1.2 s after it once the service protocol has closed
  EXPECT_FALSE(outputsLive());

  ASSERT_TRUE(controller.stop());
  ASSERT_TRUE(controller.start());
  slip();
  unit.queue.runFor(200ms);
  EXPECT_FALSE(outputsLive());
  unit.queue.runFor(1s);
  EXPECT_EQ(notRunning(), 1);
  EXPECT_TRUE(controller.stop());
}

TEST_F(StartStopTest, WrongHardwareOrPlatformSoftwareFailsTheStart) {
  const std::string notSimplex = "event 6: Switch settings are not correct for simplex Kest700.";
  const std::string redundant = "event 6: To run Kest700 the hardware must be configured for non-Redundant.";
  const std::string wrongFootprint = "event 6: ERROR: Wrong footprint version installed.";
  const struct {
    std::optional<int32_t> hardwareFlag;
    uint32_t switches;
    const char* kernel;
    const char* footprint;
    std::vector<std::string> texts;
  } cases[] = {
      {1, 0b1000, "VxWorks 6.9.4", "1000-0001X", {}},
      {0, 2, "VxWorks 6.9", "1000-0001", {redundant, notSimplex}},
      {0, 0, "VxWorks 6.9", "1000-0001", {notSimplex}},
      {1, 1, "VxWorks 6.9", "1000-0001", {notSimplex}},
      {std::nullopt, 0, "VxWorks 6.9", "1000-0001", {notSimplex}},
      {1, 0, "VxWorks 6.8", "1000-0001", {wrongFootprint}},
      {1, 0, "VxWorks 6.9", "1000-0002", {wrongFootprint, "event 3:   The footprint is 1000-0002, expected 1000-0001"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    host::HostLibrary& library = controller.library;
    library.symbols().HVGetKestDR = nullptr;
    if (c.hardwareFlag) library.symbols().HVGetKestDR = [&c] { return *c.hardwareFlag; };
    library.options.dipSwitches = c.switches;
    library.options.kernelVersion = c.kernel;
    library.options.footprintPartNumber = c.footprint;

    const bool good = c.texts.empty();
    EXPECT_EQ(controller.start(), good);
    const auto lines = reports();
    EXPECT_THAT(lines, IsSupersetOf(c.texts));
    EXPECT_EQ(std::ranges::count(lines, redundant), std::ranges::count(c.texts, redundant));
    EXPECT_EQ(library.applicationState(), good ? 9 : 18);
    EXPECT_EQ(outputsLive(), good);
    EXPECT_EQ(controller.module().executive().task(RateGroup::R10).framesCompleted() == 1, !good);
    permitStop(good);
    ASSERT_TRUE(controller.stop());
  }
}

TEST_F(StartStopTest, TheResetEventStartsANewModule) {
  ASSERT_TRUE(controller.start());
  permitStop();
  states();
  controller.call([](Module& module) {
    module.platform().outputLock.Assert_IOLOCK();
    module.platform().events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
  });
  EXPECT_FALSE(outputsLive());
  unit.queue.runFor(10s);
  EXPECT_THAT(states(), IsSupersetOf({"state 10: Application is stopped", "state 9: Application is running"}));
  EXPECT_TRUE(outputsLive());
  EXPECT_FALSE(controller.module().platform().outputLock.Query_IOLOCK());
}

TEST_F(StartStopTest, AResetThatComesDuringAStartOrAStopIsIgnored) {
  const auto resetSoon = [&] {
    unit.queue.post(300ms, [&] {
      controller.kernel.taskSpawn("tReset", host::FiberKernel::kCallerPriority, 0, [&] {
        controller.module().platform().events.SendAppEvent(platform::AppEventCode::Reset, "Resetting Control");
      });
    });
  };
  resetSoon();
  ASSERT_TRUE(controller.start());
  unit.queue.runFor(10s);
  EXPECT_THAT(states(),
              ElementsAre("state 8: Application is initializing", "state 3: CPU footprint 1000-0001-A (VxWorks 6.9)",
                          "state 3: Bdx Forge Version : 1.04-2", "state 9: Application is running"));
  permitStop();
  resetSoon();
  ASSERT_TRUE(controller.stop());
  unit.queue.runFor(10s);
  EXPECT_FALSE(controller.isStarted());
  EXPECT_THAT(states(), ElementsAre("state 17: Application is stopping", "state 10: Application is stopped"));
}

TEST(RestartTest, FiftyRestartsLeakNothing) {
  const Program program = support::idleProgram();
  support::Unit unit({.program = &program, .network = {.enabled = true}});
  host::Controller& controller = unit.controller;
  const auto cycle = [&] {
    ASSERT_TRUE(controller.start());
    controller.module().values()[systemInfo().permissive] = true;
    unit.queue.runFor(5s);
    ASSERT_TRUE(controller.stop());
    unit.reports.clear();
    unit.console.clear();
  };
  const auto descriptors = [] { return std::ranges::distance(std::filesystem::directory_iterator("/proc/self/fd")); };

  for (int k = 0; k < 3; ++k) cycle();
  const auto descriptorsBefore = descriptors();
  const size_t semaphoresBefore = controller.kernel.semaphoreCount();
  const size_t bytesBefore = ::mallinfo2().uordblks;
  for (int k = 0; k < 50; ++k) cycle();
  EXPECT_EQ(descriptors(), descriptorsBefore);
  EXPECT_EQ(controller.kernel.semaphoreCount(), semaphoresBefore);
  EXPECT_LT(::mallinfo2().uordblks, bytesBefore + 16'384);  // the allocator keeps some freed blocks for itself
}

}  // namespace
}  // namespace kest::module
