// Where the load, the synchronising signals and the process controllers' inputs come from, and what they read when two
// channels carry the same function.
#include <map>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Channel {
  int number, function;
  float low, high, current;
  int decimals;
  const char* units;
};

// Each source a value, per cent, decimals and units of its own.
const Channel kChannels[] = {
    {1, 8, 0, 100, 8, 0, "aux own"},      // 25
    {2, 5, 0, 1000, 12, 2, "load"},       // 500
    {3, 12, 0, 200, 16, 3, "inlet"},      // 150
    {4, 18, 0, 40, 6, 1, "exhaust"},      // 5
    {5, 10, 0, 60, 10, 0, "aux2 own"},    // 22.5
    {6, 6, 0, 80, 14, 0, "cascade own"},  // 50
    {7, 3, 0, 100, 16, 0, "sync"},        // 75 %
    {8, 4, 0, 100, 6, 0, "load share"},   // 12.5 %
};

float valueOf(int channel) {
  const Channel& c = kChannels[channel - 1];
  return c.low + (c.high - c.low) * (c.current - 4) / 16;
}
float percentOf(int channel) { return 100 * (kChannels[channel - 1].current - 4) / 16; }

class AnalogInputSources : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    play("run 3");
    for (const Channel& c : kChannels) {
      const std::string name = "set CNFG_AI.AI_0" + std::to_string(c.number);
      play(name + ".QT_AI_FUNCT " + std::to_string(c.function));
      play(name + ".QT_AI_LOW " + std::to_string(c.low));
      play(name + ".QT_AI_HI " + std::to_string(c.high));
      play(name + ".QT_DECIMAL_DISP " + std::to_string(c.decimals));
      play(name + ".QT_AI_ENG \"" + c.units + "\"");
      play("set board.analog_in." + std::to_string(c.number) + " " + std::to_string(c.current));
    }
  }

  // The settings are taken in configuration mode.
  void adopt(const std::map<std::string, int>& settings) {
    for (const auto& [name, value] : settings) play("set " + name + " " + std::to_string(value));
    include("channels/include/adopt.kest");
  }

  // A current above range on each channel latches its fault.
  void fail(const std::vector<int>& channels) {
    for (int c : channels) play("set board.analog_in." + std::to_string(c) + " 23");
    play("run 0.1");
    for (int c : channels)
      play("set board.analog_in." + std::to_string(c) + " " + std::to_string(kChannels[c - 1].current));
  }

  void clearFaults() { include("include/reset.kest"); }

  float number(const std::string& name) { return values.number("AI_MUX." + name); }

  Values values{unit.controller};
};

// A signal with a primary and a backup source, by code: 1 no source (as a backup, a failed one), 2 the analog input,
// others 0 and never failed.
struct RedundantSignal {
  const char* primaryCode;
  const char* backupCode;
  std::vector<int> codes;
  int channel;
  bool percent;
  const char* value;
  const char* fault;
};

const RedundantSignal kSignals[] = {
    {"CNFG_OPERATE.CONFIG_I.IN_2", "CNFG_OPERATE.CONFIG_I.IN_3", {1, 2, 5, 7}, 2, false, "KW_PV", "KWLOAD_PV_FLT"},
    {"CNFG_OPERATE.CONFIG_I.IN_4", "CNFG_OPERATE.CONFIG_I.IN_5", {1, 2, 4}, 7, true, "SYNC_INPUT_PCT", "SYNC_PV_FLT"},
    {"CNFG_OPERATE.CONFIG_I.IN_6",
     "CNFG_OPERATE.CONFIG_I.IN_7",
     {1, 2, 4},
     8,
     true,
     "SYNC_LD_SHARE_PCT",
     "SYNCLS_PV_FLT"},
};

// The analog inputs fail one signal at a time, so that a signal that takes another's fault shows it.
TEST_F(AnalogInputSources, APrimaryFailedGivesWayToTheBackupAndBothFailedFailTheSignal) {
  const std::vector<std::vector<int>> failures = {{}, {2, 8}, {7}};
  for (const auto& failing : failures) {
    clearFaults();
    fail(failing);
    for (const RedundantSignal& signal : kSignals) {
      const bool failed = std::find(failing.begin(), failing.end(), signal.channel) != failing.end();
      const float analog = signal.percent ? percentOf(signal.channel) : valueOf(signal.channel);
      const auto value = [&](int code) { return code == 2 ? analog : 0.0f; };
      const auto fault = [&](int code, bool backup) { return code == 2 ? failed : backup && code == 1; };
      for (int primary : signal.codes) {
        for (int backup : signal.codes) {
          adopt({{signal.primaryCode, primary}, {signal.backupCode, backup}});
          SCOPED_TRACE(std::string(signal.value) + " from " + std::to_string(primary) + " and " +
                       std::to_string(backup) + (failed ? ", the input failed" : ""));
          const bool primaryFailed = fault(primary, false);
          EXPECT_NEAR(number(std::string(signal.value) + ".A_NAME"), value(primaryFailed ? backup : primary), 0.05);
          if (!signal.percent) {
            EXPECT_NEAR(values.number("AO_MUX.KW_UNIT_LOAD_NAME.A_NAME"), value(primaryFailed ? backup : primary),
                        0.05);
          }
          EXPECT_EQ(number(std::string(signal.fault) + ".B_NAME"), primaryFailed && fault(backup, true));
        }
      }
    }
  }
}

// The load from the load-sharing device (code 4) with the analog input as its backup: the device's power, until that is
// out of range, well above the largest load.
TEST_F(AnalogInputSources, TheLoadSharingDevicesPowerGivesWayToTheBackupWhenOutOfRange) {
  adopt({{"CNFG_OPERATE.CONFIG_I.IN_2", 4}, {"CNFG_OPERATE.CONFIG_I.IN_3", 2}});
  values.set("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 1000);
  for (const auto& [kW, outOfRange] : {std::pair{500.0f, false}, {5000.0f, true}}) {
    values.set("IFACE_PX7.REAL_POWER.A_NAME", kW);
    values.pass(RateGroup::R20);
    SCOPED_TRACE(kW);
    EXPECT_EQ(values.number("IFACE_PX7.KW_FAULT.OR"), outOfRange);
    EXPECT_NEAR(number("KW_PV.A_NAME"), outOfRange ? valueOf(2) : kW, 0.05);
    EXPECT_EQ(number("KWLOAD_PV_FLT.B_NAME"), 0);
  }
}

// A controller takes its own input (1), the load (2), the inlet pressure (3) or the exhaust pressure (4): its value,
// fault, range, decimals and units, but always its own input's Modbus multiplier.
struct ProcessController {
  const char* setting;
  const char* stem;  // of _PV, _PV_FLT, _MAX, _MIN, _QT_DECIMALS and _ENG_UNITS
  const char* ownMultiplier;
  int ownChannel;
  const char* tap;  // for the analog outputs
};

const ProcessController kControllers[] = {
    {"CNFG_AUX.QT_INPUT", "AUX", "AUX_IN_MODX", 1, "AUX_INPUT"},
    {"CNFG_AUX2.QT_INPUT", "AUX2", "AUX2_IN_MODX", 5, "AUX2_INPUT"},
    {"CNFG_CASC.QT_INPUT", "CASC", "CASC_IN_MODX", 6, "CASC_IN_NAME"},
};

int sourceChannel(const ProcessController& loop, int code) {
  return std::vector{loop.ownChannel, 2, 3, 4}.at(code - 1);
}

TEST_F(AnalogInputSources, AProcessControllerTakesTheInputItIsGiven) {
  play("set CNFG_AI.AI_01.QT_MODAI_X 1; set CNFG_AI.AI_05.QT_MODAI_X 2; set CNFG_AI.AI_06.QT_MODAI_X 4");
  const std::map<int, float> multipliers = {{1, 0.01f}, {5, 0.1f}, {6, 10}};
  for (int code = 1; code <= 4; ++code) {
    adopt({{"CNFG_OPERATE.CONFIG_I.IN_2", 2},
           {kControllers[0].setting, code},
           {kControllers[1].setting, code},
           {kControllers[2].setting, code}});
    for (const ProcessController& loop : kControllers) {
      const std::string stem = loop.stem;
      const Channel& source = kChannels[sourceChannel(loop, code) - 1];
      SCOPED_TRACE(stem + " from " + std::to_string(code));
      EXPECT_NEAR(number(stem + "_PV.A_NAME"), valueOf(source.number), 0.05);
      EXPECT_NEAR(values.number(std::string("AO_MUX.") + loop.tap + ".A_NAME"), valueOf(source.number), 0.05);
      EXPECT_EQ(number(stem + "_PV_FLT.B_NAME"), 0);
      EXPECT_FLOAT_EQ(number(stem + "_MAX.A_NAME"), source.high);
      EXPECT_FLOAT_EQ(number(stem + "_MIN.A_NAME"), source.low);
      EXPECT_EQ(number(stem + "_QT_DECIMALS.I_NAME"), source.decimals);
      EXPECT_EQ(values.text("AI_MUX." + stem + "_ENG_UNITS.S_NAME"), source.units);
      EXPECT_FLOAT_EQ(number(std::string(loop.ownMultiplier) + ".A_NAME"), multipliers.at(loop.ownChannel));
    }
  }
}

// The sources fail a few at a time, and each choice shows its own source's fault.
TEST_F(AnalogInputSources, AProcessControllerTakesTheFaultOfItsInput) {
  const std::vector<std::vector<int>> failures = {{2, 4, 5}, {1, 3}, {6}};
  for (const auto& failing : failures) {
    clearFaults();
    fail(failing);
    for (int code = 1; code <= 4; ++code) {
      adopt({{"CNFG_OPERATE.CONFIG_I.IN_2", 2},
             {kControllers[0].setting, code},
             {kControllers[1].setting, code},
             {kControllers[2].setting, code}});
      play("run 0.5");  // the fault's choice reaches the 20 ms group by way of the operator pages
      for (const ProcessController& loop : kControllers) {
        const int source = sourceChannel(loop, code);
        const bool failed = std::find(failing.begin(), failing.end(), source) != failing.end();
        EXPECT_EQ(number(std::string(loop.stem) + "_PV_FLT.B_NAME"), failed) << loop.stem << " from " << code;
      }
    }
  }
}

// A change of input outside configuration mode waits for it.
TEST_F(AnalogInputSources, AProcessControllersInputWaitsForConfigurationMode) {
  adopt({{"CNFG_OPERATE.CONFIG_I.IN_2", 2}});
  play("set CNFG_AUX.QT_INPUT 3; run 2");
  EXPECT_NEAR(number("AUX_PV.A_NAME"), valueOf(1), 0.05);
  EXPECT_FLOAT_EQ(number("AUX_MAX.A_NAME"), 100);
  adopt({});
  EXPECT_NEAR(number("AUX_PV.A_NAME"), valueOf(3), 0.05);
  EXPECT_FLOAT_EQ(number("AUX_MAX.A_NAME"), 200);
}

// Two channels with one function: the higher-numbered channel's value, fault and settings count.
TEST_F(AnalogInputSources, TheHigherChannelWinsAFunctionThatTwoCarry) {
  adopt({{"CNFG_AI.AI_08.QT_AI_FUNCT", 12}});
  play("run 0.5");
  EXPECT_NEAR(number("INLET_PRES.A_NAME"), 100 * 2.0f / 16, 0.05);
  EXPECT_FLOAT_EQ(number("INLET_PRES_MAX.A_NAME"), 100);
  EXPECT_EQ(number("INLET_PRESS_USED.B_NAME"), 1);
  EXPECT_EQ(values.text("AI_MUX.INL_PR_UNITS.S_NAME"), "load share");
  fail({3});
  EXPECT_EQ(number("INLET_PRESS_FLT.B_NAME"), 0);
  fail({8});
  EXPECT_EQ(number("INLET_PRESS_FLT.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
