// Every analog-input function reaches the names that the control reads, from whichever channel is given it: its value,
// fault and per cent, and its range, Modbus multiplier, decimals and units.
#include <map>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// An empty name: the function has no such value.
struct Function {
  int number;
  std::string value, fault, percent;
  std::string used, range;  // range: the stem of _MAX, _MIN and _MODX
  std::string decimals = {}, units = {};
};

const std::vector<Function> kFunctions = {
    {2, "RMT_SPD_SP", "RMT_SPD_FLT", "RMT_SPD_PCT", "RMT_SPD_USED", "RMT_SPD", "RMT_SPD_DECIMALS"},
    {3, "SYNC_INPUT", "SYNC_FLT", "SYNC_PCT", "SYNC_IN_USED", "SYNC_INPUT"},
    {4, "SYNC_LD_SHARE", "SYNC_LS_FLT", "SYNC_LS_PCT", "SYNC_LS_USED", "SYNC_LD_SHARE"},
    {5, "KW_UNIT_LOAD", "KW_LOAD_FLT", "KW_UNIT_LOAD_PCT", "KW_LOAD_USED", "KW_UNIT_LOAD"},
    {6, "CASC_IN", "CASC_IN_FLT", "CASC_IN_PCT", "CASC_USED", "CASC_IN"},
    {7, "RMT_CASC_SP", "RMT_CASC_FLT", "RMT_CASC_PCT", "RMT_CASC_USED", "RMT_CASC", "RMT_CASC_DECIMALS"},
    {8, "AUX_IN", "AUX1_IN_FLT", "AUX_IN_PCT", "AUX1_USED", "AUX_IN"},
    {9, "RMT_AUX_SP", "RMT_AUX1_FLT", "RMT_AUX_SP_PCT", "RMT_AUX1_USED", "RMT_AUX_SP", "RMT_AUX_DECIMALS"},
    {10, "AUX2_IN", "AUX2_IN_FLT", "AUX2_IN_PCT", "AUX2_USED", "AUX2_IN"},
    {11, "RMT_AUX2_SP", "RMT_AUX2_FLT", "RMT_AUX2_SP_PCT", "RMT_AUX2_USED", "RMT_AUX2_SP", "RMT_AUX2_DECIMALS"},
    {12, "INLET_PRES", "INLET_PRESS_FLT", "INLET_PRES_PCT", "INLET_PRESS_USED", "INLET_PRES", "", "INL_PR_UNITS"},
    {13, "IH_ACT1_FDBK", "IH_A_FLT", "IH_A_PRES_PCT", "IH_ACT1_USED", "IH_A_PRES", "IHA_QT_DECIMALS", "IHA_ENG_UNITS"},
    {14, "IH_ACT2_FDBK", "IH_B_FLT", "IH_B_PRES_PCT", "IH_ACT2_USED", "IH_B_PRES", "IHB_QT_DECIMALS", "IHB_ENG_UNITS"},
    {15, "SPD_FEED_FWD", "SPD_FF_FLT", "SPD_FEED_FWD_PCT", "SPD_FF_USED", "SPD_FEED_FWD"},
    {16, "RMT_DROOP", "RMT_DROOP_FLT", "RMT_DROOP_PCT", "RMT_DROOP_USED", "RMT_DROOP"},
    {17, "RMT_KW_SP", "RMT_KW_FLT", "RMT_KW_SP_PCT", "RMT_KW_USED", "RMT_KW_SP"},
    {18, "EXHAUST_PRES", "EXH_PRESS_FLT", "EXHAUST_PRES_PCT", "EXH_PRESS_USED", "EXHAUST_PRES", "", "EXH_PR_UNITS"},
    {19, "SPARE", "SPARE19", "HOT_COLD_TEMP_PCT", "HC_START_USED", "HOT_COLD_TEMP"},
    {20, "HP_FDBK", "HP_RDBK_FLT", "HP_FDBK_PCT", "HP_FDBK_USED", "HP_FDBK", "HP_FDBK_DECIMALS", "HP_FDBK_UNITS"},
    {21, "HP2_FDBK", "HP2_RDBK_FLT", "HP2_FDBK_PCT", "HP2_FDBK_USED", "HP2_FDBK", "HP2_FDBK_DECIMALS",
     "HP2_FDBK_UNITS"},
    {22, "ISO_PV", "ISO_PID_PV_FLT", "ISO_PV_PCT", "ISO_PID_PV_USED", "ISO_PV", "ISO_QT_DECIMALS", "ISO_ENG_UNITS"},
    {23, "ISO_RMT_SP", "ISO_PID_SP_FLT", "ISO_RMT_SP_PCT", "ISO_RMT_SP_USED", "ISO_RMT_SP", "RMT_ISO_DECIMALS"},
    {24, "SIG_MON_1", "SIG_MON_1_FLT", "SIG_MON_1_PCT", "SIG_MON_1_USED", "SIG_MON_1"},
    {25, "SIG_MON_2", "SIG_MON_2_FLT", "SIG_MON_2_PCT", "SIG_MON_2_USED", "SIG_MON_2"},
    {26, "SIG_MON_3", "SIG_MON_3_FLT", "SIG_MON_3_PCT", "SIG_MON_3_USED", "SIG_MON_3"},
    {27, "START_TEMP_1", "START_TEMP_1_FLT", "START_TEMP_1_PCT", "START_TEMP_1_USED", "START_TEMP_1"},
    {28, "START_TEMP_2", "START_TEMP_2_FLT", "START_TEMP_2_PCT", "START_TEMP_2_USED", "START_TEMP_2"},
    // From here on no per cent, and no range of its own: only the multiplier.
    {29, "SIG_MON_4", "SIG_MON_4_FLT", "", "SIG_MON_4_USED", "SIG_MON_4"},
    {30, "SIG_MON_5", "SIG_MON_5_FLT", "", "SIG_MON_5_USED", "SIG_MON_5"},
    {31, "SIG_MON_6", "SIG_MON_6_FLT", "", "SIG_MON_6_USED", "SIG_MON_6"},
    {32, "SIG_MON_7", "SIG_MON_7_FLT", "", "SIG_MON_7_USED", "SIG_MON_7"},
    {33, "SIG_MON_8", "SIG_MON_8_FLT", "", "SIG_MON_8_USED", "SIG_MON_8"},
    // The spares have a fault and nothing else.
    {34, "", "AI_FLTS_OUT_34_NAME", "", "", ""},
    {35, "", "AI_FLTS_OUT_35_NAME", "", "", ""},
};
constexpr int kLastWithRange = 28;

// The taps from which the analog outputs and the trend take a function's value.
const std::map<int, std::string> kTaps = {
    {12, "INLET_PRES_NAME"}, {13, "IH_ACT1_FDBK"}, {14, "IH_ACT2_FDBK"}, {17, "RMT_KW_SP"},      {18, "EXHAUST_PRES"},
    {20, "HP_FDBK"},         {21, "HP2_FDBK"},     {22, "ISO_PID_PV"},   {23, "ISO_PID_RMT_SP"}, {24, "SIG_MON_1"},
    {25, "SIG_MON_2"},       {26, "SIG_MON_3"},    {27, "START_TEMP_1"}, {28, "START_TEMP_2"},   {29, "SIG_MON_4"},
    {30, "SIG_MON_5"},       {31, "SIG_MON_6"},    {32, "SIG_MON_7"},    {33, "SIG_MON_8"},
};
constexpr int kChannels = 8;

// What each channel is set to: a range, a current and a presentation of its own.
float low(int channel) { return -10.0f * static_cast<float>(channel); }
float high(int channel) { return 100.0f + 50.0f * static_cast<float>(channel); }
float current(int channel) { return 4 + 1.5f * static_cast<float>(channel); }
int decade(int channel) { return (channel - 1) % 5 + 1; }
float multiplier(int channel) { return std::vector<float>{0.01f, 0.1f, 1, 10, 100}.at(decade(channel) - 1); }
int decimals(int channel) { return (channel - 1) % 4; }
float fraction(int channel) { return (current(channel) - 4) / 16; }
// A function is flagged used by its channel's entry, which every other channel clears.
bool flagged(int channel) { return channel % 2 == 1; }

std::string channelName(int channel) { return "CNFG_AI.AI_0" + std::to_string(channel); }

// Channels 1 to 8 take eight functions at a time, from the group's first.
class AnalogInputFunctions : public Turbine, public testing::WithParamInterface<int> {
 protected:
  std::vector<Function> group() const {
    const auto first = kFunctions.begin() + GetParam() * kChannels;
    return {first, std::min(first + kChannels, kFunctions.end())};
  }

  void give(const std::vector<Function>& functions) {
    play("run 3");
    for (int c = 1; c <= static_cast<int>(functions.size()); ++c) {
      const std::string channel = channelName(c);
      play("set " + channel + ".QT_AI_FUNCT " + std::to_string(functions[c - 1].number));
      play("set " + channel + ".QT_AI_LOW " + std::to_string(low(c)));
      play("set " + channel + ".QT_AI_HI " + std::to_string(high(c)));
      play("set " + channel + ".QT_MODAI_X " + std::to_string(decade(c)));
      play("set " + channel + ".QT_DECIMAL_DISP " + std::to_string(decimals(c)));
      play("set " + channel + ".QT_AI_ENG \"units " + std::to_string(c) + "\"");
      play("set board.analog_in." + std::to_string(c) + " " + std::to_string(current(c)));
      play("set AI_MUX.AI_FUNC_USED.IN_" + std::to_string(c + 1) + " " + (flagged(c) ? "1" : "0"));
    }
    include("channels/include/adopt.kest");
    play("run 1");
  }

  float number(const std::string& name) { return values.number("AI_MUX." + name); }

  Values values{unit.controller};
};

TEST_P(AnalogInputFunctions, EachTakesItsChannelsValueAndSettings) {
  const auto functions = group();
  give(functions);
  for (int c = 1; c <= static_cast<int>(functions.size()); ++c) {
    const Function& f = functions[c - 1];
    SCOPED_TRACE("function " + std::to_string(f.number) + " on channel " + std::to_string(c));
    if (!f.value.empty()) {
      EXPECT_NEAR(number(f.value + ".A_NAME"), low(c) + (high(c) - low(c)) * fraction(c), 0.05);
    }
    if (!f.percent.empty()) {
      EXPECT_NEAR(number(f.percent + ".A_NAME"), 100 * fraction(c), 0.05);
    }
    if (kTaps.contains(f.number)) {
      EXPECT_NEAR(values.number("AO_MUX." + kTaps.at(f.number) + ".A_NAME"), low(c) + (high(c) - low(c)) * fraction(c),
                  0.05);
    }
    EXPECT_EQ(number(f.fault + ".B_NAME"), 0);
    if (f.used.empty()) continue;
    EXPECT_EQ(number(f.used + ".B_NAME"), flagged(c));
    EXPECT_FLOAT_EQ(number(f.range + "_MODX.A_NAME"), multiplier(c));
    if (f.number <= kLastWithRange) {
      EXPECT_FLOAT_EQ(number(f.range + "_MAX.A_NAME"), high(c));
      EXPECT_FLOAT_EQ(number(f.range + "_MIN.A_NAME"), low(c));
    }
    if (!f.decimals.empty()) {
      EXPECT_EQ(number(f.decimals + ".I_NAME"), decimals(c));
    }
    if (!f.units.empty()) {
      EXPECT_EQ(values.text("AI_MUX." + f.units + ".S_NAME"), "units " + std::to_string(c));
    }
  }

  // A function that no channel carries reads nothing: 0, no fault, not used, a multiplier of 1, no units.
  for (const Function& f : kFunctions) {
    if (std::find_if(functions.begin(), functions.end(), [&](const auto& g) { return g.number == f.number; }) !=
        functions.end()) {
      continue;
    }
    SCOPED_TRACE("function " + std::to_string(f.number) + ", not carried");
    if (!f.value.empty()) {
      EXPECT_EQ(number(f.value + ".A_NAME"), 0);
    }
    if (!f.percent.empty()) {
      EXPECT_EQ(number(f.percent + ".A_NAME"), 0);
    }
    EXPECT_EQ(number(f.fault + ".B_NAME"), 0);
    if (f.used.empty()) continue;
    EXPECT_EQ(number(f.used + ".B_NAME"), 0);
    EXPECT_FLOAT_EQ(number(f.range + "_MODX.A_NAME"), 1);
    if (f.number <= kLastWithRange) {
      EXPECT_EQ(number(f.range + "_MAX.A_NAME"), 0);
      EXPECT_EQ(number(f.range + "_MIN.A_NAME"), 0);
    }
    if (!f.decimals.empty()) {
      EXPECT_EQ(number(f.decimals + ".I_NAME"), 1);
    }
    if (!f.units.empty()) {
      EXPECT_EQ(values.text("AI_MUX." + f.units + ".S_NAME"), "");
    }
  }
}

// A current above range latches the fault of the function of its channel, and of no other.
TEST_P(AnalogInputFunctions, EachTakesItsChannelsFault) {
  const auto functions = group();
  give(functions);
  for (int c = 1; c <= static_cast<int>(functions.size()); ++c) {
    play("set board.analog_in." + std::to_string(c) + " 23; run 0.1");
    for (int other = 1; other <= static_cast<int>(functions.size()); ++other) {
      EXPECT_EQ(number(functions[other - 1].fault + ".B_NAME"), other <= c ? 1 : 0)
          << "function " << functions[other - 1].number << " after channel " << c << "'s fault";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, AnalogInputFunctions, testing::Range(0, 5), [](const auto& group) {
  return "from" + std::to_string(kFunctions[static_cast<size_t>(group.param) * kChannels].number);
});

// The 160 ms tables, worked one pass at a time.
class FunctionTables : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // Channel c carries functions[c - 1], over a range of c to 10 c.
  void carry(const std::vector<int>& functions) {
    for (int c = 1; c <= kChannels; ++c) {
      values.set(channelName(c) + ".FUN_NUM.SAMP_ITUNE", static_cast<float>(functions.at(c - 1)));
      values.set(channelName(c) + ".MIN.SAMP_TUNE", static_cast<float>(c));
      values.set(channelName(c) + ".MAX.SAMP_TUNE", static_cast<float>(10 * c));
    }
    values.pass(RateGroup::R160);
  }

  float number(const std::string& name) { return values.number("AI_MUX." + name); }

  Values values{unit.controller};
};

// Output 1 takes the first entry unless a channel carries "not used": used, 20 and 4 mA, a multiplier of 20.
TEST_F(FunctionTables, TheFirstEntryFillsItsFunctionUnlessAChannelCarriesIt) {
  carry({2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(number("AI_FUNC_USED.OUT_1"), 1);
  EXPECT_FLOAT_EQ(number("AI_MAX.OUT_1"), 20);
  EXPECT_FLOAT_EQ(number("AI_MIN.OUT_1"), 4);
  EXPECT_FLOAT_EQ(number("AI_MULT.OUT_1"), 20);

  // Moved to function 10, which no channel carries; and beyond the list, where it stores nothing.
  for (const char* table : {"AI_FUNC_USED", "AI_MAX", "AI_MIN", "AI_MULT"})
    values.set(std::string("AI_MUX.") + table + ".SEL_1", 10);
  values.pass(RateGroup::R160);
  EXPECT_EQ(number("AUX2_USED.B_NAME"), 1);
  EXPECT_FLOAT_EQ(number("AUX2_IN_MAX.A_NAME"), 20);
  EXPECT_FLOAT_EQ(number("AUX2_IN_MIN.A_NAME"), 4);
  EXPECT_FLOAT_EQ(number("AUX2_IN_MODX.A_NAME"), 20);
  EXPECT_EQ(number("AI_FUNC_USED.OUT_1"), 0);
  EXPECT_FLOAT_EQ(number("AI_MULT.OUT_1"), 1);
  for (const int beyond : {0, 36}) {
    for (const char* table : {"AI_FUNC_USED", "AI_MAX", "AI_MIN", "AI_MULT"}) {
      values.set(std::string("AI_MUX.") + table + ".SEL_1", static_cast<float>(beyond));
    }
    values.pass(RateGroup::R160);
    EXPECT_EQ(number("AUX2_USED.B_NAME"), 0) << beyond;
    EXPECT_FLOAT_EQ(number("AUX2_IN_MAX.A_NAME"), 0) << beyond;
    EXPECT_FLOAT_EQ(number("AUX2_IN_MODX.A_NAME"), 1) << beyond;
    EXPECT_EQ(number("AI_FUNC_USED.OUT_1"), 0) << beyond;
  }

  // A channel that carries the function wins over the first entry.
  for (const char* table : {"AI_FUNC_USED", "AI_MAX", "AI_MIN", "AI_MULT"})
    values.set(std::string("AI_MUX.") + table + ".SEL_1", 9);
  values.pass(RateGroup::R160);
  EXPECT_FLOAT_EQ(number("RMT_AUX_SP_MAX.A_NAME"), 80);
  EXPECT_FLOAT_EQ(number("RMT_AUX_SP_MIN.A_NAME"), 8);
}

// A function is flagged used by the flag of the channel's entry, and the last channel that carries it decides.
TEST_F(FunctionTables, TheUsedFlagIsTheLastCarryingChannelsEntry) {
  values.set("AI_MUX.AI_FUNC_USED.IN_3", 0);  // the entry of channel 2
  carry({12, 12, 3, 1, 1, 1, 1, 1});
  EXPECT_EQ(number("INLET_PRESS_USED.B_NAME"), 0);
  EXPECT_FLOAT_EQ(number("INLET_PRES_MAX.A_NAME"), 20);
  EXPECT_EQ(number("SYNC_IN_USED.B_NAME"), 1);
  carry({1, 12, 3, 12, 1, 1, 1, 1});
  EXPECT_EQ(number("INLET_PRESS_USED.B_NAME"), 1);
  EXPECT_FLOAT_EQ(number("INLET_PRES_MAX.A_NAME"), 40);
  carry({1, 4, 1, 1, 1, 1, 1, 1});
  EXPECT_EQ(number("SYNC_LS_USED.B_NAME"), 0);
  EXPECT_FLOAT_EQ(number("SYNC_LD_SHARE_MAX.A_NAME"), 20);
}

// The units and decimals tables end with function 26: a channel on 26 fills that output, one on 27 leaves it idle.
TEST_F(FunctionTables, TheUnitsAndDecimalsReachFunction26) {
  play("set CNFG_AI.AI_03.QT_DECIMAL_DISP 3; set CNFG_AI.AI_03.QT_AI_ENG \"bar g\"");
  for (const int function : {26, 27}) {
    carry({1, 1, function, 1, 1, 1, 1, 1});
    carry({1, 1, function, 1, 1, 1, 1, 1});
    EXPECT_EQ(values.text("AI_MUX.AI_ENG_UNITS.OUT_26"), function == 26 ? "bar g" : "") << function;
    EXPECT_EQ(number("QT_DECIMAL_DISP.OUT_26"), function == 26 ? 3 : 1) << function;
  }
}

// Each channel's used flag is its own, unless its entry is sent elsewhere.
TEST_F(FunctionTables, EachChannelIsFlaggedUsedWhileItHasAFunction) {
  carry({2, 1, 3, 1, 1, 4, 5, 1});
  const std::vector<int> used = {1, 0, 1, 0, 0, 1, 1, 0};
  for (int c = 1; c <= kChannels; ++c)
    EXPECT_EQ(number("AI_0" + std::to_string(c) + "_USED.B_NAME"), used.at(c - 1)) << c;

  values.set("AI_MUX.AI_CHAN_USED.SEL_3", 5);
  carry({2, 1, 3, 1, 1, 4, 5, 1});
  EXPECT_EQ(number("AI_03_USED.B_NAME"), 0);
  EXPECT_EQ(number("AI_05_USED.B_NAME"), 0);
  carry({2, 1, 3, 1, 6, 4, 5, 1});
  EXPECT_EQ(number("AI_05_USED.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
