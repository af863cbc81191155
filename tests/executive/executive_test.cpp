/*
 * Runs the executive's rate groups on a simulated kernel whose time moves only when a test asks
 * for it. The test program appends a letter to a text value for each frame and each copy, so the
 * trace shows the exact order of execution, while the gatherIo hook records the tick of each
 * release. Holding back a task provokes missed releases, and the tests then follow the slip
 * charge, the shutdown and the outputs being locked. The last test drives the load meter by
 * itself.
 */
#include "executive/executive.h"

#include <gmock/gmock.h>

#include "support/rig.h"

namespace kest::executive {
namespace {

using namespace std::chrono_literals;
using enum RateGroup;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr host::Time kTick = host::FiberKernel::kTickPeriod;

constexpr SystemInfo kInfo{{0}, {1},  {2},  {3}, {4}, {5}, {6}, {7}, {8}, {{{{0}, {1}, {2}, {3}, {4}}}, {5}, {6}},
                           {9}, {10}, {11}, {0}};
// Handles count from 0 within their own kind, so the sizes must cover the highest handle in use:
// numbers 0 to 11 need 12 values, and the seven load handles need 7.
constexpr MemoryLayout kLayout{{{.own = 12}, {}, {.own = 7}, {.own = 1}, {.own = 1}}};

// The program notes what it does in a text value.
constexpr Handle<TextSlot> kTrace{0};

void note(ValueMemory& values, std::string_view mark) {
  // The old text is copied into a temporary before the mark is appended, because the slot is both
  // source and target. The temporary lives until the assignment is done.
  values[kTrace] = std::string_view(std::string(values[kTrace].view()).append(mark));
}
template <char group>
void runGroup(const Frame& frame) {
  note(frame.values, std::string{group});
}
template <char slower>
void copy(ValueMemory& values) {
  note(values, std::string{slower});
}

// Frames are A to E, and a copy is the small letter of its slower group.
constexpr std::array<Program::Step, kRateGroupCount> kCopies{nullptr, copy<'b'>, copy<'c'>, copy<'d'>, copy<'e'>};
// Each group uses the same row of copies, so a small letter tells which slower group's values were
// copied, not who copied them. The first entry is null because R10 is the fastest and is no one's
// slower group.
constexpr Program kProgram{.runGroup = {runGroup<'A'>, runGroup<'B'>, runGroup<'C'>, runGroup<'D'>, runGroup<'E'>},
                           .move_vals = {kCopies, kCopies, kCopies, kCopies, kCopies}};

class ExecutiveTest : public testing::Test, private Hooks {
 protected:
  // The tasks use the executive and the state, which are destroyed before the rig, so they have to
  // be stopped first.
  ~ExecutiveTest() override { rig.stopTasks(); }

  void start(Site site = Site::OffTarget) {
    // Replaces the real lock by a recorder; any mode except 0x8000 counts as locked.
    rig.platform().outputLock.io_lock = [this](uint16_t mode) { locked = mode != 0x8000; };
    executive.emplace(rig.platform(), Application{kProgram, values, nullptr, state, *this}, kInfo, site, slipMemory);
    rig.run([this] {
      // The semaphore must exist before the tasks are created and is flushed last, when
      // ApplicationRunning and startTick are already set. The flush lets all waiting tasks go
      // together.
      state.app_inited = rig.kernel.semCCreate(0);
      executive->startIdleCounter();
      executive->CreateAllRgTasks();
      executive->startSupervision();
      rig.kernel.taskDelay(2);
      executive->connectRunningHook();
      state.ApplicationRunning = true;
      startTick = rig.kernel.tickCount();
      rig.kernel.semFlush(state.app_inited);
    });
  }

  std::string takeTrace() { return std::exchange(values[kTrace], {}).c_str(); }
  int charge(RateGroup group) { return executive->task(group).slipCharge(); }
  void runToNextRelease(RateGroup group) {
    const uint8_t before = executive->task(group).releases();
    // Comparing for a difference, and not for a greater value, still works when the 8-bit count
    // wraps from 255 to 0.
    ASSERT_TRUE(rig.runUntil([&] { return executive->task(group).releases() != before; }));
  }
  // Lets a frame begin and last through so many further releases.
  void overrun(RateGroup group, int releases) {
    rig.kernel.withhold(executive->task(group).pid(), true);
    // The loop waits for one release more than asked: the first begins the frame, and the rest are
    // the ones it misses.
    for (int k = 0; k <= releases; ++k) runToNextRelease(group);
    rig.kernel.withhold(executive->task(group).pid(), false);
    // Lets the late frame finish without moving the clock.
    rig.runFor(0s);
  }

  support::Rig rig;
  ValueMemory values{kLayout};
  SystemState state;
  SlipMonitorMemory slipMemory;
  std::optional<Executive> executive;
  uint64_t startTick = 0;
  std::map<RateGroup, std::vector<uint64_t>> releaseTicks;
  HVTime stampBase;
  bool locked = false;
  bool serviceClosed = false;

 private:
  void gatherIo(RateGroup released) override { releaseTicks[released].push_back(rig.kernel.tickCount() - startTick); }
  void rebaseTimeStamps(HVTime timeOfDay) override { stampBase = timeOfDay; }
  void closeServiceProtocol() override { serviceClosed = true; }
  void stampInputs() override {}
  void beginTick() override {}
  void endTick() override {}
  void beginGroup(RateGroup) override {}
  void beginFrame(RateGroup) override {}
  void logFrame(RateGroup) override {}
  void endNetworkYield() override {}
};

TEST_F(ExecutiveTest, ReleasesBeginOnTicks3To33AndKeepTheirPeriods) {
  start();
  rig.runFor(65 * kTick);
  // The first release comes one tick after a full period, and the second one period later: R20 has
  // a period of 4 ticks and runs at 5 and 9.
  for (const auto& [group, first, second] :
       {std::tuple(R10, 3u, 5u), {R20, 5u, 9u}, {R40, 9u, 17u}, {R80, 17u, 33u}, {R160, 33u, 65u}}) {
    EXPECT_THAT(std::span(releaseTicks[group]).first(2), ElementsAre(first, second)) << nameOf(group);
  }
}

TEST_F(ExecutiveTest, TheFirstFrameIsUnclockedAndFasterGroupsCopyAtASlowerRelease) {
  start();
  EXPECT_EQ(takeTrace(), "ABCDE");
  rig.runFor(9 * kTick);
  // These are ticks 3, 5, 7 and 9. At tick 9, R10 copies from R20 and R40 before its frame, R20
  // copies from R40, and R40 has nothing slower to copy from.
  EXPECT_EQ(takeTrace(),
            "A"
            "bAB"
            "A"
            "bcAcBC");
  // This stops at tick 32, one short of the tick on which all five groups are released together.
  rig.runFor(23 * kTick);
  EXPECT_TRUE(state._MajorTickComming && state.AllRgExecuted && !state.AllRgExecutedwMMM);

  takeTrace();
  // Set before the major tick, because that tick hands the time of day on as the base for the
  // stamps.
  values[kInfo.timeOfDay] = {7, 8};
  rig.runFor(kTick);
  EXPECT_EQ(takeTrace(), "bcdeAcdeBdeCeDE");
  EXPECT_TRUE(!state._MajorTickComming && state.AllRgExecutedwMMM);
  EXPECT_EQ(stampBase, (HVTime{7, 8}));
}

TEST_F(ExecutiveTest, OnlyTheStopPermissiveWaitsForAllGroupsToHaveRun) {
  start();
  rig.runFor(33 * kTick);
  EXPECT_TRUE(state._SYS_INFO_STOP_PER);
  EXPECT_FALSE(rig.platform().outputLock._SYS_INFO_LOCK_PER);
  rig.runFor(kTick);
  EXPECT_FALSE(state._SYS_INFO_STOP_PER);
}

TEST_F(ExecutiveTest, AThirdMissIsForgivenOnlyAfter64GoodReleases) {
  for (const int good : {64, 63}) {
    if (!executive) start();
    ASSERT_TRUE(rig.runUntil([&] { return charge(R20) == 0; }));
    overrun(R20, 2);
    // A miss costs 64 and a good release pays back 1; 128 is still tolerated. After 64 good
    // releases the next miss gives 64 + 64 = 128, after 63 it gives 65 + 64 = 129 and the
    // application stops.
    EXPECT_EQ(charge(R20), 128);
    // The release that begins the late frame is a good one too.
    for (int k = 1; k < good; ++k) runToNextRelease(R20);
    overrun(R20, 1);
    EXPECT_EQ(state.ApplicationRunning, good == 64);
  }
}

TEST_F(ExecutiveTest, ASlipEndsTheReleasesAndLocksTheOutputsAtTheMonitorsTwelfthPass) {
  start();
  rig.runFor(2s);
  rig.kernel.withhold(executive->task(R160).pid(), true);
  // Three misses in a row cost 192, which is over the limit of 128.
  overrun(R20, 3);
  EXPECT_FALSE(state.ApplicationRunning || state.VmeMasterController);
  EXPECT_TRUE(values[kInfo.RG_SLIP]);

  releaseTicks.clear();
  const uint32_t ticks = state.sysclock_ticks;
  // Up to 1095 ms the outputs are still free; by 1200 ms they are locked. The clock goes on
  // counting after the slip: 1200 ms are 240 ticks of 5 ms.
  rig.runFor(1095ms);
  EXPECT_FALSE(locked || serviceClosed || state.AllRgExecutedwMMM);
  rig.runFor(105ms);
  EXPECT_TRUE(locked && serviceClosed);
  EXPECT_EQ(state.sysclock_ticks - ticks, 240u);

  rig.runFor(5s);
  EXPECT_THAT(releaseTicks, IsEmpty());
  // The list is exact, so repeated monitor passes during the last five seconds must not add
  // events.
  EXPECT_THAT(rig.events(), ElementsAre(support::state(18, "Application is NOT running"),
                                        support::event(6, "RateGroup20 Slip detected, all I/O is disabled"),
                                        support::state(18, "Application is NOT running")));
  EXPECT_EQ(rig.console, "\n\nRateGroup Slip #20\n\n\n");
}

// Nothing is measured until the first window closes, and that must not read as a missing turbine.
TEST_F(ExecutiveTest, OnTargetTheTotalLoadIsAtLeast1FromTheStart) {
  start(Site::OnTarget);
  // Makes sure that the value below was there before any frame was released.
  ASSERT_TRUE(releaseTicks.empty());
  EXPECT_EQ(values[kInfo.loads.M_TOT_LOAD], 1);
  rig.runFor(400 * kTick);
  EXPECT_EQ(values[kInfo.loads.M_TOT_LOAD], 1);
  rig.runFor(kTick);
  EXPECT_EQ(values[kInfo.loads.M_TOT_LOAD], 1);
  rig.runFor(402 * kTick);
  EXPECT_EQ(values[kInfo.loads.IDLE_TIME], 99);
}

// R10 computes 2 ms of every 10, and R20 ends 7 ms after its release, of which R10 had the first 2.
TEST(LoadMeterTest, AGroupIsNotChargedForTheTimeThatFasterOnesTook) {
  for (const Site site : {Site::OnTarget, Site::OffTarget}) {
    host::EventQueue queue;
    host::FiberKernel kernel(queue);
    ValueMemory values(kLayout);
    TaskTimes times(kernel);
    LoadMeter meter(times, values, kInfo.loads, site);
    // Two windows of 402 ticks, each tick being 2 ms plus 3 ms.
    for (int tick = 0; tick < 2 * 402; ++tick) {
      times.UpdateTaskTimes();
      meter.tick();
      if (tick % 2 == 0) times.StartTaskTimeForRG(R10);
      if (tick % 4 == 0) times.StartTaskTimeForRG(R20);
      queue.runFor(2ms);
      if (tick % 2 == 0) times.EndTaskTimeForRG(R10);
      if (tick % 4 == 1) times.EndTaskTimeForRG(R20);
      queue.runFor(3ms);
    }
    EXPECT_EQ(values[kInfo.loads.groups[0]], 20);
    // R10 uses 2 of 10 ms, or 20 %. R20 ends after 7 ms but is charged 5 of its 20, or 25 %, which
    // makes 45 % in total. Off target the total stays at 0.
    EXPECT_NEAR(values[kInfo.loads.groups[1]], 25, 1);
    EXPECT_NEAR(values[kInfo.loads.M_TOT_LOAD], site == Site::OnTarget ? 45 : 0, site == Site::OnTarget ? 1 : 0);
    EXPECT_EQ(values[kInfo.loads.IDLE_TIME], 0);
  }
}

}  // namespace
}  // namespace kest::executive
