// What each auxiliary loop shows of its auto-tuner: the phase, the alarms and the fault in words, and the flags that
// compare the fault with 0 and the phase with a setting. Each loop shows its own tuner only.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Code {
  int code;
  std::string text;
};

const std::vector<Code> kPhases = {
    {0, "OFF"},
    {1, "Ready"},
    {2, "Enabled / Settling"},
    {3, "Step Up Analysis"},
    {4, "Step Down Analysis"},
    {5, "Step Up to Threshold"},
    {6, "Step Down to Threshold"},
    {7, "Calculating Gains"},
    {8, "Using OPID Gains at Setpoint"},
    {9, "Step Test 1 with OPID Gains"},
    {10, "Step Test 1 with OPID Gains"},
    {11, "Fault - Analysis Aborted"},
    {12, "Using OPID Gains at Setpoint"},
    {13, "Step Test 2 with OPID Gains"},
    {14, "Step Test 2 with OPID Gains"},
    {15, "System Settling"},
    {16, "Complete - Using New OPID Gains"},
    {17, "OFF"},
    {-1, "OFF"},
};

// One bit per alarm; two or more are listed by their bit values.
const std::vector<Code> kAlarms = {
    {0, "None"},
    {1, "Rate group not fast enough"},
    {2, "Exceeded overshoot on test step"},
    {4, "Response to step test sluggish"},
    {8, "Act Movement was limited"},
    {16, "High relative deadtime"},
    {32, "High process movement in Droop"},
    {64, "RESP_TM_LMT too short for response"},
    {3, "1, 2"},
    {12, "4, 8"},
    {48, "16, 32"},
    {63, "1, 2, 4, 8, 16, 32"},
    {65, "None"},
};

const std::vector<Code> kFaults = {
    {0, "None"},
    {1, "RESET_PID toggled"},
    {2, "PRC_MV limit low"},
    {3, "Hi Response time variant"},
    {4, "PRC_MV vs Act wrong"},
    {5, "PRC_MV > MV_LMT"},
    {6, "Test Timeout"},
    {7, "DRP_MV > MV_LMT"},
    {8, "RATE_CTRL was True"},
    {9, "FEEDBACK1 was False"},
    {10, "PROC_MV_LMT was changed"},
    {11, "ACT_MV_LMT was changed"},
    {12, "RESP_TO was changed"},
    {13, "PID Type was changed"},
    {14, "FAST_SLOW changed"},
    {15, "PROC_TYPE changed"},
    {16, "SDR crossed 1 in either direction"},
    {17, "SP changed"},
    {18, "TYPE_VAR_1 changed"},
    {19, "SYSCON failed"},
    {20, "DRP_MV_LMT changed"},
    {21, "None"},
    {-1, "None"},
};

struct Loop {
  std::string name;   // AUX
  std::string other;  // whose tuner must leave this loop's texts be
};

void PrintTo(const Loop& loop, std::ostream* out) { *out << loop.name; }

class TunerTexts : public testing::TestWithParam<Loop> {
 protected:
  void SetUp() override { ASSERT_TRUE(unit.controller.start()); }

  std::string tuner(const std::string& loop, const std::string& value) { return loop + "_CTRL.AUX_PID." + value; }
  std::string shown(const std::string& value) { return "IFACE_OUT_" + GetParam().name + "." + value; }

  // Sets a code of both loops' tuners, this loop's to `code` and the other's to `elsewhere`.
  void show(const std::string& value, int code, int elsewhere) {
    values.set(tuner(GetParam().name, value), static_cast<float>(code));
    values.set(tuner(GetParam().other, value), static_cast<float>(elsewhere));
    values.pass(RateGroup::R40);
  }

  support::Unit unit;
  Values values{unit.controller};
};

INSTANTIATE_TEST_SUITE_P(Loops, TunerTexts, testing::Values(Loop{"AUX", "AUX2"}, Loop{"AUX2", "AUX"}),
                         [](const auto& loop) { return loop.param.name; });

TEST_P(TunerTexts, SpellOutEachPhaseAlarmAndFault) {
  const std::tuple<std::string, std::string, const std::vector<Code>&> lists[] = {
      {"OPTI_STATUS", "OPID_STATUS.I_TO_STR", kPhases},
      {"OPTI_ALARM", "OPID_ALMS.I_TO_STR", kAlarms},
      {"OPTI_FAULT", "OPID_FLTS.I_TO_STR", kFaults},
  };
  for (const auto& [value, text, codes] : lists) {
    for (const Code& row : codes) {
      show(value, row.code, 1);
      EXPECT_EQ(values.text(shown(text)), row.text) << value << " " << row.code;
    }
  }
}

// The fault flag compares the fault with 0; the dynamic flag compares the phase with a setting, 8 from the factory.
TEST_P(TunerTexts, CompareTheFaultWithNoneAndThePhaseWithItsSetting) {
  const std::tuple<int, int, int, int> faults[] = {{-1, 0, 1, 0}, {0, 0, 0, 1}, {1, 1, 0, 0}, {21, 1, 0, 0}};
  for (const auto& [fault, greater, less, equal] : faults) {
    show("OPTI_FAULT", fault, 0);
    EXPECT_EQ(values.number(shown("FLT_FLAG.GT")), greater) << fault;
    EXPECT_EQ(values.number(shown("FLT_FLAG.LT")), less) << fault;
    EXPECT_EQ(values.number(shown("FLT_FLAG.EQ")), equal) << fault;
  }

  EXPECT_EQ(values.number(shown("OPTIDYN_ON.IN_2")), 8);
  const std::tuple<int, int, int, int, int> phases[] = {{8, 8, 0, 0, 1}, {8, 7, 0, 1, 0},   {8, 9, 1, 0, 0},
                                                        {8, 0, 0, 1, 0}, {12, 12, 0, 0, 1}, {12, 11, 0, 1, 0}};
  for (const auto& [setting, phase, greater, less, equal] : phases) {
    values.set(shown("OPTIDYN_ON.IN_2"), static_cast<float>(setting));
    show("OPTI_STATUS", phase, setting);
    EXPECT_EQ(values.number(shown("OPTIDYN_ON.GT")), greater) << phase << " against " << setting;
    EXPECT_EQ(values.number(shown("OPTIDYN_ON.LT")), less) << phase << " against " << setting;
    EXPECT_EQ(values.number(shown("OPTIDYN_ON.EQ")), equal) << phase << " against " << setting;
  }
}

}  // namespace
}  // namespace kest
