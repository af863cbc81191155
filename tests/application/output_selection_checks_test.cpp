// Which selections of the relays, analog outputs and actuators the configuration checks call an error, for each option
// that a selection needs.
#include <map>
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// A selection whose number has no entry is always available.
using Needs = std::map<int, std::string>;

const std::string kRemoteSpeed = "CNFG_CHECK.USE_RMTSPD.B_NAME", kAutoStart = "CNFG_CHECK.USE_AUTOST.B_NAME",
                  kLocalRemote = "CNFG_CHECK.USE_LOCRMT.B_NAME", kGenerator = "CNFG_CHECK.USE_GEN.B_NAME",
                  kSync = "CNFG_CHECK.USE_DRPISO.B_NAME", kLoadSharing = "CNFG_CHECK.USE_LDSHAR.B_NAME",
                  kCascade = "CNFG_CHECK.USE_CASCAD.B_NAME", kRemoteCascade = "CNFG_CHECK.RMT_CASC_CONF.AND",
                  kAux = "CNFG_CHECK.USE_AUX.B_NAME", kRemoteAux = "CNFG_CHECK.RMT_AUX_CONF.AND",
                  kAux2 = "CNFG_CHECK.USE_AUX2.B_NAME", kRemoteAux2 = "CNFG_CHECK.RMT_AUX2_CONF.AND",
                  kFeedForward = "CNFG_CHECK.USE_FW.B_NAME", kRemoteLoad = "CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME",
                  kIsolated = "CNFG_CHECK.USE_ISO_PID.B_NAME", kRemoteIsolated = "CNFG_CHECK.RMT_ISO_CONF.AND",
                  kSecondValve = "CNFG_CHECK.USE_DRVR2.B_NAME", kLoadInput = "AI_MUX.KW_LOAD_USED.B_NAME",
                  kInletPressure = "AI_MUX.INLET_PRESS_USED.B_NAME", kExhaustPressure = "AI_MUX.EXH_PRESS_USED.B_NAME",
                  kMonitor1 = "AI_MUX.SIG_MON_1_USED.B_NAME", kMonitor2 = "AI_MUX.SIG_MON_2_USED.B_NAME",
                  kMonitor3 = "AI_MUX.SIG_MON_3_USED.B_NAME", kActuator1Feedback = "AI_MUX.IH_ACT1_USED.B_NAME",
                  kActuator2Feedback = "AI_MUX.IH_ACT2_USED.B_NAME", kRemoteLoadInput = "AI_MUX.RMT_KW_USED.B_NAME";

// Relay functions 1 to 50.
const Needs kRelayFunctions = {
    {10, kRemoteSpeed}, {11, kRemoteSpeed},   {13, kAutoStart},     {15, kLocalRemote}, {16, kGenerator},
    {17, kGenerator},   {18, kSync},          {19, kSync},          {20, kLoadSharing}, {21, kCascade},
    {22, kCascade},     {23, kRemoteCascade}, {24, kRemoteCascade}, {25, kAux},         {26, kAux},
    {28, kRemoteAux},   {29, kRemoteAux},     {30, kAux2},          {31, kAux2},        {33, kRemoteAux2},
    {34, kRemoteAux2},  {38, kGenerator},     {39, kFeedForward},   {40, kFeedForward}, {46, kRemoteLoad},
    {47, kRemoteLoad},  {49, kIsolated},
};

// Level-switch signals 1 to 25.
const Needs kLevelSignals = {
    {4, kLoadInput},
    {5, kLoadSharing},
    {6, kCascade},
    {7, kCascade},
    {8, kAux},
    {9, kAux},
    {10, kAux2},
    {11, kAux2},
    {15, kSecondValve},
    {16, kInletPressure},
    {17, kExhaustPressure},
    {18, kMonitor1},
    {19, kMonitor2},
    {20, kMonitor3},
};

// Readouts 1 to 31, of an analog output and of an actuator; they differ only in 22 and 23.
Needs readouts(bool actuator) {
  Needs needs = {
      {4, kRemoteSpeed},
      {5, kLoadSharing},
      {6, kSync},
      {7, kLoadInput},
      {8, kCascade},
      {9, kCascade},
      {10, kRemoteCascade},
      {11, kAux},
      {12, kAux},
      {13, kRemoteAux},
      {14, kAux2},
      {15, kAux2},
      {16, kRemoteAux2},
      {20, kSecondValve},
      {21, kInletPressure},
      {24, kIsolated},
      {25, kIsolated},
      {26, kIsolated},
      {27, kRemoteIsolated},
      {28, kRemoteLoadInput},
  };
  if (actuator) {
    needs[23] = kSecondValve;
  } else {
    needs[22] = kActuator1Feedback;
    needs[23] = kActuator2Feedback;
  }
  return needs;
}

// Units that between them have every option above and lack it, and that tell any two of them apart. Every unit gives
// every setting that any of them changes, so that each can follow the last.
enum class Set {
  generator,
  remoteSpeed,
  remoteLoad,
  autoStart,
  localRemote,
  cascade,
  remoteCascade,
  aux,
  remoteAux,
  aux2,
  remoteAux2,
  feedForward,
  isolated,
  remoteIsolated,
  secondValve
};

struct Unit {
  std::set<Set> on;
  std::vector<int> analogInputs;  // functions of inputs 1 to 8
};

// Analog-input functions: 3 synchronising, 4 synchronising and load sharing, 5 load, 12 inlet and 18 exhaust pressure,
// 13 and 14 the actuators' feedback, 17 remote load setpoint, 24 to 26 monitors 1 to 3.
const std::vector<Unit> kUnits = {
    {{Set::remoteSpeed, Set::localRemote, Set::cascade, Set::aux, Set::remoteAux, Set::feedForward, Set::isolated,
      Set::secondValve},
     {5, 24, 26, 14, 1, 1, 1, 1}},
    {{Set::autoStart, Set::cascade, Set::remoteCascade, Set::aux2, Set::feedForward, Set::isolated,
      Set::remoteIsolated},
     {5, 12, 25, 13, 17, 1, 1, 1}},
    {{Set::remoteSpeed, Set::autoStart, Set::cascade, Set::aux, Set::aux2, Set::remoteAux2},
     {12, 18, 26, 13, 3, 1, 1, 1}},
    {{Set::generator, Set::remoteLoad, Set::localRemote, Set::cascade, Set::remoteCascade, Set::secondValve},
     {5, 18, 13, 14, 4, 1, 1, 1}},
    {{Set::generator, Set::remoteSpeed, Set::localRemote, Set::aux, Set::aux2, Set::remoteAux2, Set::isolated,
      Set::remoteIsolated},
     {12, 24, 4, 17, 1, 1, 1, 1}},
    {{Set::generator, Set::remoteLoad, Set::autoStart, Set::aux, Set::remoteAux, Set::aux2, Set::isolated},
     {18, 24, 14, 3, 17, 26, 25, 1}},
};

std::string settingsOf(const Unit& unit) {
  const auto flag = [&](Set option) { return std::string(unit.on.contains(option) ? " 1;" : " 0;"); };
  const bool remoteSpeed = unit.on.contains(Set::remoteSpeed), remoteLoad = unit.on.contains(Set::remoteLoad),
             autoStart = unit.on.contains(Set::autoStart);
  std::string settings =
      "set CNFG_OPERATE.QT_USE_GEN" + flag(Set::generator) + "set CNFG_OPERATE.QT_USE_KW_DROOP" +
      flag(Set::remoteLoad) + "set CNFG_SETPT.CONFIG_I.IN_1 " +
      (remoteSpeed  ? "2;"
       : remoteLoad ? "3;"
                    : "1;") +
      "set CNFG_START.QT_IDLE_RATED_SEQ " + (autoStart ? "0;" : "1;") + "set CNFG_START.QT_AUTO_SEQ" +
      flag(Set::autoStart) + "set CNFG_OPERATE.QT_USE_LCL_RMT" + flag(Set::localRemote) + "set CNFG_CASC.QT_USE_CASC" +
      flag(Set::cascade) + "set CNFG_CASC.QT_USE_RMT_SP" + flag(Set::remoteCascade) + "set CNFG_AUX.QT_USE_AUX" +
      flag(Set::aux) + "set CNFG_AUX.QT_USE_RMT_SP" + flag(Set::remoteAux) + "set CNFG_AUX2.QT_USE_AUX" +
      flag(Set::aux2) + "set CNFG_AUX2.QT_USE_RMT_SP" + flag(Set::remoteAux2) + "set CNFG_OPERATE.QT_USE_FEED_FORWARD" +
      flag(Set::feedForward) + "set IFACE_IN_ISOL.QT_USE_ISO" + flag(Set::isolated) +
      "set IFACE_IN_ISOL.QT_USE_RMT_ISO" + flag(Set::remoteIsolated) + "set CNFG_ACT.ACT_02.QT_ACT_FUNCT " +
      (unit.on.contains(Set::secondValve) ? "3;" : "1;");
  for (size_t k = 0; k < unit.analogInputs.size(); ++k) {
    settings +=
        "set CNFG_AI.AI_0" + std::to_string(k + 1) + ".QT_AI_FUNCT " + std::to_string(unit.analogInputs[k]) + ";";
  }
  return settings;
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class OutputSelectionChecks : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    include("../../examples/mechanical_drive.kest");
    play("set board.contact.1 1");
  }

  // The unit powers up with its settings; its options are read once it runs.
  void powerUp(const std::string& settings) { play(settings + "save; stop; start; run 25"); }

  std::map<std::string, bool> options() {
    std::map<std::string, bool> flags;
    for (const Needs& needs : {kRelayFunctions, kLevelSignals, readouts(false), readouts(true)}) {
      for (const auto& [number, option] : needs) flags[option] = values.number(option) == 1;
    }
    return flags;
  }

  // The error of selection `number`, from the options that the unit has.
  static bool wrong(const Needs& needs, int number, const std::map<std::string, bool>& flags) {
    auto need = needs.find(number);
    return need != needs.end() && !flags.at(need->second);
  }

  // The first selection that is an error on this unit, or 1.
  static int firstWrong(const Needs& needs, int last, const std::map<std::string, bool>& flags) {
    for (int number = 1; number <= last; ++number) {
      if (wrong(needs, number, flags)) return number;
    }
    return 1;
  }

  float after(const std::string& error) {
    values.pass(RateGroup::R160);
    return values.number(error);
  }

  // Each selection from 1 to `last` in turn: an error exactly when the option that it needs is missing.
  void expectEach(const std::string& selection, int last, const Needs& needs, const std::string& error,
                  const std::map<std::string, bool>& flags, const std::string& where) {
    for (int number = 1; number <= last; ++number) {
      values.set(selection, static_cast<float>(number));
      EXPECT_EQ(after(error), wrong(needs, number, flags) ? 1 : 0) << where << " on " << number;
    }
    values.set(selection, 1);
  }

  Values values{unit.controller};
};

TEST_F(OutputSelectionChecks, EachSelectionIsAnErrorExactlyWhenItsOptionIsMissing) {
  std::vector<std::map<std::string, bool>> seen;
  for (const Unit& configured : kUnits) {
    powerUp(settingsOf(configured));
    const auto flags = options();
    seen.push_back(flags);
    const std::string unitName = "unit " + std::to_string(seen.size());

    // A relay's function counts only while it is no level switch, and its level signal only while it is one.
    const int badFunction = firstWrong(kRelayFunctions, 50, flags), badLevel = firstWrong(kLevelSignals, 25, flags);
    for (int relay = 2; relay <= 8; ++relay) {
      const std::string settings = "CNFG_BO.RELAY_" + two(relay) + ".",
                        error = "CNFG_CHECK_BO.RLY" + std::to_string(relay) + "ER.B_NAME";
      values.set(settings + "USE_LVL_SW.IN", 0);
      values.set(settings + "RLY_LVL_FUNCT.SAMP_ITUNE", static_cast<float>(badLevel));
      const std::string where = unitName + ", relay " + std::to_string(relay);
      expectEach(settings + "RLY_FUNCTION.SAMP_ITUNE", 50, kRelayFunctions, error, flags, where + ", function");
      values.set(settings + "USE_LVL_SW.IN", 1);
      values.set(settings + "RLY_FUNCTION.SAMP_ITUNE", static_cast<float>(badFunction));
      expectEach(settings + "RLY_LVL_FUNCT.SAMP_ITUNE", 25, kLevelSignals, error, flags, where + ", level");
      values.set(settings + "USE_LVL_SW.IN", 0);
      values.set(settings + "RLY_FUNCTION.SAMP_ITUNE", 1);
    }

    const Needs outputs = readouts(false), actuators = readouts(true);
    for (int output = 1; output <= 6; ++output) {
      expectEach("CNFG_AO.AO_" + two(output) + ".FUNCTION.SAMP_ITUNE", 31, outputs,
                 "CNFG_CHECK_AO.AO" + two(output) + "CFG_ER.B_NAME", flags,
                 unitName + ", analog output " + std::to_string(output));
    }

    // An actuator's readout counts only while the actuator is a readout.
    const int badReadout = firstWrong(actuators, 31, flags);
    for (int actuator = 1; actuator <= 2; ++actuator) {
      const std::string channel = "CNFG_ACT.ACT_" + two(actuator) + ".",
                        error = "CNFG_CHECK_ACT.ACT" + std::to_string(actuator) + "CFG_ER.B_NAME";
      const float function = values.number(channel + "ACT_FUNCTION.SAMP_ITUNE");
      values.set(channel + "RO_FUNCTION.SAMP_ITUNE", static_cast<float>(badReadout));
      for (int driven = 1; driven <= 3; ++driven) {
        values.set(channel + "ACT_FUNCTION.SAMP_ITUNE", static_cast<float>(driven));
        EXPECT_EQ(after(error), 0) << unitName << ", actuator " << actuator << " on " << driven;
      }
      values.set(channel + "ACT_FUNCTION.SAMP_ITUNE", 4);
      expectEach(channel + "RO_FUNCTION.SAMP_ITUNE", 31, actuators, error, flags,
                 unitName + ", actuator " + std::to_string(actuator));
      values.set(channel + "ACT_FUNCTION.SAMP_ITUNE", function);
    }
  }

  // The units are enough only if every option is both missing and present among them, and no two options are alike.
  std::set<std::string> names;
  for (const auto& [name, on] : seen.front()) names.insert(name);
  for (const std::string& name : names) {
    std::set<bool> states;
    for (const auto& flags : seen) states.insert(flags.at(name));
    EXPECT_EQ(states.size(), 2u) << name << " is the same on every unit";
    for (const std::string& other : names) {
      if (other <= name) continue;
      bool differ = false;
      for (const auto& flags : seen) differ = differ || flags.at(name) != flags.at(other);
      EXPECT_TRUE(differ) << name << " and " << other << " are alike on every unit";
    }
  }
}

// Readouts 32 to 42 (the signal monitors, the start temperatures and the spare) route real signals and have no option
// to miss: they are no error, also right after a readout that is one.
TEST_F(OutputSelectionChecks, TheReadoutsBeyondTheOptionsAreNoError) {
  powerUp("");
  const auto flags = options();
  const int badOutput = firstWrong(readouts(false), 31, flags), badReadout = firstWrong(readouts(true), 31, flags);
  ASSERT_NE(badOutput, 1);
  ASSERT_NE(badReadout, 1);
  std::vector<std::pair<std::string, std::string>> selections;  // the selection and its error
  for (int output = 1; output <= 6; ++output) {
    selections.emplace_back("CNFG_AO.AO_" + two(output) + ".FUNCTION.SAMP_ITUNE",
                            "CNFG_CHECK_AO.AO" + two(output) + "CFG_ER.B_NAME");
  }
  for (int actuator = 1; actuator <= 2; ++actuator) {
    values.set("CNFG_ACT.ACT_" + two(actuator) + ".ACT_FUNCTION.SAMP_ITUNE", 4);
    selections.emplace_back("CNFG_ACT.ACT_" + two(actuator) + ".RO_FUNCTION.SAMP_ITUNE",
                            "CNFG_CHECK_ACT.ACT" + std::to_string(actuator) + "CFG_ER.B_NAME");
  }
  for (const auto& [selection, error] : selections) {
    for (int number = 32; number <= 42; ++number) {
      values.set(selection, static_cast<float>(selection.starts_with("CNFG_AO") ? badOutput : badReadout));
      ASSERT_EQ(after(error), 1) << selection;
      values.set(selection, static_cast<float>(number));
      EXPECT_EQ(after(error), 0) << selection << " on " << number;
    }
  }
}

// Some driver must carry the HP demand, positioners included; only the two actuators count for a duplicate.
struct Drivers {
  int actuator1, actuator2, positioner1, positioner2;
  bool noHp, twoHp, twoHp2;
};

TEST_F(OutputSelectionChecks, TheValveDemandsAreEachGivenToOneActuator) {
  powerUp("");
  const std::vector<Drivers> rows = {
      {2, 1, 1, 1, false, false, false},  // actuator 1 on HP
      {1, 2, 1, 1, false, false, false},  // actuator 2 on HP
      {1, 1, 2, 1, false, false, false},  // positioner 1 on HP
      {1, 1, 1, 2, false, false, false},  // positioner 2 on HP
      {1, 1, 1, 1, true, false, false},   // nobody on HP
      {3, 4, 3, 4, true, false, false},   // HP2 and readouts are no HP
      {2, 2, 1, 1, false, true, false},   // both actuators on HP
      {2, 1, 2, 2, false, false, false},  // positioners on HP are no duplicate
      {3, 3, 2, 1, false, false, true},   // both actuators on HP2
      {3, 1, 3, 2, false, false, false},  // a positioner on HP2 is no duplicate
      {2, 3, 1, 1, false, false, false},  // one on each
  };
  for (const Drivers& row : rows) {
    values.set("CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", static_cast<float>(row.actuator1));
    values.set("CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", static_cast<float>(row.actuator2));
    values.set("CNFG_CAN1.CNFG_I_RZV1.LIST_2", static_cast<float>(row.positioner1));
    values.set("CNFG_CAN1.CNFG_I_RZV2.LIST_2", static_cast<float>(row.positioner2));
    values.pass(RateGroup::R160);
    const std::string drivers =
        ::testing::PrintToString(std::vector<int>{row.actuator1, row.actuator2, row.positioner1, row.positioner2});
    EXPECT_EQ(values.number("CNFG_CHECK_ACT.NO_HP_CNFG.B_NAME"), row.noHp ? 1 : 0) << drivers;
    EXPECT_EQ(values.number("CNFG_CHECK_ACT.DUP_HP_CNFG.B_NAME"), row.twoHp ? 1 : 0) << drivers;
    EXPECT_EQ(values.number("CNFG_CHECK_ACT.DUP_HP2_CNFG.B_NAME"), row.twoHp2 ? 1 : 0) << drivers;
  }
}

// Relay 1 has a fixed function: its error is a setting, and it alone.
TEST_F(OutputSelectionChecks, RelayOnesErrorIsItsSetting) {
  powerUp("");
  EXPECT_EQ(after("CNFG_CHECK_BO.RLY1ER.B_NAME"), 0);
  values.set("CNFG_CHECK_BO.RLY1ER.IN", 1);
  EXPECT_EQ(after("CNFG_CHECK_BO.RLY1ER.B_NAME"), 1);
  EXPECT_EQ(values.number("CNFG_CHECK_BO.RLY2ER.B_NAME"), 0);
}

}  // namespace
}  // namespace kest
