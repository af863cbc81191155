// Why each auxiliary loop may not take control, as a number and a text, and what drops its enable.
#include <string>
#include <vector>

#include "commissioned_values.h"

namespace kest {
namespace {

struct Loop {
  std::string name;  // AUX or AUX2
  std::string latch;
  std::vector<std::string> texts;  // by first cause, from 0
};

const std::vector<Loop> kLoops = {
    {"AUX",
     "AUX_ENBL.INHIBITED",
     {"Not Inhibited", "No AUX Configured", "Unit is TRIPPED", "AUX1 PV is Failed", "Unit in Freq/Speed Control",
      "Initial Load Step Active", "Normal SD in Progress"}},
    {"AUX2",
     "AUX2_ENBL.AUX_IH",
     {"Not Inhibited", "No AUX2 Configured", "Unit is TRIPPED", "AUX2 PV is Failed", "Unit in Freq/Speed Control",
      "Initial Load Step Active", "Normal SD in Progress"}},
};

class AuxiliaryInhibits : public CommissionedValues {
 protected:
  // The causes of the inhibit, in the latch's order, for one loop.
  std::vector<std::string> causes(const Loop& loop) const {
    const std::string in = "IFACE_IN_" + loop.name + ".";
    return {"IFACE_OUT_" + loop.name + ".NOT_USED.B_NAME",
            in + "ANY_SD.B_NAME",
            in + "AUX_PV_FLT.B_NAME",
            in + "ISOCH.B_NAME",
            "LOAD.A01_STEP.SFC_STEP",
            "SPDC.Z01_STEP.SFC_STEP"};
  }

  void clear(const Loop& loop, bool controller) {
    for (const auto& cause : causes(loop)) values.set(cause, 0);
    values.set(used(loop), 1);
    values.set("CNFG_" + loop.name + ".CONFIG_B.LIST_4", controller);
  }

  // The loop is not used unless configured.
  void raise(const Loop& loop, int cause) {
    if (cause == 1) {
      values.set(used(loop), 0);
    } else {
      values.set(causes(loop)[cause - 1], 1);
    }
  }

  static std::string used(const Loop& loop) { return "CNFG_" + loop.name + ".CONFIG_B.LIST_1"; }
};

// Each cause alone gives its number and text; frequency control and a controlled stop inhibit only a controller.
TEST_F(AuxiliaryInhibits, ShowEachCauseAlone) {
  for (const auto& loop : kLoops) {
    for (const bool controller : {true, false}) {
      for (int cause = 1; cause <= 6; ++cause) {
        clear(loop, controller);
        raise(loop, cause);
        values.pass(RateGroup::R160);
        values.pass(RateGroup::R80);
        const bool counts = controller || (cause != 4 && cause != 6);
        const std::string row = loop.name + " " + std::to_string(controller) + " " + std::to_string(cause);
        EXPECT_EQ(values.number(loop.latch + ".LATCH1"), counts) << row;
        EXPECT_EQ(values.number("IFACE_OUT_" + loop.name + ".INHIBITED.B_NAME"), counts) << row;
        EXPECT_EQ(values.number(loop.latch + ".FIRST_ALM"), counts ? cause : 0) << row;
        EXPECT_EQ(values.text(loop.name + "_ENBL.WHY_INHIBIT.I_TO_STR"), loop.texts[counts ? cause : 0]) << row;
      }
      clear(loop, controller);
      values.pass(RateGroup::R160);
      values.pass(RateGroup::R80);
      EXPECT_EQ(values.text(loop.name + "_ENBL.WHY_INHIBIT.I_TO_STR"), "Not Inhibited") << loop.name;
    }
  }
}

// Of two causes at once, the lower number is shown.
TEST_F(AuxiliaryInhibits, ShowTheLowerOfTwoCauses) {
  for (const auto& loop : kLoops) {
    clear(loop, true);
    raise(loop, 3);
    raise(loop, 2);
    values.pass(RateGroup::R160);
    values.pass(RateGroup::R80);
    EXPECT_EQ(values.text(loop.name + "_ENBL.WHY_INHIBIT.I_TO_STR"), "Unit is TRIPPED") << loop.name;
  }
}

// A controller's enable drops on any of these alone: the remote speed setpoint being enabled, a shutdown, a failed
// input, a disable from the display or Modbus, a critical band and a controlled stop.
TEST_F(AuxiliaryInhibits, DropTheEnableOnEachDisable) {
  for (const auto& loop : kLoops) {
    const std::string in = "IFACE_IN_" + loop.name + ".";
    const std::vector<std::string> disables = {
        in + "RMT_SPD_PLS_ENABL.B_NAME", in + "SD_PULSE.B_NAME",
        in + "AUX_PV_FLT.B_NAME",        loop.name == "AUX" ? "MOD_BW.BW_CMD.SEL_32" : "MOD_BW.BW_CMD.SEL_82",
        in + "AUX_DIS.B_NAME",           in + "IN_CRIT.B_NAME",
        "SPDC.Z01_STEP.SFC_STEP",
    };
    const std::string enabled = loop.name + "_ENBL.ENABLED.LATCH_R";
    for (const auto& disable : disables) {
      for (const auto& each : disables) values.set(each, 0);
      clear(loop, true);
      values.set(enabled, 1);
      values.pass(RateGroup::R80);
      values.pass(RateGroup::R160);
      EXPECT_EQ(values.number(enabled), 1) << loop.name << " before " << disable;
      values.set(disable, 1);
      values.pass(RateGroup::R80);
      values.pass(RateGroup::R160);
      EXPECT_EQ(values.number(enabled), 0) << loop.name << " " << disable;
    }
    for (const auto& each : disables) values.set(each, 0);
  }
}

// Enabling the cascade drops an auxiliary controller's enable.
TEST_F(AuxiliaryInhibits, DropTheEnableWhenTheCascadeIsEnabled) {
  values.set("CNFG_CASC.CONFIG_B.LIST_1", 1);
  for (const auto& loop : kLoops) {
    const std::string enabled = loop.name + "_ENBL.ENABLED.LATCH_R";
    clear(loop, true);
    values.set("SHUTDOWNS.ANY_SD.B_NAME", 0);
    values.set("CASC_ENBL.ENABLED.LATCH_R", 0);
    values.set("IFACE_IN_CASC.CASC_ENBL.IN", 0);
    // The loop is enabled only once the pulses of the cleared shutdown have passed, and the cascade only once the
    // loop's own enable pulse has.
    for (int pass = 0; pass < 4; ++pass) {
      if (pass == 2) values.set(enabled, 1);
      values.pass(RateGroup::R160);
      values.pass(RateGroup::R80);
    }
    ASSERT_EQ(values.number(enabled), 1) << loop.name;
    values.set("IFACE_IN_CASC.CASC_ENBL.IN", 1);
    for (int pass = 0; pass < 2; ++pass) {
      values.pass(RateGroup::R160);
      values.pass(RateGroup::R80);
    }
    EXPECT_EQ(values.number("CASC_ENBL.ENABLED.LATCH_R"), 1) << loop.name;
    EXPECT_EQ(values.number(enabled), 0) << loop.name;
  }
}

// A breaker that opens under a generator's loop raises its alarm only where the loop is configured to depend on it.
TEST_F(AuxiliaryInhibits, AlarmABreakerOpeningOnlyWhereTheLoopDependsOnIt) {
  struct Row {
    bool onGenerator, onTie, generatorOpened, tieOpened, generatorAlarm, tieAlarm;
  };
  const std::vector<Row> rows = {
      {1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 0, 1}, {1, 0, 1, 1, 1, 0},
      {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0}, {1, 1, 0, 1, 0, 1},
  };
  values.set("CNFG_OPERATE.CONFIG_B.LIST_1", 1);
  for (const auto& loop : kLoops) {
    clear(loop, false);
    for (const auto& [onGenerator, onTie, generatorOpened, tieOpened, generatorAlarm, tieAlarm] : rows) {
      values.set("CNFG_" + loop.name + ".CONFIG_B.LIST_6", onGenerator);
      values.set("CNFG_" + loop.name + ".CONFIG_B.LIST_5", onTie);
      values.pass(RateGroup::R160);
      values.set("IFACE_IN_" + loop.name + ".GEN_OP_PLS.B_NAME", generatorOpened);
      values.set("IFACE_IN_" + loop.name + ".TIE_OP_PLS.B_NAME", tieOpened);
      values.pass(RateGroup::R80);
      const std::string row = loop.name + " " + std::to_string(onGenerator) + std::to_string(onTie) +
                              std::to_string(generatorOpened) + std::to_string(tieOpened);
      ASSERT_EQ(values.number(loop.name + "_ACTIVE.AUX_PERM_DELAY.DELAY"), 1) << row;
      EXPECT_EQ(values.number(loop.name + "_ACTIVE.GEN_OPN_AL.AND"), generatorAlarm) << row;
      EXPECT_EQ(values.number(loop.name + "_ACTIVE.TIE_OPN_AL.AND"), tieAlarm) << row;
    }
  }
}

}  // namespace
}  // namespace kest
