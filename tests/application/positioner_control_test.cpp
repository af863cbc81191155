// A turbine whose steam valve is moved by a positioner on CAN network 1.
#include "support/simulated_positioner.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

using support::SimulatedPositioner;

// Closes the loop between controller and plant: the demand goes out over the bus, the simulated
// positioner takes it, and its position moves the steam valve. Bus 0 is CAN network 1, and the 1
// given to the positioner matches the factory node number of RZV1.
class PositionerControl : public Turbine {
 protected:
  PositionerControl() {
    // Reads the position anew at each call, so the plant follows the positioner as it moves. A
    // test that takes the valve away from the positioner replaces this function.
    turbine.valveDrive = [this] { return positioner.position; };
  }

  void commissionPositioner(const std::string& settings) {
    commission("set CNFG_CAN1.QT_CAN1 1; set CNFG_CAN1.QT_RZV1 1; set CNFG_CAN1.QT_FUNCT_RZV1 2;" + settings);
  }

  void runToRated() {
    include("include/run_to_rated.kest");
    play("expect plant.speed == 3000 2; expect CNFG_CAN1.RZV1_FLT.B_NAME == 0");
  }

  // A fault has to last for 0.9 s.
  void expectTrip5() {
    // Has to be called directly after the fault sets in, since the 0.85 s without a trip count
    // from there.
    play("run 0.85; expect SHUTDOWNS.ANY.LATCH_AE == 0; until SHUTDOWNS.ANY.LATCH_AE == 1 1");
    play("expect SHUTDOWNS.ANY.FIRST_ALM == 5; run 0.03; expect board.relay.1 == 0");
  }

  void press(const std::string& command, const std::string& seconds) {
    const std::string set = "set CNFG_CAN1.RZV_DEVICE_1." + command;
    play(set + " 1; run " + seconds + ";" + set + " 0");
  }

  SimulatedPositioner positioner{unit.controller.can.bus(0), 1};
};

TEST_F(PositionerControl, HoldsTheSpeedUnderLoadAndShutsTheValveAtATrip) {
  commissionPositioner("set CNFG_CAN1.SD_POS1.IN_2 1");
  EXPECT_EQ(positioner.commandBits, SimulatedPositioner::kGoToShutdown);
  runToRated();
  EXPECT_EQ(positioner.commandBits, 0);

  play("set plant.load 20; run 90; expect plant.speed == 3000 2; expect CNFG_CAN1.RZV1.POS_FDBK == 50 0.2");
  // The code runs from 2500 at 0 % to 62500 at 100 %, so 50 % is 2500 + 0.5 * 60000 = 32500, and
  // the tolerance of 120 is 0.2 %.
  EXPECT_NEAR(positioner.demandCode, 32500, 120);

  play("set board.estop 1; until SHUTDOWNS.ANY.LATCH_AE == 1 1; run 0.03");
  EXPECT_EQ(positioner.commandBits, SimulatedPositioner::kGoToShutdown);
  play("run 0.3");
  EXPECT_EQ(positioner.demandCode, 2500);
}

TEST_F(PositionerControl, TripsWhenThePositionerFallsSilent) {
  commissionPositioner("");
  runToRated();
  positioner.silent = true;
  expectTrip5();
  play("expect CNFG_CAN1.RZV1_FLT_LAT.SEL_1 == 1; expect CNFG_CAN1.RZV1_FLT_LAT.SEL_3 == 1");
  play("expect ALARMS.ANY.SEL_89 == 1");
}

TEST_F(PositionerControl, TripsWhenThePositionerShutsItselfDownAndPassesTheResetOn) {
  commissionPositioner("");
  runToRated();
  positioner.status = SimulatedPositioner::kInternalShutdown;
  expectTrip5();
  play("expect CNFG_CAN1.RZV1_FLT_LAT.FIRST_ALM == 2");

  // A fresh trip holds the reset off.
  play("run 3; set RESET.RST_OPC.IN_1 1; until CNFG_CAN1.RZV1_RST.OR == 1 1; run 0.1");
  EXPECT_EQ(positioner.commandBits, SimulatedPositioner::kReset);
  // The test takes the internal shutdown away itself, so that the fault is gone before the second
  // reset is expected to clear the trip.
  positioner.status = 0;
  play("set RESET.RST_OPC.IN_1 0; run 3");
  include("include/reset.kest");
  play("expect CNFG_CAN1.RZV1_FLT.B_NAME == 0; expect SHUTDOWNS.ANY.LATCH_AE == 0");
}

TEST_F(PositionerControl, WithAnAnalogBackupTripsOnlyWhenBothFail) {
  commissionPositioner("set CNFG_CAN1.QT_RZV1_A_BKUP 1");
  runToRated();
  EXPECT_EQ(positioner.commandBits, SimulatedPositioner::kAnalogBackup);

  positioner.silent = true;
  // From here the valve follows the analog output: 4 mA is 0 %, 12 mA is 8 / 0.16 = 50 % and 20 mA
  // is 100 %.
  turbine.valveDrive = [this] { return (unit.controller.board.actuator(0) - 4) / 0.16f; };
  play("run 10; expect SHUTDOWNS.ANY.LATCH_AE == 0; expect plant.speed == 3000 2");
  play("expect CNFG_CAN1.RZV1_ALM.B_NAME == 1");

  constexpr int kFirstActuator = drivers::kCurrentOutputs - 2;
  unit.controller.board.setFaults({.openLoop = 1 << kFirstActuator});
  // The trip needs both paths failed, so its delay is timed from the moment the actuator fault is
  // seen, not from the opening of the loop.
  play("until ACT_MUX.HP_FLT_ACTOUT.B_NAME == 1 2");
  expectTrip5();
}

TEST_F(PositionerControl, ASecondOneDrivesTheOtherHalfOfASplitValveAndHasItsOwnTrip) {
  SimulatedPositioner second(unit.controller.can.bus(0), 2);
  commissionPositioner("set CNFG_CAN1.QT_RZV2 1; set CNFG_CAN1.QT_FUNCT_RZV2 3");
  runToRated();
  printed.str("");
  play("get IFACE_OUT_VLV.HP2_DMD.A_NAME");
  const float demand = std::stof(printed.str().substr(printed.str().rfind(' ') + 1));
  // Keeps the next comparison from passing with both values at 0.
  EXPECT_GT(demand, 1);
  EXPECT_NEAR(second.position, demand, 0.1);

  second.silent = true;
  play("until SHUTDOWNS.ANY.LATCH_AE == 1 2; expect SHUTDOWNS.ANY.FIRST_ALM == 6");
  play("expect ACT_MUX.HP_FLT_RZVOUT.B_NAME == 0");
}

TEST_F(PositionerControl, IsStrokedByHandInCalibrationMode) {
  commissionPositioner("set CNFG_ACT.QT_ACT_FRC_RATE 10");
  // Outside calibration mode the command has no effect, and the code stays at that of 0 %.
  press("QT_GOTO_MAX", "1");
  EXPECT_EQ(positioner.demandCode, 2500);

  turbine.valveDrive = [] { return 0.0f; };  // the steam is shut off
  include("channels/include/enter_calibration.kest");
  play("set IFACE_IN_VLV.QT_ENBL_HP_STRK 1; run 2; set IFACE_IN_VLV.QT_ENBL_HP_STRK 0");
  // At 10 % per second, 3 s of raising gives 30 %, and the 1 s of lowering after it brings that
  // down to 20 %.
  press("QT_FORCE_RAISE", "3");
  play("run 1; expect CNFG_CAN1.RZV1.POS_FDBK == 30 0.15");
  press("QT_LOWER_IN", "1");
  play("run 1; expect CNFG_CAN1.RZV1.POS_FDBK == 20 0.15");
  // A short press is enough, as the go-to carries on after its release: the 80 % left take 8 s,
  // within the 9 s run.
  press("QT_GOTO_MAX", "0.2");
  play("run 9");
  EXPECT_EQ(positioner.demandCode, 62500);
  play("set CNFG_CAN1.RZV_DEVICE_1.QT_FORCE_GOTO 50");
  press("QT_GOTO_CMD", "0.2");
  play("run 6");
  EXPECT_EQ(positioner.demandCode, 32500);

  include("channels/include/leave_calibration.kest");
  play("run 1; expect CNFG_CAN1.RZV_DEVICE_1.FORCE_SP_OUT == 0");
  EXPECT_EQ(positioner.demandCode, 2500);
}

}  // namespace
}  // namespace kest
