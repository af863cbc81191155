// The droop commands and the flags beside the configuration checks, pass by pass of the 160 ms group.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class DroopCommandFlags : public Turbine {
 protected:
  // The example's generator, its power-up over, held in its configuration window so that a changed input is adopted.
  void SetUp() override {
    Turbine::SetUp();
    include("../../examples/generator.kest");
    play("run 5");
  }

  float afterPass(const std::string& name) {
    values.pass(RateGroup::R160);
    return values.number(name);
  }

  // Either command of a droop source gives one pulse, on a generator, for as long as it is held.
  void expectOnePulse(const std::string& command, const std::string& pulse) {
    values.set(command, 1);
    EXPECT_EQ(afterPass(pulse), 1) << command;
    EXPECT_EQ(values.number(pulse.substr(0, pulse.rfind('.')) + ".ACT_OUT"), 5) << command;
    EXPECT_EQ(afterPass(pulse), 0) << command;
    EXPECT_EQ(afterPass(pulse), 0) << command;
    values.set(command, 0);
    EXPECT_EQ(afterPass(pulse), 0) << command;
  }

  Values values{unit.controller};
};

TEST_F(DroopCommandFlags, TheRemoteDroopIsSelectedWhileItsInputIsConfiguredAndSound) {
  const std::string selected = "DROOP_CMD.SEL_REM.LATCH_R";
  EXPECT_EQ(values.number(selected), 0);
  play("set board.analog_in.3 12; set MASTER.ENBL_CNFG.IN_2 1; set CNFG_AI.AI_03.QT_AI_FUNCT 16; run 1.5");
  EXPECT_EQ(values.number(selected), 1);
  // An open wire fails the input.
  play("set board.analog_in.3 0; run 1");
  EXPECT_EQ(values.number("AI_MUX.RMT_DROOP_FLT.B_NAME"), 1);
  EXPECT_EQ(values.number(selected), 0);
  // Once the fault is reset.
  play("set board.analog_in.3 12; run 1");
  include("include/reset.kest");
  EXPECT_EQ(values.number("AI_MUX.RMT_DROOP_FLT.B_NAME"), 0);
  EXPECT_EQ(values.number(selected), 1);

  // A mechanical drive keeps the selection as it stood, and gives no pulses.
  play("set CNFG_OPERATE.QT_USE_GEN 0; set CNFG_AI.AI_03.QT_AI_FUNCT 1; run 1.5");
  EXPECT_EQ(values.number("IFACE_IN_SPEED.GEN_SET.B_NAME"), 0);
  EXPECT_EQ(values.number(selected), 1);
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 1);
  values.set("DROOP_CMD.GOTO_M1.IN_2", 1);
  EXPECT_EQ(afterPass("DROOP_CMD.FR_SH_ON.B_ACTION"), 0);
  EXPECT_EQ(values.number("DROOP_CMD.M1_SH_ON.B_ACTION"), 0);
}

TEST_F(DroopCommandFlags, EachDroopCommandGivesOnePulse) {
  expectOnePulse("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", "DROOP_CMD.FR_SH_ON.B_ACTION");
  expectOnePulse("DROOP_CMD.GOTO_M1.IN_2", "DROOP_CMD.M1_SH_ON.B_ACTION");
  expectOnePulse("MOD_BW.BW_CMD.SEL_70", "DROOP_CMD.M1_SH_ON.B_ACTION");
  // Either pulse is a command, which ends "at the entered value".
  values.set("DROOP_SEL.AT_ENTERED_VAL_Z.ZMINUS1_B", 1);
  values.set("DROOP_CMD.GOTO_M1.IN_2", 1);
  EXPECT_EQ(afterPass("DROOP_CMD.GO_CMD_OR.OR"), 1);
  EXPECT_EQ(values.number("DROOP_CMD.AT_ENTRD.AND"), 0);
  values.set("DROOP_SEL.AT_ENTERED_VAL_Z.ZMINUS1_B", 1);
  EXPECT_EQ(afterPass("DROOP_CMD.GO_CMD_OR.OR"), 0);
  EXPECT_EQ(values.number("DROOP_CMD.AT_ENTRD.AND"), 1);
  values.set("DROOP_SEL.AT_ENTERED_VAL_Z.ZMINUS1_B", 0);
  EXPECT_EQ(afterPass("DROOP_CMD.AT_ENTRD.AND"), 0);
}

// The entered droop is selected by its pulse, and dropped by the remote droop or by keys that are not let in yet; a
// reset in the pulse's pass wins.
TEST_F(DroopCommandFlags, TheEnteredDroopIsSelectedUntilAReset) {
  const std::string selected = "DROOP_CMD.SEL_FR.LATCH_R", command = "IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN";
  const auto select = [&] {
    values.set(command, 0);
    values.pass(RateGroup::R160);
    values.set(command, 1);
    return afterPass(selected);
  };
  EXPECT_EQ(values.number("DROOP_CMD.BY_PASS.NOT"), 0);
  EXPECT_EQ(select(), 1);
  EXPECT_EQ(afterPass(selected), 1);

  play("set board.analog_in.3 12; set MASTER.ENBL_CNFG.IN_2 1; set CNFG_AI.AI_03.QT_AI_FUNCT 16; run 1.5");
  EXPECT_EQ(values.number("DROOP_CMD.SEL_REM.LATCH_R"), 1);
  EXPECT_EQ(values.number(selected), 0);
  EXPECT_EQ(values.number("DROOP_CMD.RST_FR.OR"), 1);
  EXPECT_EQ(select(), 0);
  play("set CNFG_AI.AI_03.QT_AI_FUNCT 1; run 1.5");
  EXPECT_EQ(values.number("DROOP_CMD.RST_FR.OR"), 0);
  EXPECT_EQ(select(), 1);
  values.set("PWR_UP_MSG.ENB_KEY.IN_2", 0);
  EXPECT_EQ(afterPass(selected), 0);
  EXPECT_EQ(values.number("DROOP_CMD.BY_PASS.NOT"), 1);
  EXPECT_EQ(select(), 0);
}

// With no Modbus link up and none enabled for commands, the droop sees a link alarm and no Modbus command.
// A mechanical drive keeps the entered droop's selection, whatever resets it.
TEST_F(DroopCommandFlags, AMechanicalDriveKeepsTheEnteredDroopsSelection) {
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 1);
  EXPECT_EQ(afterPass("DROOP_CMD.SEL_FR.LATCH_R"), 1);
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 0);
  play("set MASTER.ENBL_CNFG.IN_2 1; set CNFG_OPERATE.QT_USE_GEN 0; run 1.5; set MASTER.ENBL_CNFG.IN_2 0; run 1");
  ASSERT_EQ(values.number("IFACE_IN_SPEED.GEN_SET.B_NAME"), 0);
  values.set("PWR_UP_MSG.ENB_KEY.IN_2", 0);
  EXPECT_EQ(afterPass("DROOP_CMD.SEL_FR.LATCH_R"), 1);
  EXPECT_EQ(values.number("DROOP_CMD.RST_FR.OR"), 1);
}

TEST_F(DroopCommandFlags, TheLinkFlagsFollowTheirSources) {
  EXPECT_EQ(afterPass("ALARMS.ANY_MOD1_ALM.AND"), 1);
  EXPECT_EQ(values.number("IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME"), 1);
  EXPECT_EQ(values.number("RMT_LOCAL.ANY_MOD_EN.OR"), 0);
  EXPECT_EQ(values.number("MOD_BW.NOT_USED.NOT"), 1);

  // Port 1 used, free to write and enabled for commands: no link alarm, and a command path. No master polls, so the
  // port is given time before its silence is a link error.
  play(
      "set MOD.QT_TIME_OUT_1 100; set QT_COMM.C1 1; set QT_COMM.C2 1; set CNFG_COMMS.QT_WRT_ENBL_1 1;"
      "set RMT_LOCAL.QT_MOD1_ENB 1; run 0.5");
  EXPECT_EQ(afterPass("ALARMS.ANY_MOD1_ALM.AND"), 0);
  EXPECT_EQ(values.number("IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME"), 0);
  EXPECT_EQ(values.number("RMT_LOCAL.ANY_MOD_EN.OR"), 1);
  EXPECT_EQ(values.number("MOD_BW.NOT_USED.NOT"), 0);
}

// The Modbus droop is selected by its command, and dropped when its port's link fails while the port is still a command
// path.
TEST_F(DroopCommandFlags, TheModbusDroopIsDroppedByTheLinkAlarm) {
  const std::string selected = "DROOP_CMD.SEL_M1.LATCH_R";
  play(
      "set MOD.QT_TIME_OUT_1 100; set QT_COMM.C1 1; set QT_COMM.C2 1; set CNFG_COMMS.QT_WRT_ENBL_1 1;"
      "set RMT_LOCAL.QT_MOD1_ENB 1; run 0.5");
  values.set("DROOP_CMD.GOTO_M1.IN_2", 1);
  EXPECT_EQ(afterPass(selected), 1);
  values.set("DROOP_CMD.GOTO_M1.IN_2", 0);
  EXPECT_EQ(afterPass(selected), 1);

  play("set MOD.QT_TIME_OUT_1 1; run 2");
  ASSERT_EQ(values.number("IFACE_IN_SPEED.MOD_LINK_ALARM.B_NAME"), 1);
  ASSERT_EQ(values.number("MOD_BW.NOT_USED.NOT"), 0);
  EXPECT_EQ(values.number(selected), 0);
}

// The power-up is complete for the checks once it has been so for their delay, counted in passes of 0.16 s.
TEST_F(DroopCommandFlags, ThePowerUpCompletesForTheChecksAfterItsDelay) {
  const std::string complete = "PWR_UP_MSG.PWR_UP_COMPLETE.DELAY", delayed = "PWR_UP_MSG.COMPLT_DLY.DELAY";
  EXPECT_EQ(values.number("PWR_UP_MSG.COMPLT_DLY.DLY_TIME"), 1);
  values.set(complete, 0);
  EXPECT_EQ(afterPass(delayed), 0);
  values.set(complete, 1);
  for (int pass = 1; pass <= 7; ++pass) EXPECT_EQ(afterPass(delayed), 0) << pass;
  EXPECT_EQ(afterPass(delayed), 1);
  values.set(complete, 0);
  EXPECT_EQ(afterPass(delayed), 0);
  values.set("PWR_UP_MSG.COMPLT_DLY.DLY_TIME", 0);
  values.set(complete, 1);
  EXPECT_EQ(afterPass(delayed), 1);
}

// The delay may be set from 0 to 10 s, and nothing beyond.
TEST_F(DroopCommandFlags, ThePowerUpDelayTakesZeroToTenSeconds) {
  const std::string delay = "PWR_UP_MSG.COMPLT_DLY.DLY_TIME";
  for (const char* taken : {"0", "10"}) {
    console.execute("set " + delay + " " + taken);
    EXPECT_EQ(values.number(delay), std::stof(taken));
  }
  for (const char* refused : {"-0.01", "10.01"}) {
    EXPECT_THAT([&] { console.execute("set " + delay + " " + refused); },
                testing::ThrowsMessage<std::exception>(testing::HasSubstr("expected 0 to 10 for " + delay)));
    EXPECT_EQ(values.number(delay), 10) << refused;
  }
}

// The latch's sample input is a configuration pulse, a reset or its setting.
TEST_F(DroopCommandFlags, TheLatchSamplesOnAnyOfItsThreeSources) {
  const std::string sampling = "CONF_LATCH.CFG_SAMPL_OK_OR.OR";
  play("set MASTER.ENBL_CNFG.IN_2 0; run 1");
  EXPECT_EQ(afterPass(sampling), 0);
  values.set("CONF_LATCH.CFG_SAMPL_OK_OR.IN_3", 1);
  EXPECT_EQ(afterPass(sampling), 1);
  values.set("CONF_LATCH.CFG_SAMPL_OK_OR.IN_3", 0);
  values.set("RESET.RESET.B_NAME", 1);
  EXPECT_EQ(afterPass(sampling), 1);
  values.set("RESET.RESET.B_NAME", 0);
  EXPECT_EQ(afterPass(sampling), 0);
}

// The droop moves to an accepted entry at 0.2 % a second.
TEST_F(DroopCommandFlags, RampsToAnAcceptedDroop) {
  const float before = values.number("DROOP_SEL.DROOP_SETPOINT.RAMP");
  values.set("IFACE_IN_SPEED.DROOP_MIN.IN", 0);
  values.set("IFACE_IN_SPEED.DROOP_MAX.IN", 12);
  values.set("DROOP_CMD.ENTR_DROOP_SP.TUNE", before + 2);
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 1);
  ASSERT_EQ(afterPass("DROOP_CMD.SEL_FR.LATCH_R"), 1);
  const float start = values.number("DROOP_SEL.DROOP_SETPOINT.RAMP");
  for (int i = 0; i < 25; ++i) values.pass(RateGroup::R160);
  EXPECT_NEAR(values.number("DROOP_SEL.DROOP_SETPOINT.RAMP"), start + 0.2f * 0.16f * 25, 1e-3f);
  for (int i = 0; i < 50; ++i) values.pass(RateGroup::R160);
  EXPECT_FLOAT_EQ(values.number("DROOP_SEL.DROOP_SETPOINT.RAMP"), before + 2);
}

}  // namespace
}  // namespace kest
