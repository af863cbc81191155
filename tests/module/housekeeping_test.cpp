#include "module/housekeeping.h"

#include <gtest/gtest.h>

#include "support/rig.h"

namespace kest::module {
namespace {

using namespace std::chrono_literals;

constexpr SerialPortValues kPort{{0}, {{{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}}}};
constexpr std::array kSettings{8, 2, 1, 1, 1, 1, 1, 3, 2, 1};
constexpr auto kPass = 400ms;

class HousekeepingTest : public testing::Test, private Housekeeping::Services {
 protected:
  HousekeepingTest() {
    std::ranges::copy(kSettings, values.mr_i().begin());
    state.ApplicationRunning = lock._SYS_INFO_LOCK_PER = true;
    rig.run([this] {
      state.app_inited = rig.kernel.semCCreate(0);
      rig.platform().devices.init_devs();
      serial.sio_control();
      housekeeping.start();
      rig.kernel.semFlush(state.app_inited);
    });
    rig.runFor(4s);
  }
  ~HousekeepingTest() override { rig.stopTasks(); }

  std::string callsWithin(host::Time time) {
    rig.runFor(time);
    return std::exchange(calls, {});
  }
  bool saveOutstandingAtStop() {
    bool outstanding = false;
    rig.run([&] { outstanding = housekeeping.stop(); });
    return outstanding;
  }

  support::Rig rig;
  platform::OutputLock& lock = rig.platform().outputLock;
  ValueMemory values{{{{.own = 1}, {}, {.own = 10}}}};
  executive::SystemState state;
  SerialSettings serial{rig.platform(), values, kPort};
  Housekeeping housekeeping{rig.platform(), state, serial, *this};
  std::string calls;
  uint32_t saveMs = 0;

 private:
  void saveTunables() override {
    calls += "save ";
    rig.platform().os.HVOS_SleepMillisec(saveMs);
  }
  void announceOutputLock() override { calls += "announce "; }
  void restartControl() override { calls += "restart "; }
};

TEST_F(HousekeepingTest, SavesOnceForEachRequest) {
  state._SYS_INFO_UPDATE_EE = true;
  EXPECT_EQ(callsWithin(5 * kPass), "save ");
  state._SYS_INFO_UPDATE_EE = false;
  state._QKCommandUpdateEE = true;
  EXPECT_EQ(callsWithin(5 * kPass), "save ");
  state._SYS_INFO_UPDATE_EE = true;
  EXPECT_EQ(callsWithin(kPass), "save ");
}

TEST_F(HousekeepingTest, AStopTellsOfASaveThatItWasAskedForAndHasNotMade) {
  state._SYS_INFO_UPDATE_EE = true;
  EXPECT_EQ(callsWithin(2 * kPass), "save ");
  EXPECT_FALSE(saveOutstandingAtStop());
  state._QKCommandUpdateEE = true;
  EXPECT_TRUE(saveOutstandingAtStop());
}

TEST_F(HousekeepingTest, AStopInTheMiddleOfASaveLeavesItToBeMade) {
  saveMs = 1000;
  state._QKCommandUpdateEE = true;
  EXPECT_EQ(callsWithin(kPass), "save ");
  EXPECT_TRUE(saveOutstandingAtStop());
}

TEST_F(HousekeepingTest, LocksHalfASecondAfterARequestAndRestartsWhenItEnds) {
  state._SYS_INFO_LOCK_IO = true;
  EXPECT_EQ(callsWithin(kPass + 495ms), "announce ");
  EXPECT_FALSE(lock.Query_IOLOCK());
  state.IoLockRequested = true;
  EXPECT_EQ(callsWithin(5 * kPass), "");
  EXPECT_TRUE(lock.Query_IOLOCK() && state.IoLockAsserted);

  state._SYS_INFO_LOCK_IO = false;
  state.IoLockRequested = false;
  EXPECT_EQ(callsWithin(5 * kPass), "restart ");
  state.IoLockRequestedReset = true;
  EXPECT_EQ(callsWithin(5 * kPass), "restart ");
}

TEST_F(HousekeepingTest, ALockRequestWithoutThePermissiveIsSpent) {
  lock._SYS_INFO_LOCK_PER = false;
  state.IoLockRequested = true;
  rig.runFor(kPass);
  lock._SYS_INFO_LOCK_PER = true;
  EXPECT_EQ(callsWithin(5 * kPass), "");
  EXPECT_FALSE(lock.Query_IOLOCK());
}

TEST_F(HousekeepingTest, PassesOnTheStopPermissiveAndANewTime) {
  state._SYS_INFO_STOP_PER = false;
  rig.platform().clock.setTimeOfDay(1'000'000);
  rig.runFor(kPass);
  EXPECT_FALSE(rig.library.shutdownPermitted());
  EXPECT_EQ(rig.library.batteryClock().value().seconds, 1'000'000u);
  state.ApplicationRunning = false;
  rig.runFor(kPass);
  EXPECT_TRUE(rig.library.shutdownPermitted());
}

TEST_F(HousekeepingTest, AppliesOneSerialChangeInEachPassWithAFlushFirst) {
  rig.runFor(10 * kPass);
  rig.serialPort.receive(platform::bytesOf("stale"));
  values[kPort.settings[9]] = 2;
  values[kPort.P_FLUSH] = true;
  rig.runFor(kPass);
  EXPECT_EQ(rig.serialPort.bytesWaiting(), 0u);
  EXPECT_EQ(rig.serialPort.lineDriver(), platform::LineDriver::Rs232);
  rig.runFor(kPass);
  EXPECT_EQ(rig.serialPort.lineDriver(), platform::LineDriver::Rs485);

  rig.serialPort.receive(platform::bytesOf("fresh"));
  values[kPort.P_FLUSH] = false;
  rig.runFor(2 * kPass);
  EXPECT_EQ(rig.serialPort.bytesWaiting(), 5u);
}

}  // namespace
}  // namespace kest::module
