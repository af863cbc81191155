// The operating options and the second auxiliary loop's configuration: adopted only while configuring, the span terms
// that scale the loop, its disable time and droop sign, the breakers it depends on, and the tuned gains it accepts.
#include <string>
#include <vector>

#include "commissioned_values.h"

namespace kest {
namespace {

class Auxiliary2Configuration : public CommissionedValues {};

// A changed option waits for the configuration window.
TEST_F(Auxiliary2Configuration, AdoptsAnOptionOnlyWhileConfiguring) {
  ASSERT_EQ(values.number("MASTER.IO_LOCK_OR_PWR.B_NAME"), 0);
  values.set("CNFG_OPERATE.QT_USE_GEN", 1);
  EXPECT_EQ(pass("CNFG_OPERATE.USE_GEN.B_NAME"), 0);
  EXPECT_EQ(values.number("CONF_VAL_1.GEN_SET.B_NAME"), 0);
  values.set("CNFG_AUX2.QT_USE_AUX", 1);
  EXPECT_EQ(pass("IFACE_IN_AUX2.USE_AUX.B_NAME"), 0);
}

// The span runs from a negative minimum, once it is at -1 or below, to the maximum; its sign follows the action.
TEST_F(Auxiliary2Configuration, ScalesTheLoopOverItsSpan) {
  values.set("CNFG_AUX2.CONFIG_B.LIST_1", 1);
  struct Row {
    float lowest;
    bool inverted;
    float offset, halfSpan, signedSpan, perUnit;
  };
  // From -50 up to 0.5, then down through the band to -1 and back into it.
  const std::vector<Row> rows = {
      {-50, false, -50, 75, -150, 50 / 75.f},
      {-50, true, -50, 75, 150, 50 / 75.f},
      {0, false, 0, 50, -100, 1},
      {0.5f, false, 0, 50, -100, 1},
      {-0.5f, false, 0, 50, -100, 1},
      {-1, false, -1, 50.5f, -101, 50 / 50.5f},
      {-0.5f, false, -0.5f, 50.25f, -100.5f, 50 / 50.25f},
  };
  for (const auto& [lowest, inverted, offset, halfSpan, signedSpan, perUnit] : rows) {
    values.set("CNFG_AUX2.CONFIG_A.LIST_1", lowest);
    values.set("CNFG_AUX2.CONFIG_A.LIST_2", 100);
    values.set("CNFG_AUX2.CONFIG_B.LIST_3", inverted);
    values.pass(RateGroup::R160);
    const std::string row = std::to_string(lowest) + " " + std::to_string(inverted);
    EXPECT_EQ(values.number("AUX2_SETPT.NEG_OFFSET.A_SW"), offset) << row;
    EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.AUX_MAX.SUBTRACT"), halfSpan) << row;
    EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.AUX_FLD_SP.A_SW"), signedSpan) << row;
    EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.INV_MX_AUX.DIVIDE"), perUnit) << row;
    EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.INVERT_DRP.A_SW"), inverted ? -0.01f : 0.01f) << row;
    EXPECT_EQ(values.number("AUX2_CTRL.INVRT_THRES.I_SW"), inverted ? 2 : 1) << row;
  }
  values.set("CNFG_AUX2.CONFIG_A.LIST_1", 0);
  values.set("CNFG_AUX2.CONFIG_A.LIST_2", 0);
  EXPECT_EQ(pass("AUX2_CTRL.INV_MX_AUX.DIVIDE"), 1e34f);
}

// A generator lets go of the loop after 1.25 s, any other unit after 0.5 s. Only a generator's loop depends on its
// breakers, each as configured.
TEST_F(Auxiliary2Configuration, DependsOnTheBreakersOfAGeneratorOnly) {
  struct Row {
    bool generator, onGeneratorOpen, onTieOpen;
    float disableTime;
  };
  for (const auto& [generator, onGeneratorOpen, onTieOpen, disableTime] :
       std::vector<Row>{{1, 1, 1, 1.25f}, {0, 1, 1, 0.5f}, {1, 0, 1, 1.25f}, {1, 1, 0, 1.25f}}) {
    values.set("CNFG_OPERATE.CONFIG_B.LIST_1", generator);
    values.set("CNFG_AUX2.CONFIG_B.LIST_6", onGeneratorOpen);
    values.set("CNFG_AUX2.CONFIG_B.LIST_5", onTieOpen);
    values.pass(RateGroup::R160);
    const std::string row = std::to_string(generator) + std::to_string(onGeneratorOpen) + std::to_string(onTieOpen);
    EXPECT_EQ(values.number("CONF_VAL_1.GEN_SET.B_NAME"), generator) << row;
    EXPECT_EQ(values.number("AUX2_ACTIVE.GENRTR_DIS.AND"), generator && onGeneratorOpen) << row;
    EXPECT_EQ(values.number("AUX2_ACTIVE.UTIL_DIS.AND"), generator && onTieOpen) << row;
    EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.DSBL_TIME.A_SW"), disableTime) << row;
  }
}

// The tuner's gains are taken, clamped to their settings' limits, once on the accept command and only when the tuner
// has finished (status 16).
TEST_F(Auxiliary2Configuration, AcceptsTheTunersGainsOnceWhenFinished) {
  values.set("AUX2_CTRL.AUX_PID.CALC_SDR", 150);
  values.set("AUX2_CTRL.AUX_PID.CALC_I", 0.0001f);
  values.set("AUX2_CTRL.AUX_PID.CALC_P", 3.2f);
  const auto accept = [&](float status) {
    values.set("AUX2_CTRL.AUX_PID.OPTI_STATUS", status);
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_3", 0);
    values.pass(RateGroup::R160);
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_3", 1);
    values.pass(RateGroup::R160);
  };
  for (const float status : {10.f, 15.f, 17.f}) {
    accept(status);
    EXPECT_EQ(values.number("AUX2_CTRL.ACPT_OPTI.AND"), 0) << status;
    EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_P"), 1) << status;
    EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_I"), 0.3f) << status;
    EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_SDR"), 100) << status;
  }
  accept(16);
  EXPECT_EQ(values.number("AUX2_CTRL.ACPT_OPTI.AND"), 1);
  EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_SDR"), 100);
  EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_I"), 0.001f);
  EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_P"), 3.2f);
  EXPECT_FLOAT_EQ(values.number("AUX2_CTRL.P_GAIN.SAMP_TUNE"), 3.2f);
  // Held, the command takes nothing more.
  values.set("AUX2_CTRL.AUX_PID.CALC_P", 4);
  values.pass(RateGroup::R160);
  EXPECT_FLOAT_EQ(values.number("CNFG_AUX2.QT_P"), 3.2f);
}

// The tuner starts on its button only where tuning is permitted, the loop holds the valve and the permanent reset,
// which is on from the factory, has been lifted.
TEST_F(Auxiliary2Configuration, StartsTheTunerOnlyWhereItMay) {
  EXPECT_EQ(values.number("AUX2_CTRL.ENA_OPTI.RST_3"), 1);
  struct Row {
    bool permitted, inControl, reset, tuning;
  };
  for (const auto& [permitted, inControl, reset, tuning] :
       std::vector<Row>{{1, 1, 0, 1}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}}) {
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_1", 0);
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_2", 1);
    values.pass(RateGroup::R160);
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_2", 0);
    values.set("AUX2_CTRL.LEARN.IN_1", permitted);
    values.set("IFACE_IN_AUX2.ACT_LSS_SEL.B_NAME", inControl);
    values.set("AUX2_CTRL.ENA_OPTI.RST_3", reset);
    values.set("IFACE_IN_AUX2.ANLYZ.OUT_1", 1);
    EXPECT_EQ(pass("AUX2_CTRL.ENA_OPTI.B_ACTION"), tuning) << permitted << inControl << reset;
  }
}

// A power-up presets the rated setpoint to the minimum setpoint, unless changes are held.
TEST_F(Auxiliary2Configuration, PresetsTheRatedSetpointAtAPowerUp) {
  values.set("IFACE_IN_AUX2.MIN_AUX_SETPT.A_NAME", 20);
  values.set("CNFG_AUX2.CONFIG_A.LIST_1", 20);
  values.set("CNFG_AUX2.CONFIG_A.LIST_2", 100);
  for (const bool held : {true, false}) {
    values.set("IFACE_IN_AUX2.QT_HOLD_CHANGES", held);
    values.set("IFACE_IN_AUX2.AUX_RATED_SP", 60);
    values.set("IFACE_IN_AUX2.PWR_UP_RST.B_NAME", 0);
    values.pass(RateGroup::R160);
    values.set("IFACE_IN_AUX2.PWR_UP_RST.B_NAME", 1);
    values.pass(RateGroup::R160);
    values.set("IFACE_IN_AUX2.PWR_UP_RST.B_NAME", 0);
    EXPECT_EQ(values.number("IFACE_IN_AUX2.AUX_RATED_SP"), held ? 60 : 20) << held;
  }
}

}  // namespace
}  // namespace kest
