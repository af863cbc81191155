// The codes by which the input registers report each I/O channel's function: every row of the five tables, one channel
// of each kind worked through every function, and the relay's choice between its function and its level switch.
#include <cmath>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// By function number, from 1; 0 where a function has no code, which keeps the code before it. The codes of analog
// input functions 31 to 35 are left open.
const std::vector<int> kAnalogInputCodes = {13, 1,  2,  3,  4,  5,  6,  7,  8,  14, 15, 9,  10, 16, 11,
                                            12, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
const std::vector<int> kAnalogOutputCodes = {21, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 22,
                                             23, 24, 13, 14, 17, 18, 19, 20, 25, 26, 27, 28, 29, 30,
                                             31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44};
const std::vector<int> kContactCodes = {52, 53, 54, 55, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                                        15, 16, 17, 18, 19, 20, 21, 22, 56, 57, 58, 59, 23, 24, 29, 25, 26,
                                        27, 28, 48, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 60,
                                        45, 46, 49, 50, 51, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70};
const std::vector<int> kRelayCodes = {52, 21, 22, 23, 53, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                      36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 63, 64, 65, 66, 67,
                                      48, 51, 60, 59, 61, 62, 68, 69, 70, 71, 58, 72, 73, 74, 75, 76};
// The code of level-switch signal 25 is left open.
const std::vector<int> kLevelSwitchCodes = {52, 1,  2,  3,  4,  5,  6,  7,  8,  14, 15, 12,
                                            9,  10, 11, 13, 16, 17, 18, 19, 20, 21, 22, 23};

class ChannelReports : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    play("set MASTER.ENBL_CNFG.IN_2 1; run 1");  // which takes a channel's new function at once
  }

  int code(const std::string& report) { return static_cast<int>(std::lround(values.number(report + ".A_MUX_N_1"))); }

  int codeFor(const std::string& setting, std::size_t function, const std::string& report) {
    play("set " + setting + " " + std::to_string(function) + "; run 1.5");
    return code(report);
  }

  // Each function in turn, after one that has a code.
  void expectEveryCode(const std::string& setting, const std::string& report, const std::vector<int>& codes) {
    int shown = 0;
    for (std::size_t function = 1; function <= codes.size(); ++function) {
      if (codes[function - 1] != 0) shown = codes[function - 1];
      EXPECT_EQ(codeFor(setting, function, report), shown) << setting << " " << function;
    }
  }

  Values values{unit.controller};
};

TEST_F(ChannelReports, ReportEveryFunctionOfAnAnalogInput) {
  expectEveryCode("CNFG_AI.AI_01.QT_AI_FUNCT", "MOD_IO_AI.AI_01_CNFG", kAnalogInputCodes);
  EXPECT_EQ(codeFor("CNFG_AI.AI_08.QT_AI_FUNCT", 10, "MOD_IO_AI.AI_08_CNFG"), 14);
}

TEST_F(ChannelReports, ReportEveryFunctionOfAnAnalogOutput) {
  expectEveryCode("CNFG_AO.AO_01.QT_AO_FUNCT", "MOD_IO_AO.AO_01_CNFG", kAnalogOutputCodes);
  EXPECT_EQ(codeFor("CNFG_AO.AO_06.QT_AO_FUNCT", 14, "MOD_IO_AO.AO_06_CNFG"), 22);
}

TEST_F(ChannelReports, ReportEveryFunctionOfAContact) {
  expectEveryCode("CNFG_BI.BI_02.QT_BI_FUNCT", "MOD_IO_BI.BI_02_CNFG", kContactCodes);
  EXPECT_EQ(codeFor("CNFG_BI.BI_20.QT_BI_FUNCT", 37, "MOD_IO_BI.BI_20_CNFG"), 48);
}

TEST_F(ChannelReports, ReportEveryFunctionAndLevelSwitchOfARelay) {
  expectEveryCode("CNFG_BO.RELAY_02.QT_RLY_FUNCT", "MOD_IO_BO.RELAY_02_CNFG", kRelayCodes);
  expectEveryCode("CNFG_BO.RELAY_02.QT_RLY_LSWFUN", "MOD_IO_BO.RELAY_02_LSW_CNFG", kLevelSwitchCodes);
  EXPECT_EQ(codeFor("CNFG_BO.RELAY_08.QT_RLY_FUNCT", 5, "MOD_IO_BO.RELAY_08_CNFG"), 53);
  EXPECT_EQ(codeFor("CNFG_BO.RELAY_08.QT_RLY_LSWFUN", 13, "MOD_IO_BO.RELAY_08_LSW_CNFG"), 9);
}

// A relay that works as a level switch reports the signal that it watches.
TEST_F(ChannelReports, ReportARelaysLevelSwitchWhileItIsOne) {
  play("set CNFG_BO.RELAY_03.QT_RLY_FUNCT 5; set CNFG_BO.RELAY_03.QT_RLY_LSWFUN 13; run 0.5");
  for (const auto& [levelSwitch, reported] : {std::pair{1, 9}, std::pair{0, 53}, std::pair{1, 9}}) {
    play("set CNFG_BO.RELAY_03.QT_RLY_LVLS " + std::to_string(levelSwitch) + "; run 0.5");
    EXPECT_EQ(static_cast<int>(values.number("MOD_IO_BO.RELAY_03_SW.A_SW")), reported) << levelSwitch;
  }
}

// The trip relay, as a summary shutdown (its factory function, 2), reports 22.
TEST_F(ChannelReports, ReportTheTripRelaysFunction) { EXPECT_EQ(code("MOD_IO_BO.RELAY_01_CNFG"), 22); }

// The signals times 100: each input in percent, but input 8 in milliamps; each output in milliamps; each actuator's
// demand.
TEST_F(ChannelReports, ReportEachChannelsSignalTimes100) {
  for (int k = 1; k <= 8; ++k) {
    values.set("CNFG_AI.AI_0" + std::to_string(k) + ".PCT.A_NAME", 10.0f + static_cast<float>(k));
    values.set("CNFG_AI.AI_0" + std::to_string(k) + ".MA.A_NAME", 4.5f + static_cast<float>(k));
  }
  for (int k = 1; k <= 6; ++k) values.set("CNFG_AO.AO_0" + std::to_string(k) + ".MA_SIGNAL.A_NAME", 12.25f + k);
  values.set("CNFG_ACT.ACT_01_SRC.A_NAME", 25.5f);
  values.set("CNFG_ACT.ACT_02_SRC.A_NAME", 60.25f);
  values.pass(RateGroup::R160);
  for (int k = 1; k <= 7; ++k) {
    EXPECT_NEAR(values.number("MOD_IO.IN" + std::to_string(k) + "_100.MULTIPLY"), 1000 + 100 * k, 0.01) << k;
  }
  EXPECT_NEAR(values.number("MOD_IO.IN8_100.MULTIPLY"), 1250, 0.01);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_NEAR(values.number("MOD_IO.OUT" + std::to_string(k) + "_100.MULTIPLY"), 1225 + 100 * k, 0.01) << k;
  }
  EXPECT_NEAR(values.number("MOD_IO.ACT1_100.MULTIPLY"), 2550, 0.01);
  EXPECT_NEAR(values.number("MOD_IO.ACT2_100.MULTIPLY"), 6025, 0.01);
}

}  // namespace
}  // namespace kest
