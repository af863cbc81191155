// The cascade loop's scaling, dead band, output span and feedback, the terms of "another loop holds the valve", and
// the values that a power-up takes from the configuration.
#include <string>
#include <vector>

#include "commissioned_values.h"

namespace kest {
namespace {

std::string named(const std::string& head, const std::string& loop, const std::string& tail) {
  return head + loop + tail;
}

class CascadeLoop : public CommissionedValues {
 protected:
  std::string settings() const override {
    return "set CNFG_AI.AI_03.QT_AI_FUNCT 6;set CNFG_CASC.QT_USE_CASC 1;set CNFG_CASC.QT_MAX_SP 100;"
           "set CNFG_CASC.QT_SPD_SP_MIN 3000;set CNFG_CASC.QT_SPD_SP_MAX 3150";
  }
};

// Per cent of the span for each process unit. The span runs from the lowest setpoint to the highest when the lowest is
// at or below -1, and from 0 once it is above 0; in between the last choice holds.
TEST_F(CascadeLoop, ScalesTheProcessOverItsSpan) {
  struct Row {
    float lowest, highest, offset, perUnit;
  };
  const std::vector<Row> rows = {
      {-10, 90, -10, 1},                // 100 units
      {-0.5f, 90, -0.5f, 50 / 45.25f},  // still taken from the lowest setpoint
      {0, 90, 0, 50 / 45.f},            // and at 0
      {0.5f, 90, 0, 50 / 45.f},         // above 0: from 0
      {-0.5f, 90, 0, 50 / 45.f},        // and on until -1
      {-1, 90, -1, 50 / 45.5f},
      {10, 90, 0, 50 / 45.f},  // a positive lowest setpoint still spans from 0
      {10, 0, 0, 1e34f},       // no span
  };
  for (const auto& [lowest, highest, offset, perUnit] : rows) {
    values.set("CNFG_CASC.CONFIG_A.LIST_1", lowest);
    values.set("CNFG_CASC.CONFIG_A.LIST_2", highest);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("CASC_SETPT.NEG_OFFSET.A_SW"), offset) << lowest << " " << highest;
    EXPECT_FLOAT_EQ(values.number("CASC_CTRL.INV_MX_CAS.DIVIDE"), perUnit) << lowest << " " << highest;
  }
}

// A reverse-acting process turns the droop's sign.
TEST_F(CascadeLoop, TurnsTheDroopForAnInvertedProcess) {
  values.set("CNFG_CASC.CONFIG_B.LIST_2", 1);
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.INV_SW.A_SW"), -0.01f);
  values.set("CNFG_CASC.CONFIG_B.LIST_2", 0);
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.INV_SW.A_SW"), 0.01f);
}

// The dead band widens to the feed-forward's, if that is wider, only while the feed-forward is configured to widen it,
// is active, and has moved far enough.
TEST_F(CascadeLoop, WidensTheDeadBandWhileTheFeedForwardWorks) {
  EXPECT_FLOAT_EQ(values.number("IFACE_IN_CASC.CASC_DB.IN"), 0.1f);
  values.set("CNFG_OPERATE.FF_CASC_DB.IN", 2);
  struct Row {
    bool configured, active, moved;
    float band;
  };
  for (const auto& [configured, active, moved, band] :
       std::vector<Row>{{1, 1, 1, 2}, {0, 1, 1, 0.1f}, {1, 0, 1, 0.1f}, {1, 1, 0, 0.1f}}) {
    values.set("CNFG_OPERATE.CONFIG_B.LIST_11", configured);
    values.set("FORWARD_EN.ACTIVE.B_ACTION", active);
    values.set("FORWARD.DB_SEL.A_COMPARE", moved);
    EXPECT_FLOAT_EQ(pass("CASC_CTRL.CASC_DB_CALC.MULTIPLY"), band) << configured << active << moved;
  }
  // The setting wins where it is the wider.
  values.set("IFACE_IN_CASC.CASC_DB.IN", 3);
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.CASC_DB_CALC.MULTIPLY"), 3);
}

// 0 to 100 % of the output stand for 3000 to 3150 rpm; the speed setpoint is fed back in per cent of that span, at most
// 101 %.
TEST_F(CascadeLoop, FeedsTheSpeedSetpointBackInPerCentOfTheSpan) {
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.DIV_1.DIVIDE"), 1.5f);
  EXPECT_EQ(values.number("CASC_CTRL.FD_BCK_AN.A_NAME"), 3000);
  struct Row {
    float setpoint, feedback;
  };
  for (const auto& [setpoint, feedback] : std::vector<Row>{{3000, 0}, {3075, 50}, {3150, 100}, {3300, 101}}) {
    values.set("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", setpoint);
    EXPECT_FLOAT_EQ(pass("CASC_CTRL.FDBK_LMT.A_MIN", RateGroup::R80), feedback) << setpoint;
  }
  // No span: the feedback is at its limit, or far below it under the bottom.
  values.set("CASC_CTRL.SPD_SP_MAX.TUNE", 3000);
  values.pass(RateGroup::R160);
  values.set("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 3000);
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.FDBK_LMT.A_MIN", RateGroup::R80), 101);
  values.set("IFACE_OUT_SPEED.Z_SETPOINT.A_NAME", 2990);
  EXPECT_FLOAT_EQ(pass("CASC_CTRL.FDBK_LMT.A_MIN", RateGroup::R80), -1e36f);
}

// Another loop holds the valve when the valve limiter wins the select, or an auxiliary loop that is a limiter, in
// control, wins it.
TEST_F(CascadeLoop, KnowsWhenAnotherLoopHoldsTheValve) {
  struct Row {
    const char* loop;
    int input;
    bool inControl, wins, controller, holds;
  };
  const std::vector<Row> rows = {
      {"AUX", 2, 1, 1, 0, 1},  {"AUX", 2, 0, 1, 0, 0},  {"AUX", 2, 1, 0, 0, 0},  {"AUX", 2, 1, 1, 1, 0},
      {"AUX2", 3, 1, 1, 0, 1}, {"AUX2", 3, 0, 1, 0, 0}, {"AUX2", 3, 1, 0, 0, 0}, {"AUX2", 3, 1, 1, 1, 0},
  };
  for (const auto& [loop, input, inControl, wins, controller, holds] : rows) {
    for (int other = 2; other <= 4; ++other)
      values.set(named("IFACE_OUT_VLV.ACT_LSS_SEL_", std::to_string(other), ".B_NAME"), 0);
    for (const char* each : {"AUX", "AUX2"}) {
      values.set(named("IFACE_OUT_", each, ".AUX_IN_CONTROL.B_NAME"), 0);
      values.set(named("CNFG_", each, ".CONFIG_B.LIST_4"), 0);
    }
    values.set(named("IFACE_OUT_", loop, ".AUX_IN_CONTROL.B_NAME"), inControl);
    values.set(named("IFACE_OUT_VLV.ACT_LSS_SEL_", std::to_string(input), ".B_NAME"), wins);
    values.set(named("CNFG_", loop, ".CONFIG_B.LIST_4"), controller);
    values.pass(RateGroup::R160);
    const std::string row =
        std::string(loop) + " " + std::to_string(inControl) + std::to_string(wins) + std::to_string(controller);
    EXPECT_EQ(pass(named("CASC_CTRL.", loop, "_LMTING.AND"), RateGroup::R80), holds) << row;
    EXPECT_EQ(values.number("CASC_CTRL.NOT_SPDCTL.OR"), holds) << row;
  }
  values.set("IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME", 1);
  EXPECT_EQ(pass("CASC_CTRL.NOT_SPDCTL.OR", RateGroup::R80), 1);
}

// Once the loop has taken control, the reference is moved toward the demand while they are more than 1 rpm apart, and
// they count as not matched until they are within 0.2 % of maximum governor, or the reference is at its limit. The
// latch lets go one pass after they agree.
TEST_F(CascadeLoop, MovesTheReferenceToTheDemandUntilTheyAgree) {
  values.pass(RateGroup::R160);
  values.set("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", 1);
  for (int i = 0; i < 4; ++i) values.pass(RateGroup::R80);
  const float window = values.number("IFACE_IN_SPEED.MAX_GOV.A_NAME") * 0.002f;
  ASSERT_GT(window, 2);
  struct Row {
    float apart;  // demand less reference
    bool atLimit;
    bool raise, lower, stillApart;
  };
  const std::vector<Row> rows = {
      {0.5f, 0, 0, 0, 0},           {1.5f, 0, 1, 0, 0},           {-0.5f, 0, 0, 0, 0},
      {-1.5f, 0, 0, 1, 0},          {window - 0.3f, 0, 1, 0, 0},  {window + 0.3f, 0, 1, 0, 1},
      {-window + 0.3f, 0, 0, 1, 0}, {-window - 0.3f, 0, 0, 1, 1}, {window + 0.3f, 1, 1, 0, 0},
  };
  for (const auto& [apart, atLimit, raise, lower, stillApart] : rows) {
    const float demand = values.number("CASC_CTRL.CAS_TO_SPD.ADD");
    values.set("IFACE_OUT_SPEED.SPD_REF.A_NAME", demand - apart);
    values.set("SPDC.SPEED_REF.P_LIM_13", 0);
    values.set("CASC_RATE.MATCHD_Z.ZMINUS1_B", 0);
    values.set("CASC_RATE.N_MATCHED.LATCH", 1);
    values.pass(RateGroup::R80);
    const std::string row = std::to_string(apart) + " " + std::to_string(atLimit);
    ASSERT_FLOAT_EQ(values.number("CASC_CTRL.CAS_TO_SPD.ADD"), demand) << row;
    EXPECT_EQ(values.number("CASC_RATE.MATCHEDX.RAISE_VAL"), raise) << row;
    EXPECT_EQ(values.number("CASC_RATE.MATCHEDX.LOWER_VAL"), lower) << row;
    values.set("SPDC.SPEED_REF.P_LIM_13", atLimit);
    values.pass(RateGroup::R80);
    EXPECT_EQ(values.number("CASC_RATE.N_MATCHED.LATCH"), stillApart) << row;
  }
}

// A power-up takes the span, the rated setpoint and the rates from the configuration again, unless they are held; the
// remote not-matched rate has a hold of its own.
TEST_F(CascadeLoop, TakesTheTunedValuesFromTheConfigurationAtAPowerUp) {
  struct Tuned {
    const char* name;
    float serviced, configured;
  };
  const std::vector<Tuned> tuned = {
      {"CASC_CTRL.SPD_SP_MAX.TUNE", 3100, 3150},
      {"CASC_CTRL.SPD_SP_MIN.TUNE", 3050, 3000},
      {"CASC_CTRL.RTD_SETPT.TUNE", 40, 100},
      {"CASC_RATE.ENTRD_RATE.TUNE", 7, 5},
      {"CASC_RATE.FST_RATE.TUNE", 7, 15},  // three times the setpoint rate
      {"CASC_RATE.N_MTCHD.TUNE", 7, values.number("CNFG_SETPT.SLOW_RATE_ONLINE.IN")},
  };
  const Tuned remote = {"CASC_RATE.RT_N_MTCH.TUNE", 7, 5};
  struct Row {
    bool held, remoteHeld;
  };
  for (const auto& [held, remoteHeld] : std::vector<Row>{{0, 0}, {1, 0}, {0, 1}}) {
    values.set("IFACE_IN_CASC.HOLD_CHANGES.IN", held);
    values.set("IFACE_IN_CASC.HOLD_CHANGES_RMT.IN", remoteHeld);
    for (const auto& each : tuned) values.set(each.name, each.serviced);
    values.set(remote.name, remote.serviced);
    values.set("RESET.PWR_UP_RST.ONE_SHOT", 0);
    values.pass(RateGroup::R160);
    values.set("RESET.PWR_UP_RST.ONE_SHOT", 1);
    values.pass(RateGroup::R160);
    values.set("RESET.PWR_UP_RST.ONE_SHOT", 0);
    for (const auto& each : tuned) {
      EXPECT_EQ(values.number(each.name), held ? each.serviced : each.configured) << each.name << held << remoteHeld;
    }
    EXPECT_EQ(values.number(remote.name), remoteHeld ? remote.serviced : remote.configured) << held << remoteHeld;
  }
  // The tracking rate is 75 times the setpoint rate.
  EXPECT_EQ(values.number("CASC_RATE.TRACK_RATE.MULTIPLY"), 375);
}

// Off a generator the lowest speed setpoint is minimum governor; the limits open while the unit is being configured.
TEST_F(CascadeLoop, KeepsTheSpanBetweenItsLowestSpeedAndMaximumGovernor) {
  const float minGov = values.number("CNFG_SETPT.MIN_GOV.A_NAME");
  const float maxGov = values.number("CNFG_SETPT.MAX_GOV.A_NAME");
  EXPECT_EQ(pass("CASC_CTRL.MIN_CAS_SP.A_SW"), minGov);
  EXPECT_EQ(values.number("CASC_CTRL.MIN_CAS_SP_HOLD.A_SW"), minGov);
  EXPECT_EQ(values.number("CASC_CTRL.MAX_GOV_HOLD.A_SW"), maxGov);
  values.set("_MASTER._SYS_INFO.C_PWD", 1);
  EXPECT_EQ(pass("CASC_CTRL.MIN_CAS_SP_HOLD.A_SW"), -1e38f);
  EXPECT_EQ(values.number("CASC_CTRL.MAX_GOV_HOLD.A_SW"), 1e38f);
  EXPECT_EQ(values.number("CASC_CTRL.MIN_SETPT_HOLD.A_SW"), -1e38f);
  EXPECT_EQ(values.number("CASC_CTRL.MAX_SETPT_HOLD.A_SW"), 1e38f);
  values.set("_MASTER._SYS_INFO.C_PWD", 0);
  for (int i = 0; i < 14; ++i) values.pass(RateGroup::R160);
  EXPECT_EQ(values.number("MASTER.IO_LOCK.B_NAME"), 0);
  EXPECT_EQ(values.number("CASC_CTRL.MIN_CAS_SP_HOLD.A_SW"), minGov);
  EXPECT_EQ(values.number("CASC_CTRL.MIN_SETPT_HOLD.A_SW"), 0);
  EXPECT_EQ(values.number("CASC_CTRL.MAX_SETPT_HOLD.A_SW"), 100);
}

}  // namespace
}  // namespace kest
