// The tasks beside the rate groups, in a whole controller whose diagrams stand still.
#include <gmock/gmock.h>

#include "generated/handles.h"
#include "support/idle_program.h"
#include "support/unit.h"

namespace kest::field {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// Runs a started controller against the simulated board and watches the tasks that serve it. A
// test writes a task's inputs into value memory through generated handles, lets the queue advance
// simulated time, then reads results by name or from the board's registers. Network settings go
// through request, which raises one command and lets its reports arrive. Start comes first,
// because the tests work on the running module's values.
class HardwareTasks : public testing::Test {
 protected:
  void start() { ASSERT_TRUE(unit.controller.start()); }
  Field& field() { return unit.controller.module().field(); }

  template <class T>
  T& value(Handle<T> handle) {
    return unit.controller.module().values()[handle];
  }
  // The name must resolve and T must be the type of its slot. The result is a copy, so a test that
  // writes uses value instead.
  template <class T>
  T named(std::string_view name) {
    module::Module& module = unit.controller.module();
    return module.values().at<T>(Directory(module.tables()).resolve(name)->slot);
  }

  // Raises one request of the network settings, as their block would.
  void request(size_t which) {
    bool fault = false;
    // Before stays false and one element of now turns true, which makes a single rising edge.
    // Older reports are discarded first, so the caller finds those of this request.
    std::array<bool, 5> before{}, now{};
    now[which] = true;
    unit.takeReports();
    field().ethernet.pass({fault, before, now});
    unit.queue.runFor(2s);
  }

  // With no copies between the groups either, so that a test can write any group's view of a value.
  static Program stillProgram() {
    Program still = support::idleProgram();
    for (auto& copies : still.move_vals) copies.fill([](ValueMemory&) {});
    return still;
  }

  // Declared before unit, which is given its address: members are built in this order and
  // destroyed in reverse.
  const Program program = stillProgram();
  support::Unit unit{{.program = &program}};
  host::IoBoard& board = unit.controller.board;
};

TEST_F(HardwareTasks, TheBoardIsServedFromTheStartToTheStop) {
  // Must come before the start, when the calibration is read from flash; the zeros are what raises
  // CAL_FLT.
  board.flash().fill(0);
  start();
  EXPECT_TRUE(named<bool>("KESTK9T_IO.CHASS_STATUS.CAL_FLT"));
  EXPECT_EQ(board.read16(0x8080A000), 1);

  const uint64_t services = board.watchdogServices();
  value(generated::alarmLed) = value(generated::CPU_GREEN_LED) = true;
  unit.queue.runFor(2s);
  // One service each 5 ms for two seconds.
  EXPECT_EQ(board.watchdogServices() - services, 400u);
  EXPECT_TRUE(board.expanderLed(8) && board.runLed());
  EXPECT_EQ(named<int32_t>("KESTK9T_IO.CHASS_STATUS.CONTROL_PN"), 20000001);

  board.setFaults({.spiFails = true});
  unit.queue.runFor(1s);
  // No time runs after the fault is lifted, so the 24 V below cannot come from a fresh reading.
  board.setFaults({});
  EXPECT_NEAR(named<float>("KESTK9T_IO.CHASS_STATUS.PS_24V"), 24.0, 0.01) << "the last good reading stays";

  unit.controller.module().state().ApplicationRunning = false;  // in place of the stop permissive
  ASSERT_TRUE(unit.controller.stop());
  EXPECT_FALSE(board.expanderLed(8));
  EXPECT_EQ(board.read16(0x8080F040) & 0x8000, 0);
  for (const char* task : {"KESTK9T_IO_CHASS_STATUS_4027", "KESTK9T_IO_TSS_01_4068", "__MASTER_CHASS_K9T_7985"}) {
    EXPECT_EQ(unit.controller.kernel.taskNameToId(task), platform::TaskId::None) << task;
  }
}

TEST_F(HardwareTasks, TheOpenWireTestTakesTwoPassesAndFindsOnlyTheBrokenProbe) {
  board.setFaults({.openProbeWire = 0b10});
  start();
  for (const int probe : {0, 1}) {
    value(generated::probeTypes[probe]) = 1;
    value(generated::MPU_OPENW_STATUS[probe]) = 1;
  }
  unit.queue.runFor(2100ms);
  EXPECT_EQ(value(generated::MPU_OPENW_STATUS[1]), 1) << "it waits for its permissive";

  for (const int probe : {0, 1}) value(generated::probeTestPermits[probe]) = true;
  // Each 250 ms window moves the status one step: 1 to 2 with the 0x300 bits cleared, then 2 to 3
  // with them set again. One longer run would hide the middle state.
  unit.queue.runFor(250ms);
  EXPECT_EQ(value(generated::MPU_OPENW_STATUS[1]), 2);
  EXPECT_EQ(board.read16(0x8080F040) & 0x300, 0);
  unit.queue.runFor(250ms);
  EXPECT_EQ(value(generated::MPU_OPENW_STATUS[1]), 3);
  EXPECT_EQ(board.read16(0x8080F040) & 0x300, 0x300);
  EXPECT_FALSE(field().io.speed.stKestTssData[0].openWire);
  EXPECT_TRUE(field().io.speed.stKestTssData[1].openWire);
}

TEST_F(HardwareTasks, AProximityProbeMustCrossItsThreshold) {
  start();
  value(generated::probeTypes[1]) = 2;
  value(generated::probeThresholds[1]) = 12.0f;
  unit.queue.runFor(5s);
  EXPECT_NEAR(named<float>("KESTK9T_IO.TSS_02.PRX_VMAX"), 24.0, 1e-3);
  EXPECT_FALSE(named<bool>("KESTK9T_IO.TSS_02.PRX_THRSH_FLT"));
  EXPECT_EQ(board.read16(0x8080F210), 2098);

  // Probe type and threshold stay as they are, so the fault has to come from a new measurement
  // with the changed calibration.
  field().io.calibration.put_cal_mb(43, 0.25f, 0.0f);
  unit.queue.runFor(3s);
  EXPECT_TRUE(named<bool>("KESTK9T_IO.TSS_02.PRX_THRSH_FLT"));
}

TEST_F(HardwareTasks, NetworkSettingsAreLimitedReportedAndReadBack) {
  start();
  unit.queue.runFor(4s);
  EXPECT_EQ(named<TextSlot>("CNFG_ENET1.ENET_IPS.GATEWAY_ADDR").view(), "---.---.---.---");
  // 256 lies outside 0 to 255, so an octet without a setting cannot pass for a real one.
  EXPECT_EQ(named<int32_t>("CNFG_ENET1.ENET_IPS.GATEWAY_IP1_ADDR"), 256);
  EXPECT_THAT(named<TextSlot>("CNFG_ENET1.ENET_IPS.MAC_ADDR_2").c_str(), testing::MatchesRegex("([0-9A-F]{2}:?){6}"));

  const auto serve = [&](size_t which, std::span<const Handle<int32_t>> octets, std::array<int32_t, 4> numbers) {
    for (size_t k = 0; k < numbers.size(); ++k) value(octets[k]) = numbers[k];
    request(which);
    return unit.takeReports();
  };
  EXPECT_THAT(serve(1, std::span(generated::requestedAddresses).subspan(4), {300, -5, 10, 1}),
              ElementsAre("event 21: 1:255.0.10.1", "event 22: 1:0.0.0.0"));
  EXPECT_EQ(named<int32_t>("CNFG_ENET1.ENET_IPS.IP3_ADDR_2"), 10);
  EXPECT_EQ(named<int32_t>("CNFG_ENET1.ENET_IPS.BCAST_IP3_2"), 255);

  // The report gives the octets plain, while the read-back text pads them to three digits.
  EXPECT_THAT(serve(3, generated::requestedGateway, {10, 14, 128, 1}), ElementsAre("event 23: 10.14.128.1"));
  EXPECT_EQ(named<TextSlot>("CNFG_ENET1.ENET_IPS.GATEWAY_ADDR").view(), "010.014.128.001");

  // Written before serve raises the request. The rate 0 is raised to 1 and the timeout is cut to
  // 9999.
  value(generated::SNTP_ENABLE) = true;
  value(generated::SNTP_RATE) = 0;
  value(generated::SNTP_TIMEOUT) = 20000;
  EXPECT_THAT(serve(4, generated::requestedTimeServer, {10, 0, 0, 2}),
              ElementsAre("event 24: 10.0.0.2", "event 25: 1"));
  EXPECT_EQ(named<int32_t>("CNFG_ENET1.ENET_IPS.SNTP_TIMEOUT_RD"), 9999);
  EXPECT_TRUE(named<bool>("CNFG_ENET1.ENET_IPS.SNTP_ENABLED"));
}

}  // namespace
}  // namespace kest::field
