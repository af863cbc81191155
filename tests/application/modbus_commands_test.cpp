// What each command of a Modbus master drives: every command with a reader, seen by that reader while it is given and
// not after. The readers of the commands that disable or abort are left out: on a unit at rest their other terms hold
// them at 1.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Command {
  int number;
  std::string reader;
};

void PrintTo(const Command& row, std::ostream* out) { *out << row.number << " " << row.reader; }

const std::vector<Command> kCommands = {
    {3, "CNTRL_STOP.OR_ENABLE.OR"},
    {6, "START.START.OR"},
    {7, "HP_LIMTER.OPEN.OR"},
    {8, "HP_LIMTER.CLOSE.OR"},
    {9, "SPD_R_L.NONDI_LWR.OR"},
    {10, "SPD_R_L.NONDI_RAZ.OR"},
    {11, "IDLE_RATE.OR_ENABLE.OR"},
    {12, "IDLE_RATE.OR_DISABLE.OR"},
    {12, "IDLE_RATE.OR_PLS_RP.OR"},
    {14, "AUTO_SEQ.OR_ENABLE.OR"},
    {15, "RMT_ENBL.OR_ENABLE.OR"},
    {17, "MOD_SPD_SP.MOD1_GO_TO.OR"},
    {19, "FREQ.OR_ENABLE.OR"},
    {20, "FREQ.OR_DISABLE.OR"},
    {21, "SYNC.OR_ENABLE.OR"},
    {23, "CASC_ENBL.OR_ENABLE.OR"},
    {25, "CASC_R_L.LOWER.OR"},
    {26, "CASC_R_L.RAISE.OR"},
    {27, "RMT_CAS_EN.OR_ENABLE.OR"},
    {29, "CASC_ENTRD.MOD1_GO_TO.OR"},
    {31, "IFACE_IN_AUX.MOD_AUX_ENBL.B_NAME"},
    {32, "IFACE_IN_AUX.MOD_AUX_DIS.B_NAME"},
    {33, "IFACE_IN_AUX.AUX_LWR_MOD.B_NAME"},
    {34, "IFACE_IN_AUX.AUX_RSE_MOD.B_NAME"},
    {35, "IFACE_IN_AUX.BW_RMT_AUX_EN.B_NAME"},
    {36, "IFACE_IN_AUX.BW_RMT_AUX_DIS.B_NAME"},
    {37, "IFACE_IN_AUX.MOD_AUX_ENTRD_GO_TO.B_NAME"},
    {42, "SHUTDOWNS.ACKNOWLEDG.OR"},
    {70, "DROOP_CMD.GOTO_M1.OR"},
    {71, "DROOP_CMD.OFF_M1.OR"},
    {72, "FORWARD_EN.OR_ENABLE.OR"},
    {73, "FORWARD_EN.OR_DISABLE.OR"},
    {81, "IFACE_IN_AUX2.MOD_AUX_ENBL.B_NAME"},
    {82, "IFACE_IN_AUX2.MOD_AUX_DIS.B_NAME"},
    {83, "IFACE_IN_AUX2.AUX_LWR_MOD.B_NAME"},
    {84, "IFACE_IN_AUX2.AUX_RSE_MOD.B_NAME"},
    {85, "IFACE_IN_AUX2.BW_RMT_AUX_EN.B_NAME"},
    {86, "IFACE_IN_AUX2.BW_RMT_AUX_DIS.B_NAME"},
    {87, "IFACE_IN_AUX2.MOD_AUX_ENTRD_GO_TO.B_NAME"},
    {88, "RMT_ENBL.OR_ENABLE_KW.OR"},
    {90, "ISOL_RSE_LWR.NON_DI_FRC_UP.OR"},
    {91, "ISOL_RSE_LWR.NON_DI_FRC_DW.OR"},
};

class ModbusCommand : public Turbine, public testing::WithParamInterface<Command> {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    include("include/reset.kest");
    play("run 2");
  }

  // The command as the Modbus block has it (no port is enabled, so it leaves it), seen by every group.
  void give(int number, bool given) {
    for (int pass = 0; pass < 2; ++pass) {
      values.set("MOD_BW.BW_CMD.SEL_" + std::to_string(number), given);
      for (RateGroup group : {RateGroup::R10, RateGroup::R20, RateGroup::R40, RateGroup::R80, RateGroup::R160}) {
        values.pass(group);
      }
    }
  }

  Values values{unit.controller};
};

TEST_P(ModbusCommand, DrivesItsReader) {
  const Command& command = GetParam();
  EXPECT_EQ(values.number(command.reader), 0);
  give(command.number, true);
  EXPECT_EQ(values.number(command.reader), 1);
  give(command.number, false);
  EXPECT_EQ(values.number(command.reader), 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, ModbusCommand, testing::ValuesIn(kCommands), [](const auto& row) {
  return std::to_string(row.param.number) + "_" + std::to_string(row.index);
});

class ModbusCommandOnTheClock : public Turbine {
 protected:
  // Held for a second on the virtual clock: no port is enabled, so the command block keeps what it is given.
  void give(int number) {
    const std::string command = "MOD_BW.BW_CMD.SEL_" + std::to_string(number);
    values.set(command, 1);
    play("run 1");
    values.set(command, 0);
  }

  Values values{unit.controller};
};

// The commands that withdraw what a running unit is doing: their readers are 0 only while it runs.
TEST_F(ModbusCommandOnTheClock, FourWithdrawsAControlledStop) {
  include("include/plant_at_rated.kest");
  play("set IFACE_IN_START.CNTRL_ST.IN 1;run 1;set IFACE_IN_START.CNTRL_ST.IN 0;run 2");
  ASSERT_EQ(values.number("CNTRL_STOP.ENABLED.LATCH_R"), 1);
  EXPECT_EQ(values.number("CNTRL_STOP.OR_DISABLE.OR"), 0);
  give(4);
  EXPECT_EQ(values.number("CNTRL_STOP.ENABLED.LATCH_R"), 0);
  play("run 1");
  EXPECT_EQ(values.number("CNTRL_STOP.OR_DISABLE.OR"), 0);
}

// The automatic sequence of the unit holds at idle for a minute before it goes on to rated speed.
TEST_F(ModbusCommandOnTheClock, ThirteenHaltsTheAutomaticSequence) {
  commission(
      "set CNFG_START.QT_IDLE_RATED_SEQ 0;set CNFG_START.QT_AUTO_SEQ 1;set CNFG_START.CONFIG_A.IN_25 3000;"
      "set CNFG_START.CONFIG_A.IN_5 1;set CNFG_START.CONFIG_A.IN_7 1");
  include("include/start.kest");
  play("until SPDC.A02_STEP.SFC_STEP == 1 200;run 5");
  ASSERT_EQ(values.number("AUTO_SEQ.CONTINUE.LATCH_R"), 1);
  EXPECT_EQ(values.number("AUTO_SEQ.OR_DISABLE.OR"), 0);
  EXPECT_EQ(values.number("AUTO_SEQ.HALT.AND"), 0);
  give(13);
  EXPECT_EQ(values.number("AUTO_SEQ.CONTINUE.LATCH_R"), 0);
  EXPECT_EQ(values.number("AUTO_SEQ.HALT.AND"), 1);
}

// Command 5 resets on its rise, unless every used port has failed or the setting blocks it. The ports are used but, in
// local operation, are no command paths, so the command block is idle and keeps what it is given.
TEST_F(ModbusCommandOnTheClock, FiveResetsUnlessEveryLinkHasFailedOrItIsBlocked) {
  commission("set CNFG_OPERATE.QT_USE_LCL_RMT 1;set QT_COMM.C1 1;set QT_COMM.C2 1;set CNFG_COMMS.QT_USE_LINK2 1");
  play("set RMT_LOCAL.LOCAL_ENBL.IN 1;run 1;set RMT_LOCAL.LOCAL_ENBL.IN 0");

  const auto tripped = [&] {
    play("set board.estop 1;run 0.2;set board.estop 0;run 1");
    return values.number("SHUTDOWNS.ANY_SD.B_NAME") == 1;
  };
  const auto resets = [&] {
    give(5);
    play("run 1");
    return values.number("SHUTDOWNS.ANY_SD.B_NAME") == 0;
  };
  play("run 12");
  ASSERT_EQ(values.number("MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME"), 0);  // port 3 is not used
  EXPECT_TRUE(resets());

  ASSERT_TRUE(tripped());
  play("set RESET.RST_M1.RST_2 1");
  EXPECT_FALSE(resets());
  play("set RESET.RST_M1.RST_2 0");
  EXPECT_TRUE(resets());

  values.set("MOD_BW.BW_CMD.SEL_5", 1);
  play("run 1");
  EXPECT_TRUE(tripped());  // held from before the trip: no rise
  values.set("MOD_BW.BW_CMD.SEL_5", 0);
  play("run 1");

  play("set CNFG_COMMS.QT_USE_LINK3 1;run 12");
  ASSERT_EQ(values.number("MOD_LNK_STAT.ALL_LNK_FAIL.B_NAME"), 1);
  EXPECT_FALSE(resets());
}

// Command 24 drops an enabled cascade loop; the loop's enable contact is held, so only the command can drop it.
TEST_F(ModbusCommandOnTheClock, TwentyFourDisablesTheCascade) {
  commission(
      "set CNFG_AI.AI_03.QT_AI_FUNCT 6;set CNFG_CASC.QT_USE_CASC 1;set CNFG_CASC.QT_MAX_SP 100;"
      "set CNFG_CASC.QT_SPD_SP_MIN 3000;set CNFG_CASC.QT_SPD_SP_MAX 3150;set CNFG_BI.BI_08.QT_BI_FUNCT 20;"
      "set board.analog_in.3 12");
  include("include/reset.kest");
  play("set board.contact.8 1;run 1");
  ASSERT_EQ(values.number("CASC_ENBL.ENABLED.LATCH_R"), 1);
  give(24);
  EXPECT_EQ(values.number("CASC_ENBL.ENABLED.LATCH_R"), 0);
}

}  // namespace
}  // namespace kest
