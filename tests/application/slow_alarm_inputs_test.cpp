// The inputs of the maintenance, valve-position and limiter alarms: when each sets, what holds it off, and what
// clears it.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class SlowAlarms : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // Frames of the 160 ms group, until `name` is 1; the number of the frame, or 0 if it never was.
  int framesUntil(const std::string& name, int most) {
    for (int frame = 1; frame <= most; ++frame) {
      values.pass(RateGroup::R160);
      if (values.number(name) != 0) return frame;
    }
    return 0;
  }

  void frames(int count) {
    for (int frame = 0; frame < count; ++frame) values.pass(RateGroup::R160);
  }

  void reset() {
    values.set("RESET.RESET.B_NAME", 1);
    frames(1);
    values.set("RESET.RESET.B_NAME", 0);
  }

  Values values{unit.controller};
};

struct Valve {
  std::string enable, demand, feedback, failed, check, alarm;
};

void PrintTo(const Valve& valve, std::ostream* out) { *out << valve.alarm; }

class EachValve : public SlowAlarms, public testing::WithParamInterface<Valve> {
 protected:
  void SetUp() override {
    SlowAlarms::SetUp();
    for (const Valve& valve : kValves) values.set(valve.enable, 0);
    values.set(GetParam().enable, 1);
  }

  // The valve under test; the other's demand and feedback agree, and its own demand is the feedback of this one.
  void position(float demand, float feedback) {
    for (const Valve& valve : kValves) {
      const bool tested = valve.enable == GetParam().enable;
      values.set(valve.demand, tested ? demand : feedback);
      values.set(valve.feedback, tested ? feedback : demand);
    }
  }

 public:
  static const std::vector<Valve> kValves;
};

const std::vector<Valve> EachValve::kValves = {
    {"ALM_LOGIC.QT_ENA_HP_DIFF", "CNFG_ACT.ACT_01.DEMAND_OUT", "AI_MUX.HP_FDBK.A_NAME", "AI_MUX.HP_RDBK_FLT.B_NAME",
     "ALM_LOGIC.HP_CHK", "ALM_LOGIC.HP_POS_ERR.B_ALARM"},
    {"ALM_LOGIC.QT_ENA_HP2_DIFF", "CNFG_ACT.ACT_02.DEMAND_OUT", "AI_MUX.HP2_FDBK.A_NAME", "AI_MUX.HP2_RDBK_FLT.B_NAME",
     "ALM_LOGIC.HP2_ERR", "ALM_LOGIC.HP2_POS_ERR.B_ALARM"},
};

// A demand more than 5 % from the feedback, either way, for 5 s: the alarm sets in the 33rd frame of it.
TEST_P(EachValve, AlarmsADifferenceBeyondTheDeadbandThatLasts) {
  const Valve& valve = GetParam();
  struct Difference {
    float feedback;
    bool raise, lower, exceeds;
  };
  for (const auto& [feedback, raise, lower, exceeds] :
       {Difference{44.75f, 1, 0, 0}, {45.25f, 0, 0, 0}, {55.25f, 0, 1, 0}, {54.75f, 0, 0, 0}}) {
    position(50, feedback);
    frames(1);
    EXPECT_EQ(values.number(valve.check + ".RAISE_VAL"), raise) << feedback;
    EXPECT_EQ(values.number(valve.check + ".LOWER_VAL"), lower) << feedback;
    EXPECT_EQ(values.number(valve.check + ".EXCD_DB_2"), exceeds) << feedback;
  }
  position(10, 115);
  frames(1);
  EXPECT_EQ(values.number(valve.check + ".LOWER_VAL"), 1);
  EXPECT_EQ(values.number(valve.check + ".EXCD_DB_2"), 1);
  position(110.5f, 10);
  frames(1);
  EXPECT_EQ(values.number(valve.check + ".RAISE_VAL"), 1);
  EXPECT_EQ(values.number(valve.check + ".EXCD_DB_2"), 1);
  position(109.5f, 10);
  frames(1);
  EXPECT_EQ(values.number(valve.check + ".EXCD_DB_2"), 0);

  // The timer starts anew when the difference goes back inside the deadband.
  position(50, 50);
  frames(1);
  position(50, 44);
  frames(20);
  position(50, 46);
  frames(1);
  position(50, 44);
  EXPECT_EQ(framesUntil(valve.alarm, 40), 33);

  // It stays until a reset finds the difference gone.
  position(50, 50);
  frames(3);
  EXPECT_EQ(values.number(valve.alarm), 1);
  position(50, 44);
  reset();
  EXPECT_EQ(values.number(valve.alarm), 1);
  position(50, 50);
  reset();
  EXPECT_EQ(values.number(valve.alarm), 0);

  // A failed feedback holds the alarm off, and a reset then clears it.
  position(50, 44);
  values.set(valve.failed, 1);
  EXPECT_EQ(framesUntil(valve.alarm, 40), 0);
  values.set(valve.failed, 0);
  EXPECT_EQ(framesUntil(valve.alarm, 40), 33);
  values.set(valve.failed, 1);
  reset();
  EXPECT_EQ(values.number(valve.alarm), 0);
}

// Only the enabled check looks at its valve.
TEST_P(EachValve, LeavesTheOtherValveAlone) {
  for (const Valve& valve : kValves) {
    values.set(valve.demand, 10);
    values.set(valve.feedback, 115);
  }
  frames(40);
  for (const Valve& valve : kValves) {
    const bool checked = valve.enable == GetParam().enable;
    EXPECT_EQ(values.number(valve.check + ".LOWER_VAL"), checked) << valve.check;
    EXPECT_EQ(values.number(valve.check + ".EXCD_DB_2"), checked) << valve.check;
    EXPECT_EQ(values.number(valve.alarm), checked) << valve.alarm;
  }
}

INSTANTIATE_TEST_SUITE_P(Valves, EachValve, testing::ValuesIn(EachValve::kValves),
                         [](const auto& valve) { return valve.param.check.substr(10); });

// The maintenance alarm sets when the run hours reach 1 to 5 times the interval, and only a service reset clears it.
TEST_F(SlowAlarms, CallForMaintenanceAtEachMultipleOfTheInterval) {
  const auto hours = [&](float value) { values.set("COND_MON.WAIT_TMR_1.ZMINUS1", value); };
  const auto passAt = [&](float value) {
    hours(value);
    values.pass(RateGroup::R160);
  };
  const auto serviceReset = [&] {
    play("set QT_ALM_LOGIC.SERVONLY_RSET.IN_1 1");  // as a tool writes it, which starts its second
    for (int frame = 0; frame < 8; ++frame) passAt(1);
  };
  values.set("QT_ALM_LOGIC.ENA_MAINT_ALM", 1);
  values.set("QT_ALM_LOGIC.MAINT_INTERVAL", 15000);
  for (const float level : {15000, 30000, 45000, 60000, 75000}) {
    passAt(level - 1);
    EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 0) << level - 1;
    passAt(level);
    EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 1) << level;
    for (int frame = 0; frame < 10; ++frame) passAt(level + 1);
    EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 1) << level;
    serviceReset();
    EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 0) << level;
  }
  for (const float between : {40000, 90000}) {
    passAt(between);
    EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 0) << between;
  }
  // Not enabled, a level goes by; a general reset does not clear a set alarm.
  values.set("QT_ALM_LOGIC.ENA_MAINT_ALM", 0);
  passAt(15000);
  EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 0);
  values.set("QT_ALM_LOGIC.ENA_MAINT_ALM", 1);
  values.set("QT_ALM_LOGIC.MAINT_INTERVAL", 100);
  passAt(1);
  passAt(200);
  EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 1);
  values.set("RESET.RESET.B_NAME", 1);
  passAt(201);
  EXPECT_EQ(values.number("ALM_LOGIC.MAINT_ALARM1.B_NAME"), 1);
}

// A valve limiter in control is an alarm when it is asked for, outside the ready step, untripped, not stopping and
// below the demand's high limit.
TEST_F(SlowAlarms, AlarmALimiterInControlWhenAskedFor) {
  const std::vector<std::pair<std::string, float>> terms = {
      {"IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME", 1},
      {"SPDC.A00_STEP.SFC_STEP", 0},
      {"SHUTDOWNS.NOT_SD.NOT", 1},
      {"SPDC.Z01_STEP.SFC_STEP", 0},
      {"ALM_LOGIC.ACT_LSS_HI_LIM_NOT.NOT", 1},
      {"ALM_LOGIC.VLV_LIM_ALM.IN_5", 1},
  };
  for (const auto& [name, value] : terms) values.set(name, value);
  frames(1);
  EXPECT_EQ(values.number("ALM_LOGIC.ON_LIMITER.B_NAME"), 1);
  for (const auto& [name, value] : terms) {
    values.set(name, 1 - value);
    frames(1);
    EXPECT_EQ(values.number("ALM_LOGIC.ON_LIMITER.B_NAME"), 0) << name;
    values.set(name, value);
  }
}

}  // namespace
}  // namespace kest
