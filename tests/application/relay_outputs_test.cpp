// What a relay does for each of its functions, and the words in which its configuration is shown: every entry of the
// state list, each alone made true and false, and every text of the three lists.
#include <tuple>
#include <vector>

#include "rate_group_values.h"
#include "support/interface_definition.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Term {
  std::string name;
  float on = 1, off = 0;
};

struct State {
  int function;
  std::vector<Term> when;  // the state is `active` with every term on, and the other way with any one term off
  bool active = true;
  bool live = false;  // worked out in the same group as the relays, so read rather than set
};

void PrintTo(const State& row, std::ostream* out) { *out << row.function; }

// Which of the valve demands is the lowest: the auxiliary loops' and the valve limiter's are set here (the speed
// controller's is what it is), high enough to leave the speed controller the lowest, or below it.
constexpr float kAbove = 200, kBelow = -10;
Term lowest(const std::string& demand) { return {"IFACE_IN_VLV." + demand + ".A_NAME", kBelow, kAbove}; }

// In the order of the function numbers. Function 36 is each relay's own command over the links; functions 1 and 48
// are always off and 6 always on.
const std::vector<State> kStates = {
    {1, {}},
    {2, {{"SHUTDOWNS.ANY.LATCH_AE"}}},
    {3, {{"SHUTDOWNS.ANY.LATCH_AE"}}, false},  // the trip relay, energised while there is no trip
    {4, {{"BO_MUX.ALARM.B_NAME"}}},
    {5, {{"BO_MUX.ALARM_R.B_NAME"}}},
    {6, {}},
    {7, {{"SHUTDOWNS.SD_03.B_ALARM"}}},
    {8, {{"BO_MUX.OSPD_TEST.B_NAME"}}},
    {9, {{"IFACE_IN_VLV.AUX_USE.A_NAME", kAbove, kBelow}}},  // the speed controller has the valve
    {10, {{"BO_MUX.RMT_ENBLD.B_NAME"}}},
    {11, {{"BO_MUX.RMT_CTRL.B_NAME"}}},
    {12, {{"SPDC.UNDER_SPD.B_SW"}}},
    {13, {{"BO_MUX.AUTO_HALT.B_NAME"}}},
    {14, {{"SPD_DYN.SW_DYN.B_SW"}}, true, true},
    {15, {{"BO_MUX.LOCAL_MODE.B_NAME"}}},
    {16, {{"BO_MUX.FREQ_ARMD.B_NAME"}}},
    {17, {{"SYNC_SEL.SYNC_CTRL.AND"}}},
    {18, {{"BO_MUX.SYNC_EN.B_NAME"}}},
    {19, {{"BO_MUX.SYNC_LDSHR.B_NAME"}}},
    {20, {{"BO_MUX.LD_SHR.B_NAME"}}},
    {21, {{"BO_MUX.CASC_ENBLD.B_NAME"}}},
    {22, {{"BO_MUX.CASC_ACTIV.B_NAME"}}},
    {23, {{"BO_MUX.RMTCASC_EN.B_NAME"}}},
    {24, {{"BO_MUX.RMTCAS_ACT.B_NAME"}}},
    {25, {{"BO_MUX.AUX_ENBLD.B_NAME"}}},
    {26, {{"AUX_ACTIVE.USE_AUX.AND"}}, true, true},
    {27, {lowest("AUX_USE")}},
    {28, {{"BO_MUX.RMT_AUX_EN.B_NAME"}}},
    {29, {{"BO_MUX.RMTAUX_ACT.B_NAME"}}},
    {30, {{"BO_MUX.AUX2_ENBLD.B_NAME"}}},
    {31, {{"AUX2_ACTIVE.USE_AUX.AND"}}, true, true},
    {32, {lowest("AUX2_USE")}},
    {33, {{"BO_MUX.RMT_AUX2_EN.B_NAME"}}},
    {34, {{"BO_MUX.RMTAUX2_ACT.B_NAME"}}},
    {35, {lowest("V1LMTR_VAL")}},
    {36, {{"MOD_RELAY.RELAY2_ON.OR"}}},
    {37, {{"BO_MUX.RST_PLS.B_NAME"}}},
    {38, {{"BO_MUX.OPN_GEN.B_NAME"}}},
    {39, {{"FORWARD_EN.ENABLED.LATCH_R"}}},
    {40, {{"FORWARD_EN.ACTIVE.B_ACTION"}}},
    {41,
     {{"IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME"},
      {"SPDC.SPEED_REF.P_LIM_13"},
      {"IFACE_IN_VLV.AUX_USE.A_NAME", kAbove, kBelow}}},
    {42, {{"BO_MUX.READY_TO_START.AND"}}},
    {43, {{"IFACE_OUT_START.STARTED.B_NAME"}}},
    {44, {{"IFACE_OUT_START.STARTED_RUN.B_NAME"}}},
    {45, {{"SHUTDOWNS.ANY.LATCH_AE"}}, false},  // no trip
    {46, {{"BO_MUX.RMT_KW_ENABLED.B_NAME"}}},
    {47, {{"BO_MUX.RMT_KW_CTRL.B_NAME"}}},
    {48, {}},
    {49, {{"IFACE_OUT_ISOL.AUTO_ENBLED.B_NAME"}}},
    {50, {{"CNFG_SPEED.ZERO_SPEED.AND"}}},
};

class Relays : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    for (const char* demand : {"AUX_USE", "AUX2_USE", "V1LMTR_VAL"}) values.set(lowest(demand).name, kAbove);
    values.set("SHUTDOWNS.ANY.FIRST_ALM", 0);
  }

  // The 10 ms group alone, long enough for the 0.5 s delays of the controllers in charge.
  void hold(const std::vector<Term>& terms, bool on) {
    for (int frame = 0; frame < 60; ++frame) {
      for (const Term& term : terms) values.set(term.name, on ? term.on : term.off);
      values.pass(RateGroup::R10);
    }
  }

  void hold(const std::string& name, bool on) { hold(std::vector<Term>{{name}}, on); }

  float relay2() { return values.number("KESTK9T_IO.RELAY_02.DISPLAY"); }

  Values values{unit.controller};
};

class EachState : public Relays, public testing::WithParamInterface<State> {};

TEST_P(EachState, DrivesARelayGivenItsFunction) {
  const State& row = GetParam();
  values.set("CNFG_BO.RELAY_02.RLY_FUNCTION.SAMP_ITUNE", static_cast<float>(row.function));
  if (row.live) {
    hold(std::vector<Term>{}, true);
    EXPECT_EQ(relay2(), values.number(row.when.front().name));
    return;
  }
  if (row.when.empty()) {
    hold(row.when, true);
    EXPECT_EQ(relay2(), row.function == 6);
    return;
  }
  hold(row.when, true);
  EXPECT_EQ(relay2(), row.active) << "every term on";
  for (const Term& term : row.when) {
    hold({term}, false);
    EXPECT_EQ(relay2(), !row.active) << "without " << term.name;
    hold({term}, true);
  }
}

INSTANTIATE_TEST_SUITE_P(Functions, EachState, testing::ValuesIn(kStates),
                         [](const auto& row) { return std::to_string(row.param.function); });

std::string relay(int n) { return "CNFG_BO.RELAY_0" + std::to_string(n); }

// Function 36 of each relay is that relay's own command over the links.
TEST_F(Relays, EachFollowsItsOwnCommandOverTheLinks) {
  for (int n = 2; n <= 8; ++n) values.set(relay(n) + ".RLY_FUNCTION.SAMP_ITUNE", 36);
  for (int on = 2; on <= 8; ++on) {
    std::vector<std::string> commands;
    for (int n = 2; n <= 8; ++n) values.set("MOD_RELAY.RELAY" + std::to_string(n) + "_ON.OR", n == on);
    values.pass(RateGroup::R10);
    for (int n = 2; n <= 8; ++n) {
      EXPECT_EQ(values.number("KESTK9T_IO.RELAY_0" + std::to_string(n) + ".DISPLAY"), n == on)
          << "relay " << n << " with relay " << on << " commanded";
    }
  }
}

// Relay 1 is the summary shutdown or the trip relay.
TEST_F(Relays, TheFirstIsTheSummaryShutdownOrTheTripRelay) {
  values.set("CNFG_BO.INVERTED.LATCH", 0);
  for (const auto& [function, tripped, energised] :
       {std::tuple{1, true, 1}, {1, false, 0}, {2, true, 0}, {2, false, 1}}) {
    values.set("CNFG_BO.RLY_FUNCTION.SAMP_ITUNE", static_cast<float>(function));
    hold("SHUTDOWNS.ANY.LATCH_AE", tripped);
    EXPECT_EQ(values.number("KESTK9T_IO.RELAY_01.DISPLAY"), energised) << function << (tripped ? " tripped" : "");
  }
}

const std::vector<std::string> kFunctionTexts = {
    "--- Not Used ---",                      // 1
    "Summary Shutdown",                      // 2
    "Summary Shutdown (Trip Relay)",         // 3
    "Summary Alarm",                         // 4
    "All Alarms Clear",                      // 5
    "Control Status OK",                     // 6
    "Overspeed Trip",                        // 7
    "Overspeed Test Enabled",                // 8
    "Speed PID in Control",                  // 9
    "Remote Speed Setpoint Enabled",         // 10
    "Remote Speed Setpoint Active",          // 11
    "Underspeed Switch",                     // 12
    "Auto Start Sequence Halted",            // 13
    "On-Line Speed PID Dynamics Mode",       // 14
    "Local Interface Mode Selected",         // 15
    "Frequency Control Armed",               // 16
    "Frequency Control",                     // 17
    "Sync Input Enabled",                    // 18
    "Sync / Loadshare Input Enabled",        // 19
    "Loadshare Mode Active",                 // 20
    "Cascade Control Enabled",               // 21
    "Cascade Control Active",                // 22
    "Remote Cascade Setpoint Enabled",       // 23
    "Remote Cascade Setpoint Active",        // 24
    "Auxiliary Control Enabled",             // 25
    "Auxiliary Control Active",              // 26
    "Auxiliary PID in Control",              // 27
    "Remote Auxiliary Setpoint Enabled",     // 28
    "Remote Auxiliary Setpoint Active",      // 29
    "Auxiliary 2 Control Enabled",           // 30
    "Auxiliary 2 Control Active",            // 31
    "Auxiliary 2 PID in Control",            // 32
    "Remote Auxiliary 2 Setpoint Enabled",   // 33
    "Remote Auxiliary 2 Setpoint Active",    // 34
    "HP Valve Limiter in Control",           // 35
    "Command from Modbus BW addresses",      // 36
    "Reset Pulse (2 sec)",                   // 37
    "Open GEN Breaker Cmd",                  // 38
    "Feed-Forward Enabled",                  // 39
    "Feed-Forward Active",                   // 40
    "Cascade PID in Control",                // 41
    "Ready to Start",                        // 42
    "Unit Started (Off once Idle Reached)",  // 43
    "Turbine Started/Running",               // 44
    "Unit OK (No SD)",                       // 45
    "Remote KW SP Enabled",                  // 46
    "Remote KW Setpoint Active",             // 47
    "Manual Relay Control",                  // 48
    "Isolated Controller in Auto",           // 49
    "Zero Speed Detected",                   // 50
};
const std::vector<std::string> kLevelTexts = {
    "--- Not Used ---",                   // 1
    "Actual Speed",                       // 2
    "Speed Setpoint",                     // 3
    "KW Input",                           // 4
    "Sync/Load Share Input",              // 5
    "Cascade Input",                      // 6
    "Cascade Setpoint",                   // 7
    "Auxiliary Input",                    // 8
    "Auxiliary Setpoint",                 // 9
    "Auxiliary 2 Input",                  // 10
    "Auxiliary 2 Setpoint",               // 11
    "HP Valve Limiter",                   // 12
    "LSS Value",                          // 13
    "HP Valve Demand Output",             // 14
    "HP2 Valve Demand Output",            // 15
    "Inlet Pressure",                     // 16
    "Exhaust Pressure",                   // 17
    "Customer Defined Monitor Input #1",  // 18
    "Customer Defined Monitor Input #2",  // 19
    "Customer Defined Monitor Input #3",  // 20
    "Customer Defined Monitor Input #4",  // 21
    "Customer Defined Monitor Input #5",  // 22
    "Customer Defined Monitor Input #6",  // 23
    "Customer Defined Monitor Input #7",  // 24
    "Customer Defined Monitor Input #8",  // 25
    "Spare 26",                           // 26
    "Spare 27",                           // 27
    "Spare 28",                           // 28
    "Spare 29",                           // 29
    "Spare 30",                           // 30
};

// Every number shows its text in every relay, and a number past the list the default.
TEST_F(Relays, NameTheirFunctionsAndLevelSignals) {
  for (int n = 2; n <= 8; ++n) {
    for (int k = 0; k <= static_cast<int>(kFunctionTexts.size()) + 1; ++k) {
      values.set(relay(n) + ".RLY_FUNCTION.SAMP_ITUNE", static_cast<float>(k));
      values.set(relay(n) + ".RLY_LVL_FUNCT.SAMP_ITUNE", static_cast<float>(k));
      values.pass(RateGroup::R160);
      const bool function = k >= 1 && k <= static_cast<int>(kFunctionTexts.size());
      const bool level = k >= 1 && k <= static_cast<int>(kLevelTexts.size());
      EXPECT_EQ(values.text(relay(n) + ".RLY_FUN_STRG1.I_TO_STR"), function ? kFunctionTexts[k - 1] : "Not Used")
          << "relay " << n << " function " << k;
      EXPECT_EQ(values.text(relay(n) + ".BO_RO_FUNC_STRING.I_TO_STR"), level ? kLevelTexts[k - 1] : "Not Used")
          << "relay " << n << " level signal " << k;
    }
  }
}

// The names under which a tool offers each relay's function and level signal: the texts shown, but for the command
// over the links and the signal monitor inputs. Every relay has both lists.
TEST(RelayEnumerations, NameTheLinkCommandAndTheSignalMonitorInputsForTheTools) {
  const std::string xml = support::unpackedDefinition(generated::tables().SidZipBuffer);
  const auto lists = [&](const std::string& name) {
    std::vector<std::vector<std::string>> found;
    for (size_t at = xml.find("Name=\"" + name + "\""); at != std::string::npos;
         at = xml.find("Name=\"" + name + "\"", at + 1)) {
      const std::string list = xml.substr(at, xml.find("</Enumeration>", at) - at);
      std::vector<std::string>& texts = found.emplace_back();
      for (size_t e = list.find("<Element Name=\""); e != std::string::npos; e = list.find("<Element Name=\"", e + 1)) {
        const size_t begin = e + std::string("<Element Name=\"").size();
        texts.push_back(list.substr(begin, list.find('"', begin) - begin));
      }
    }
    return found;
  };
  std::vector<std::string> functions = kFunctionTexts;
  functions[35] = "Command from Modbus BW_41 address";
  std::vector<std::string> levels = kLevelTexts;
  for (int k = 18; k <= 25; ++k) levels[k - 1] = "Signal Monitor Input #" + std::to_string(k - 17);
  const auto functionLists = lists("QT_RLY_FUNCT_Enum");
  const auto levelLists = lists("QT_RLY_LSWFUN_Enum");
  EXPECT_EQ(functionLists.size(), 7u);
  EXPECT_EQ(levelLists.size(), 7u);
  for (const auto& list : functionLists) EXPECT_EQ(list, functions);
  for (const auto& list : levelLists) EXPECT_EQ(list, levels);
}

// Relay 1 is named as its two functions are offered to the tools.
TEST_F(Relays, TheFirstNamesItsFunctionAsTheToolsOfferIt) {
  for (int k = -1; k <= 3; ++k) {
    values.set("CNFG_BO.RLY_FUNCTION.SAMP_ITUNE", static_cast<float>(k));
    values.pass(RateGroup::R160);
    const std::string text = k == 1 ? "Summary Shutdown" : k == 2 ? "Trip Relay" : "Not Used";
    EXPECT_EQ(values.text("CNFG_BO.RLY_FUN_STRG1.I_TO_STR"), text) << k;
  }
}

// Each relay's level switch watches the value of the list that its level signal selects.
TEST_F(Relays, WatchTheLevelSignalThatTheyAreGiven) {
  for (int j = 1; j <= 30; ++j) values.set("BO_MUX.SEL_LSW.LIST_" + std::to_string(j), static_cast<float>(100 + j));
  for (int j = 1; j <= 30; ++j) {
    for (int n = 2; n <= 8; ++n) {
      values.set(relay(n) + ".RLY_LVL_FUNCT.SAMP_ITUNE", static_cast<float>((j + n) % 30 + 1));
    }
    values.pass(RateGroup::R10);
    for (int n = 2; n <= 8; ++n) {
      EXPECT_EQ(values.number(relay(n) + ".RLY_SEL_LSW.A_MUX_N_1"), 100 + (j + n) % 30 + 1) << n;
    }
  }
  // Outside the list the last selection stays.
  for (const int j : {0, 31}) {
    values.set(relay(2) + ".RLY_LVL_FUNCT.SAMP_ITUNE", static_cast<float>(j));
    values.pass(RateGroup::R10);
    EXPECT_EQ(values.number(relay(2) + ".RLY_SEL_LSW.A_MUX_N_1"), 100 + (30 + 2) % 30 + 1) << j;
  }
}

struct Level {
  float on, off;
  std::vector<std::pair<float, bool>> steps;  // the value, and whether the relay is then energised
};

void PrintTo(const Level& row, std::ostream* out) { *out << "on " << row.on << " off " << row.off; }

// An on level below the off level switches on low values; between the levels the relay stays as it is. With both
// levels equal, the value at them switches off.
const std::vector<Level> kLevels = {
    {10, 20, {{5, true}, {15, true}, {20, false}, {15, false}, {10, true}, {19.9f, true}, {25, false}}},
    {20, 10, {{25, true}, {15, true}, {10, false}, {15, false}, {20, true}, {10.1f, true}, {5, false}}},
    {10, 10, {{11, true}, {10, false}, {10.1f, true}, {9, false}}},
};

class EachLevel : public Relays, public testing::WithParamInterface<Level> {};

TEST_P(EachLevel, SwitchesTheRelay) {
  const Level& row = GetParam();
  values.set("BO_MUX.SEL_LSW.LIST_5", 0);
  values.set(relay(2) + ".RLY_LVL_FUNCT.SAMP_ITUNE", 5);
  values.set(relay(2) + ".USE_LVL_SW.B_NAME", 1);
  values.set(relay(2) + ".LSW_NOT_USED.EQ", 0);
  values.set(relay(2) + ".LVL_ON.A_NAME", row.on);
  values.set(relay(2) + ".LVL_OFF.A_NAME", row.off);
  for (const auto& [value, energised] : row.steps) {
    values.set("BO_MUX.SEL_LSW.LIST_5", value);
    values.pass(RateGroup::R10);
    EXPECT_EQ(relay2(), energised) << "at " << value;
    EXPECT_EQ(values.number(relay(2) + ".LSW_CALC.B_OUT_2"), row.on < row.off) << "at " << value;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, testing::ValuesIn(kLevels));

// A level switch that is not used is off, before the inversion; forcing wins over both the state and the inversion.
TEST_F(Relays, InvertAndForceWhatTheyShow) {
  values.set(relay(2) + ".USE_LVL_SW.B_NAME", 1);
  values.set(relay(2) + ".LSW_NOT_USED.EQ", 1);
  values.set(relay(2) + ".LVL_ON.A_NAME", -1000);
  values.pass(RateGroup::R10);
  EXPECT_EQ(relay2(), 0);
  values.set(relay(2) + ".INVERTED.LATCH", 1);
  values.pass(RateGroup::R10);
  EXPECT_EQ(relay2(), 1);
  values.set(relay(2) + ".USE_LVL_SW.B_NAME", 0);
  values.set(relay(2) + ".RLY_FUNCTION.SAMP_ITUNE", 6);
  values.pass(RateGroup::R10);
  EXPECT_EQ(relay2(), 0);
  values.set(relay(2) + ".FRC_ENBLD.LATCH_R", 1);
  for (const bool state : {false, true}) {
    values.set(relay(2) + ".FORCE_STATE.EQ", state);
    values.pass(RateGroup::R10);
    EXPECT_EQ(relay2(), state);
  }
}

// A trip whose first cause came from outside (trips 1 and 15 to 23) does not drive the trip relay, unless external
// trips are to use it.
TEST_F(Relays, DriveTheTripRelayForTheirOwnTrips) {
  values.set(relay(2) + ".RLY_FUNCTION.SAMP_ITUNE", 3);
  for (const bool external : {false, true}) {
    values.set("CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME", external);
    for (const int first : {1, 2, 14, 15, 20, 23, 24}) {
      values.set("SHUTDOWNS.ANY.FIRST_ALM", static_cast<float>(first));
      hold("SHUTDOWNS.ANY.LATCH_AE", true);
      const bool driven = external || first == 2 || first == 14 || first == 24;
      EXPECT_EQ(relay2(), !driven) << "first-out " << first << (external ? " with external trips" : "");
    }
  }
}

// As an option a reset picks the trip relay up although the shutdown lasts; the next trip drops it again.
TEST_F(Relays, PickTheTripRelayUpOnAResetIfAsked) {
  values.set(relay(2) + ".RLY_FUNCTION.SAMP_ITUNE", 3);
  values.set("SHUTDOWNS.RST_CLRTRP.B_NAME", 1);
  hold("SHUTDOWNS.ANY.LATCH_AE", true);
  EXPECT_EQ(relay2(), 0);
  hold("RESET.RST.ONE_SHOT", true);
  values.set("RESET.RST.ONE_SHOT", 0);
  hold("SHUTDOWNS.ANY.LATCH_AE", true);
  EXPECT_EQ(relay2(), 1);
  hold("SHUTDOWNS.ANY.LATCH_AE", false);
  hold("SHUTDOWNS.ANY.LATCH_AE", true);
  EXPECT_EQ(relay2(), 0);

  // Without the option the relay follows the shutdown itself.
  values.set("SHUTDOWNS.RST_CLRTRP.B_NAME", 0);
  hold("RESET.RST.ONE_SHOT", true);
  values.set("RESET.RST.ONE_SHOT", 0);
  hold("SHUTDOWNS.ANY.LATCH_AE", true);
  EXPECT_EQ(relay2(), 0);
}

// A reset within half a second of the trip, while the trip's pulse lasts, does not pick the trip relay up.
TEST_F(Relays, PickTheTripRelayUpOnlyOnAResetHalfASecondAfterTheTrip) {
  values.set(relay(2) + ".RLY_FUNCTION.SAMP_ITUNE", 3);
  values.set("SHUTDOWNS.RST_CLRTRP.B_NAME", 1);
  for (const int resetAt : {45, 55}) {
    hold("SHUTDOWNS.ANY.LATCH_AE", false);
    for (int frame = 0; frame < 60; ++frame) {
      values.set("SHUTDOWNS.ANY.LATCH_AE", 1);
      values.set("RESET.RST.ONE_SHOT", frame == resetAt);
      values.pass(RateGroup::R10);
    }
    EXPECT_EQ(relay2(), resetAt > 50) << "reset " << resetAt * 10 << " ms after the trip";
  }
}

// Isochronous control (function 17): while synchronising, or with frequency control armed on an island that the
// generator feeds and no frequency inhibit. A generator's breaker contact is closed on the board, its tie's open.
TEST_F(Relays, ShowIsochronousControlOnAnIsland) {
  include("../../examples/generator.kest");
  play("set board.contact.1 1;set board.contact.5 1");
  include("include/restart.kest");
  values.set(relay(2) + ".RLY_FUNCTION.SAMP_ITUNE", 17);
  values.set("SYNC_SEL.SYNC_CTRL.AND", 0);
  const std::vector<Term> island = {{"FREQ.FREQ_ARMD.B_SW"}, {"FREQ.INHIB.AND"}};
  hold(island, true);
  EXPECT_EQ(values.number("IFACE_IN_LOAD.GEN_BRKR.B_NAME"), 1);
  EXPECT_EQ(relay2(), 1) << "on an island";
  for (const Term& term : island) {
    hold({term}, false);
    EXPECT_EQ(relay2(), 0) << "without " << term.name;
    hold({term}, true);
  }
}

// Whether a relay is energised, with the blanks around the words.
TEST_F(Relays, SayWhetherTheyAreEnergised) {
  for (const bool forced : {true, false}) {
    values.set("CNFG_BO.FORCING_ENBLD.LATCH_R", 1);
    values.set("CNFG_BO.FORCE_STATE.EQ", forced);
    for (int n = 2; n <= 8; ++n) {
      values.set(relay(n) + ".FRC_ENBLD.LATCH_R", 1);
      values.set(relay(n) + ".FORCE_STATE.EQ", forced);
    }
    values.pass(RateGroup::R10);
    values.pass(RateGroup::R160);
    const std::string text = forced ? " Energized " : " De-energized ";
    EXPECT_EQ(values.text("CNFG_BO.RLY02_FDBK.B_TO_STR"), text);
    EXPECT_EQ(values.number("CNFG_BO.RLY02_FDBK.MSG_SEL"), forced);
    for (int n = 2; n <= 8; ++n) {
      EXPECT_EQ(values.text(relay(n) + ".FDBK.B_TO_STR"), text) << n;
      EXPECT_EQ(values.number(relay(n) + ".FDBK.MSG_SEL"), forced) << n;
    }
  }
}

}  // namespace
}  // namespace kest
