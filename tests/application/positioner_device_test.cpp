// What each valve positioner is sent: the demand and shutdown of the valve that its function names, its texts, and
// the stroking by hand in calibration mode, with the commands that clear themselves and the return to the demand.
#include "support/simulated_positioner.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

using support::SimulatedPositioner;

std::string device(int n, const std::string& field) {
  return "CNFG_CAN1.RZV_DEVICE_" + std::to_string(n) + "." + field;
}

class PositionerDevice : public Turbine {
 protected:
  // Both positioners on the network with the functions given.
  void commissionFunctions(int function1, int function2, const std::string& settings = "") {
    commission(
        "set CNFG_CAN1.QT_CAN1 1; set CNFG_CAN1.QT_RZV1 1; set CNFG_CAN1.QT_RZV2 1;"
        "set CNFG_CAN1.QT_RZV2_A_BKUP 0; set CNFG_CAN1.QT_RZV2_A_PRIM 0;"
        "set CNFG_CAN1.QT_FUNCT_RZV1 " +
        std::to_string(function1) + "; set CNFG_CAN1.QT_FUNCT_RZV2 " + std::to_string(function2) + ";" + settings);
  }

  float number(const std::string& name) {
    printed.str("");
    play("get " + name);
    return std::stof(printed.str().substr(printed.str().rfind(' ') + 1));
  }

  void expectDevice(int n, int function, const std::string& text, float demand, int shutdown) {
    play("expect " + device(n, "FUNCT_INT_OUT") + " == " + std::to_string(function));
    play("expect " + device(n, "FUNCT_STRG_OUT") + " == \"" + text + "\"");
    play("expect " + device(n, "DEMAND_OUT") + " == " + std::to_string(demand) + " 0.001");
    play("expect " + device(n, "SD_OUT") + " == " + std::to_string(shutdown));
  }

  SimulatedPositioner first{unit.controller.can.bus(0), 1};
  SimulatedPositioner second{unit.controller.can.bus(0), 2};
};

// Functions 2 and 3: the HP and the HP2 demand, which differ on a split valve, and their shutdowns.
TEST_F(PositionerDevice, SendsTheDemandOfTheHpOrTheHp2Valve) {
  turbine.valveDrive = [this] { return first.position; };
  commissionFunctions(2, 3, "set CNFG_DRIVER.QT_HP2_OFFSET 20");
  play("expect CNFG_CAN1.RZV_DEVICE_1.TAG_OUT == \"RZV 1\"; expect CNFG_CAN1.RZV_DEVICE_2.TAG_OUT == \"RZV 2\"");
  expectDevice(1, 2, "HP Demand", 0, 1);
  expectDevice(2, 3, "HP2 Demand (Split Valve)", 0, 1);

  include("include/run_to_rated.kest");
  play("set plant.load 20; run 60");
  const float hp = number("IFACE_OUT_VLV.HP_DMD.A_NAME");
  const float hp2 = number("IFACE_OUT_VLV.HP2_DMD.A_NAME");
  ASSERT_GT(hp - hp2, 5);
  ASSERT_GT(hp2, 1);
  expectDevice(1, 2, "HP Demand", hp, 0);
  expectDevice(2, 3, "HP2 Demand (Split Valve)", hp2, 0);
  EXPECT_NEAR(first.demand(), hp, 0.01);
  EXPECT_NEAR(second.demand(), hp2, 0.01);
}

// Functions 4 and 1: an LP positioner and one not used are sent 0 % and a shutdown, whatever the HP valve does.
TEST_F(PositionerDevice, SendsNothingForTheLpValveOrWhenNotUsed) {
  commissionFunctions(4, 1);
  include("include/run_to_rated.kest");
  play("set plant.load 20; run 30");
  ASSERT_GT(number("IFACE_OUT_VLV.HP_DMD.A_NAME"), 5);
  expectDevice(1, 4, "LP Demand", 0, 1);
  expectDevice(2, 1, "Not Used", 0, 1);
  EXPECT_EQ(first.demand(), 0);
}

// A self-powered HP actuator is not shut down by a trip that leaves the speed trusted, while the second half is: each
// positioner gets the shutdown of its own valve.
TEST_F(PositionerDevice, SendsTheShutdownOfItsOwnValve) {
  commissionFunctions(2, 3, "set IFACE_IN_VLV.SELF_PWACT.IN 1");
  play("expect SHUTDOWNS.ANY.LATCH_AE == 1; expect DRVR_SCALE.SELFPWRACT_OK.AND == 1");
  play("expect CNFG_CAN1.RZV_DEVICE_1.SD_OUT == 0; expect CNFG_CAN1.RZV_DEVICE_2.SD_OUT == 1");
}

// The function in force changes only while the outputs are locked: a written function waits for the configuration
// window, and the wizard's choice is taken there in place of the configured one.
TEST_F(PositionerDevice, TakesItsFunctionOnlyInTheConfigurationWindow) {
  commissionFunctions(2, 1);
  play("set CNFG_CAN1.RZV_DEVICE_1.ACT_FUNCTION.TUNE 4; run 2");
  play("expect CNFG_CAN1.RZV_DEVICE_1.FUNCT_INT_OUT == 2");
  play("set CNFG_CAN1.RZV_DEVICE_1.WIZ_FUNCT_C 3; set CNFG_CAN1.RZV_DEVICE_1.WIZ_ENA_IN 1; run 2");
  play("expect CNFG_CAN1.RZV_DEVICE_1.FUNCT_INT_OUT == 2");
  include("channels/include/adopt.kest");
  play("expect CNFG_CAN1.RZV_DEVICE_1.FUNCT_INT_OUT == 3");
  play("expect CNFG_CAN1.RZV_DEVICE_1.FUNCT_STRG_OUT == \"HP2 Demand (Split Valve)\"");
  // Without the wizard the configured function is taken again.
  play("set CNFG_CAN1.RZV_DEVICE_1.WIZ_ENA_IN 0");
  include("channels/include/adopt.kest");
  play("expect CNFG_CAN1.RZV_DEVICE_1.FUNCT_INT_OUT == 2");
}

class PositionerStroking : public PositionerDevice {
 protected:
  void SetUp() override {
    PositionerDevice::SetUp();
    commissionFunctions(2, 1, "set CNFG_ACT.QT_ACT_FRC_RATE 10");
    include("channels/include/enter_calibration.kest");
    play("set IFACE_IN_VLV.QT_ENBL_HP_STRK 1; run 2; set IFACE_IN_VLV.QT_ENBL_HP_STRK 0");
  }

  void expectPosition(float percent) {
    play("expect " + device(1, "DEMAND_OUT") + " == " + std::to_string(percent) + " 0.001");
  }

  // Sets a field of the first positioner's device.
  void set(const std::string& field, const std::string& value) { play("set " + device(1, field) + " " + value); }
  void expect(const std::string& field, const std::string& comparison) {
    play("expect " + device(1, field) + " " + comparison);
  }

  // A command held for a while.
  void press(const std::string& command, const std::string& seconds) {
    set(command, "1");
    play("run " + seconds);
    set(command, "0");
  }
};

// A command written 1 and left alone clears itself after 60 s; written 0 it clears at once.
TEST_F(PositionerStroking, CommandsClearThemselvesAfterAMinute) {
  for (const char* command : {"QT_FORCE_RAISE", "QT_LOWER_IN", "QT_GOTO_MAX", "QT_GOTO_MIN", "QT_GOTO_CMD"}) {
    set(command, "1");
    play("run 59.9");
    expect(command, "== 1");
    play("run 0.2");
    expect(command, "== 0");
  }
  press("QT_FORCE_RAISE", "1");
  play("run 0.01");
  expect("QT_FORCE_RAISE", "== 0");
}

// Raise and lower move at the force rate while held; each end and an entered position are reached and held.
TEST_F(PositionerStroking, MovesAtTheForceRateToWhereItIsSent) {
  expectPosition(0);
  press("QT_FORCE_RAISE", "2");
  play("run 0.5");
  expectPosition(20);
  press("QT_LOWER_IN", "0.5");
  play("run 0.5");
  expectPosition(15);
  press("QT_GOTO_MAX", "0.1");
  play("run 5");
  expectPosition(66);
  play("run 4");
  expectPosition(100);
  press("QT_GOTO_MIN", "0.1");
  play("run 12");
  expectPosition(0);
  set("QT_FORCE_GOTO", "55");
  press("QT_GOTO_CMD", "0.1");
  play("run 7");
  expectPosition(55);
  expect("FORCE_SP_OUT", "== 55");
  expect("GOTO_CMD.B_ACTION", "== 0");
  // An entered position is limited at 100 % and 0 %.
  expect("ENTR_SETPT.LIMITED", "== 0");
  set("QT_FORCE_GOTO", "100");
  play("run 0.2");
  expect("ENTR_SETPT.LIMITED", "== 1");
  set("QT_FORCE_GOTO", "0");
  play("run 0.2");
  expect("ENTR_SETPT.LIMITED", "== 1");
}

// A raise stops lowering and the go-to, a lower stops raising and the go-to: each stopped movement stays stopped once
// the command that met it is released. At 10 %/s, each 2 s of a movement and 1 s of the other command.
TEST_F(PositionerStroking, AnyOtherCommandStopsTheMovementThatItMeets) {
  struct Meeting {
    const char* movement;
    const char* command;
    float stoppedAt;
  };
  set("QT_FORCE_GOTO", "80");
  for (const auto& [movement, command, stoppedAt] :
       {Meeting{"QT_GOTO_CMD", "QT_FORCE_RAISE", 30}, Meeting{"QT_GOTO_CMD", "QT_LOWER_IN", 40},
        Meeting{"QT_GOTO_MAX", "QT_LOWER_IN", 50}, Meeting{"QT_GOTO_MIN", "QT_FORCE_RAISE", 40}}) {
    press(movement, "0.1");
    play("run 1.9");
    press(command, "1");
    const float position = number(device(1, "DEMAND_OUT"));
    EXPECT_NEAR(position, stoppedAt, 0.5) << movement << " met by " << command;
    play("run 3");
    EXPECT_EQ(number(device(1, "DEMAND_OUT")), position) << movement << " met by " << command;
  }
}

// Out of calibration mode the output goes back to the demand at 1000 %/s, 10 % a frame, and the forced position to 0.
TEST_F(PositionerStroking, GoesBackToTheDemandAtItsReturnRate) {
  set("QT_FORCE_GOTO", "80");
  press("QT_GOTO_CMD", "0.1");
  play("run 9");
  expectPosition(80);
  play("set MASTER.QT_COMMANDS_IN_5 1");
  play("until " + device(1, "DEMAND_OUT") + " < 80 2");
  for (const float percent : {70.0f, 60.0f, 50.0f, 40.0f, 30.0f, 20.0f, 10.0f, 0.0f}) {
    expectPosition(percent);
    play("run 0.01");
  }
  play("run 1; expect CALMODE.CALMODE.B_NAME == 0");
  expect("DEMAND_OUT", "== 0");
  expect("FORCE_SP_OUT", "== 0");
}

}  // namespace
}  // namespace kest
