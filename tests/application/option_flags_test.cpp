// The flags that say which options the unit is configured for, which the function checks and the control read. Each
// condition of several terms has a row with each term alone missing.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

using Settings = std::vector<std::pair<std::string, float>>;
using Flags = std::vector<std::pair<std::string, bool>>;

// One case of the tables below: settings laid over kNothing, and the flags that must follow from
// them. A setting that a row leaves out has its value from kNothing, so an empty `given` is the
// case with no option chosen.
struct Row {
  // Shown only in failure messages. It is a bare pointer, so give it a string literal:
  // auxiliaryRows returns its rows by value, and a pointer into one of its local strings would
  // dangle.
  const char* what;
  Settings given;
  // Only the flags listed here are compared. A flag that a row does not name may have any value
  // without failing the test.
  Flags expected;
};

// The options as the lists hold them between configuration periods, and the channels' functions.
const Settings kNothing = {
    {"CNFG_OPERATE.CONFIG_B.LIST_1", 0},
    {"CNFG_OPERATE.CONFIG_B.LIST_4", 0},
    {"CNFG_OPERATE.CONFIG_B.LIST_5", 0},
    {"CNFG_OPERATE.CONFIG_B.LIST_9", 0},
    {"CNFG_OPERATE.CONFIG_B.LIST_16", 0},
    {"CNFG_START.CONFIG_B.LIST_5", 0},
    {"CNFG_START.CONFIG_B.LIST_6", 0},
    {"CNFG_SETPT.CONFIG_I.LIST_1", 1},
    {"CNFG_COM_VRSK.CONFIG_B.LIST_1", 0},
    {"CNFG_COM_VRSK.CONFIG_B.LIST_3", 0},
    {"CNFG_COM_VRSK.CONFIG_B.LIST_4", 0},
    {"CNFG_CAN3.CNFG_B_PRVX.LIST_1", 0},
    {"CNFG_CAN3.CNFG_B_PRVX.LIST_3", 0},
    {"CNFG_CAN3.CNFG_B_PRVX.LIST_4", 0},
    {"IFACE_IN_ISOL.CONFIG_B.LIST_1", 0},
    {"IFACE_IN_ISOL.CONFIG_B.LIST_6", 0},
    {"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 1},
    {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 1},
    {"CNFG_AI.AI_01.FUN_NUM.SAMP_ITUNE", 1},
    {"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 1},
    {"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 1},
    {"CNFG_CASC.CONFIG_B.LIST_1", 0},
    {"CNFG_CASC.CONFIG_B.LIST_4", 0},
    {"CNFG_AUX.CONFIG_B.LIST_1", 0},
    {"CNFG_AUX.CONFIG_B.LIST_4", 0},
    {"CNFG_AUX.CONFIG_B.LIST_7", 0},
    {"CNFG_AUX2.CONFIG_B.LIST_1", 0},
    {"CNFG_AUX2.CONFIG_B.LIST_4", 0},
    {"CNFG_AUX2.CONFIG_B.LIST_7", 0},
};

// This and the names after it, down to kIsolatedRemote, are the values that the flags are worked
// out from, not the inputs that an operator sets. Writing them directly lets a row take effect
// without a configuration period.
constexpr const char* kGenerator = "CNFG_OPERATE.CONFIG_B.LIST_1";
constexpr const char* kIdleRated = "CNFG_START.CONFIG_B.LIST_5";
constexpr const char* kAutomatic = "CNFG_START.CONFIG_B.LIST_6";
// A number from 1 to 3 and not a switch, so its neutral value in kNothing is 1, not 0.
constexpr const char* kRemoteSetpoint = "CNFG_SETPT.CONFIG_I.LIST_1";
constexpr const char* kPowerDroop = "CNFG_OPERATE.CONFIG_B.LIST_4";
constexpr const char* kArming = "CNFG_OPERATE.CONFIG_B.LIST_5";
constexpr const char* kFeedForward = "CNFG_OPERATE.CONFIG_B.LIST_9";
// Gates the two names after it: kLinkSyncs or kLinkShares at 1 raises nothing while this is 0. The
// three kGenset names work in the same way.
constexpr const char* kLinkUsed = "CNFG_COM_VRSK.CONFIG_B.LIST_1";
constexpr const char* kLinkSyncs = "CNFG_COM_VRSK.CONFIG_B.LIST_3";
constexpr const char* kLinkShares = "CNFG_COM_VRSK.CONFIG_B.LIST_4";
constexpr const char* kGensetUsed = "CNFG_CAN3.CNFG_B_PRVX.LIST_1";
constexpr const char* kGensetSyncs = "CNFG_CAN3.CNFG_B_PRVX.LIST_3";
constexpr const char* kGensetShares = "CNFG_CAN3.CNFG_B_PRVX.LIST_4";
// The function number of analog input 1, the only input that these rows vary. The neutral value is
// 1; 3 raises kSync and 4 raises kSharing.
constexpr const char* kAnalogFunction = "CNFG_AI.AI_01.FUN_NUM.SAMP_ITUNE";
constexpr const char* kIsolated = "IFACE_IN_ISOL.CONFIG_B.LIST_1";
// Unlike the remote setpoints of cascade and the auxiliary controllers, this one raises its own
// USE_RMT flag even without its controller. Only RMT_ISO_CONF needs both.
constexpr const char* kIsolatedRemote = "IFACE_IN_ISOL.CONFIG_B.LIST_6";

// Stays false for an input of function 4, although that function is for synchronising and load
// sharing together: such an input shows in kSharing and kEither only.
constexpr const char* kSync = "CONF_CHECK.SYNC_IN_USED.OR";
constexpr const char* kSharing = "CONF_CHECK.SYNC_LS_USED_OR.OR";
// True as soon as kSync or kSharing is. The rows for an unused device expect it false, so a
// device's choice that does not count must not reach it by another way.
constexpr const char* kEither = "CNFG_CHECK.USE_DRPISO.B_NAME";

// Rows run in this order on one unit, each from kNothing. A setting used in a new row must
// therefore also be in kNothing, or its value stays for the rows after it. As an example, "remote
// load without droop" gives setpoint 3 and generator 1; the droop is 0 from kNothing, so
// RMT_KW_GEN_CONFIG must be false.
const Row kRows[] = {
    {"no generator", {}, {{"CNFG_CHECK.USE_GEN.B_NAME", false}, {"CONF_VAL_1.GEN_SET.B_NAME", false}}},
    {"a generator", {{kGenerator, 1}}, {{"CNFG_CHECK.USE_GEN.B_NAME", true}, {"CONF_VAL_1.GEN_SET.B_NAME", true}}},
    {"local / remote", {{"CNFG_OPERATE.CONFIG_B.LIST_16", 1}}, {{"CNFG_CHECK.USE_LOCRMT.B_NAME", true}}},
    {"no local / remote", {}, {{"CNFG_CHECK.USE_LOCRMT.B_NAME", false}}},

    // The automatic sequence counts only without idle/rated.
    {"no start mode",
     {},
     {{"CNFG_CHECK.USE_IDLRAT.B_NAME", false},
      {"CNFG_CHECK.USE_AUTOST.B_NAME", false},
      {"CONF_CHECK.OTHR_STRT.OR", false}}},
    {"idle/rated",
     {{kIdleRated, 1}},
     {{"CNFG_CHECK.USE_IDLRAT.B_NAME", true},
      {"CNFG_CHECK.USE_AUTOST.B_NAME", false},
      {"CONF_CHECK.OTHR_STRT.OR", true}}},
    {"automatic",
     {{kAutomatic, 1}},
     {{"CNFG_CHECK.USE_IDLRAT.B_NAME", false},
      {"CNFG_CHECK.USE_AUTOST.B_NAME", true},
      {"CONF_CHECK.OTHR_STRT.OR", true}}},
    {"automatic and idle/rated",
     {{kIdleRated, 1}, {kAutomatic, 1}},
     {{"CNFG_CHECK.USE_IDLRAT.B_NAME", true},
      {"CNFG_CHECK.USE_AUTOST.B_NAME", false},
      {"CONF_CHECK.OTHR_STRT.OR", true}}},

    // Remote setpoint 1 none, 2 speed, 3 load; a load needs a generator with droop on its power.
    {"no remote setpoint", {}, {{"CNFG_CHECK.USE_RMTSPD.B_NAME", false}, {"CNFG_SETPT.USE_RMT_KW_SP.B_NAME", false}}},
    {"remote speed",
     {{kRemoteSetpoint, 2}},
     {{"CNFG_CHECK.USE_RMTSPD.B_NAME", true}, {"CNFG_SETPT.USE_RMT_KW_SP.B_NAME", false}}},
    {"remote load",
     {{kRemoteSetpoint, 3}, {kGenerator, 1}, {kPowerDroop, 1}},
     {{"CNFG_CHECK.USE_RMTSPD.B_NAME", false},
      {"CNFG_SETPT.USE_RMT_KW_SP.B_NAME", true},
      {"CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME", true}}},
    {"remote load without droop",
     {{kRemoteSetpoint, 3}, {kGenerator, 1}},
     {{"CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME", false}}},
    {"remote load without a generator",
     {{kRemoteSetpoint, 3}, {kPowerDroop, 1}},
     {{"CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME", false}}},
    {"droop on a generator with a remote speed",
     {{kRemoteSetpoint, 2}, {kGenerator, 1}, {kPowerDroop, 1}},
     {{"CNFG_CHECK.RMT_KW_GEN_CONFIG.B_NAME", false}}},

    // Frequency arming needs a generator; feed-forward a mechanical drive.
    {"arming on a generator", {{kArming, 1}, {kGenerator, 1}}, {{"CNFG_CHECK.USE_ARMDIS.B_NAME", true}}},
    {"arming without a generator", {{kArming, 1}}, {{"CNFG_CHECK.USE_ARMDIS.B_NAME", false}}},
    {"a generator without arming", {{kGenerator, 1}}, {{"CNFG_CHECK.USE_ARMDIS.B_NAME", false}}},
    {"feed-forward on a mechanical drive", {{kFeedForward, 1}}, {{"CNFG_CHECK.USE_FW.B_NAME", true}}},
    {"feed-forward on a generator", {{kFeedForward, 1}, {kGenerator, 1}}, {{"CNFG_CHECK.USE_FW.B_NAME", false}}},
    {"no feed-forward", {}, {{"CNFG_CHECK.USE_FW.B_NAME", false}}},

    // Synchronising from an analog input, the load-control link or the genset controller, each device only when used.
    {"no synchronising or load sharing",
     {},
     {{kSync, false}, {kSharing, false}, {kEither, false}, {"CNFG_CHECK.USE_LDSHAR.B_NAME", false}}},
    {"a synchronizing input",
     {{kAnalogFunction, 3}},
     {{kSync, true}, {"CONF_VAL_1.USE_SYNC.B_NAME", true}, {kSharing, false}, {kEither, true}}},
    {"the link synchronises", {{kLinkUsed, 1}, {kLinkSyncs, 1}}, {{kSync, true}, {kSharing, false}, {kEither, true}}},
    {"the link's synchronising unused", {{kLinkSyncs, 1}}, {{kSync, false}, {kEither, false}}},
    {"the link used, not synchronising", {{kLinkUsed, 1}}, {{kSync, false}, {kEither, false}}},
    {"the genset controller synchronises",
     {{kGensetUsed, 1}, {kGensetSyncs, 1}},
     {{kSync, true}, {kSharing, false}, {kEither, true}}},
    {"the genset controller's synchronising unused", {{kGensetSyncs, 1}}, {{kSync, false}, {kEither, false}}},
    {"the genset controller used, not synchronising", {{kGensetUsed, 1}}, {{kSync, false}, {kEither, false}}},

    // Load sharing likewise.
    {"a sync / load share input",
     {{kAnalogFunction, 4}},
     {{kSharing, true},
      {"CONF_VAL_1.USE_LD_SHR.B_NAME", true},
      {"CNFG_CHECK.USE_LDSHAR.B_NAME", true},
      {kSync, false},
      {kEither, true}}},
    {"the link shares load",
     {{kLinkUsed, 1}, {kLinkShares, 1}},
     {{kSharing, true}, {"CNFG_CHECK.USE_LDSHAR.B_NAME", true}, {kSync, false}, {kEither, true}}},
    {"the link's load sharing unused",
     {{kLinkShares, 1}},
     {{kSharing, false}, {"CNFG_CHECK.USE_LDSHAR.B_NAME", false}, {kEither, false}}},
    {"the genset controller shares load",
     {{kGensetUsed, 1}, {kGensetShares, 1}},
     {{kSharing, true}, {"CNFG_CHECK.USE_LDSHAR.B_NAME", true}, {kSync, false}, {kEither, true}}},
    {"the genset controller's load sharing unused", {{kGensetShares, 1}}, {{kSharing, false}, {kEither, false}}},

    // The isolated controller's remote setpoint needs the controller.
    {"the isolated controller with its remote setpoint",
     {{kIsolated, 1}, {kIsolatedRemote, 1}},
     {{"CNFG_CHECK.USE_ISO_PID.B_NAME", true},
      {"CNFG_CHECK.USE_RMT_ISO_SP.B_NAME", true},
      {"CNFG_CHECK.RMT_ISO_CONF.AND", true}}},
    {"the isolated controller alone",
     {{kIsolated, 1}},
     {{"CNFG_CHECK.USE_ISO_PID.B_NAME", true},
      {"CNFG_CHECK.USE_RMT_ISO_SP.B_NAME", false},
      {"CNFG_CHECK.RMT_ISO_CONF.AND", false}}},
    {"a remote setpoint without the isolated controller",
     {{kIsolatedRemote, 1}},
     {{"CNFG_CHECK.USE_ISO_PID.B_NAME", false},
      {"CNFG_CHECK.USE_RMT_ISO_SP.B_NAME", true},
      {"CNFG_CHECK.RMT_ISO_CONF.AND", false}}},

    // An actuator drives a valve with function 2 (HP) or 3 (HP2); 4 is a readout. Any driver may have the HP2 demand.
    {"actuators not used",
     {},
     {{"CNFG_CHECK.ACT_01_ANLG_ACT.OR", false},
      {"CNFG_CHECK.ACT_02_ANLG_ACT.OR", false},
      {"CNFG_DRIVER.HP2_CNFG.OR", false}}},
    {"actuator 1 HP, actuator 2 HP2",
     {{"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 2}, {"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 3}},
     {{"CNFG_CHECK.ACT_01_ANLG_ACT.OR", true},
      {"CNFG_CHECK.ACT_02_ANLG_ACT.OR", true},
      {"CNFG_DRIVER.HP2_CNFG.OR", true}}},
    {"actuator 1 HP2, actuator 2 HP",
     {{"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 3}, {"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 2}},
     {{"CNFG_CHECK.ACT_01_ANLG_ACT.OR", true},
      {"CNFG_CHECK.ACT_02_ANLG_ACT.OR", true},
      {"CNFG_DRIVER.HP2_CNFG.OR", true}}},
    {"both readouts",
     {{"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 4}, {"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 4}},
     {{"CNFG_CHECK.ACT_01_ANLG_ACT.OR", false},
      {"CNFG_CHECK.ACT_02_ANLG_ACT.OR", false},
      {"CNFG_DRIVER.HP2_CNFG.OR", false}}},
    {"positioner 1 HP2", {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 3}}, {{"CNFG_DRIVER.HP2_CNFG.OR", true}}},
    {"positioner 2 HP2", {{"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 3}}, {{"CNFG_DRIVER.HP2_CNFG.OR", true}}},
    {"positioners HP",
     {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 2}, {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 2}},
     {{"CNFG_DRIVER.HP2_CNFG.OR", false}}},
};

// Cascade and the auxiliary controllers: a remote setpoint or an enable command counts only with its controller.
const Row kControllerRows[] = {
    {"no cascade", {}, {{"CNFG_CHECK.USE_CASCAD.B_NAME", false}, {"CNFG_CHECK.RMT_CASC_CONF.AND", false}}},
    {"cascade",
     {{"CNFG_CASC.CONFIG_B.LIST_1", 1}},
     {{"CNFG_CHECK.USE_CASCAD.B_NAME", true},
      {"CNFG_CHECK.USE_RMTCAS.B_NAME", false},
      {"CNFG_CHECK.RMT_CASC_CONF.AND", false}}},
    {"cascade with its remote setpoint",
     {{"CNFG_CASC.CONFIG_B.LIST_1", 1}, {"CNFG_CASC.CONFIG_B.LIST_4", 1}},
     {{"CNFG_CHECK.USE_CASCAD.B_NAME", true},
      {"CNFG_CHECK.USE_RMTCAS.B_NAME", true},
      {"CNFG_CHECK.RMT_CASC_CONF.AND", true}}},
    {"a remote cascade setpoint without cascade",
     {{"CNFG_CASC.CONFIG_B.LIST_4", 1}},
     {{"CNFG_CHECK.USE_RMTCAS.B_NAME", false}, {"CNFG_CHECK.RMT_CASC_CONF.AND", false}}},
};

// Both auxiliary controllers have the same flags under names that differ only in `aux`, so one set
// of rows serves for both. It takes "AUX" or "AUX2", the spelling used inside the names.
std::vector<Row> auxiliaryRows(const std::string& aux) {
  // Both are beginnings of names. `list` is completed by 1 for used, 4 for the enable command and
  // 7 for the remote setpoint. `flag` is completed by ".B_NAME" or "EN.B_NAME": for "AUX2" that
  // gives CNFG_CHECK.USE_AUX2.B_NAME and CNFG_CHECK.USE_AUX2EN.B_NAME.
  const std::string list = "CNFG_" + aux + ".CONFIG_B.LIST_", flag = "CNFG_CHECK.USE_" + aux;
  const std::string remote = "CNFG_CHECK.USE_RMT" + aux + ".B_NAME", both = "CNFG_CHECK.RMT_" + aux + "_CONF.AND";
  // The three options are tried alone and the first with each of the others, which shows that
  // neither the enable command nor the remote setpoint counts without the controller.
  return {
      {"not used", {}, {{flag + ".B_NAME", false}, {flag + "EN.B_NAME", false}, {both, false}}},
      {"used", {{list + "1", 1}}, {{flag + ".B_NAME", true}, {flag + "EN.B_NAME", false}, {both, false}}},
      {"used with an enable command", {{list + "1", 1}, {list + "4", 1}}, {{flag + "EN.B_NAME", true}}},
      {"an enable command alone", {{list + "4", 1}}, {{flag + "EN.B_NAME", false}}},
      {"used with a remote setpoint", {{list + "1", 1}, {list + "7", 1}}, {{remote, true}, {both, true}}},
      {"a remote setpoint alone", {{list + "7", 1}}, {{remote, false}, {both, false}}},
  };
}

// Gives each test a commissioned unit of its own, as GoogleTest builds a new fixture per test.
// Within a test the rows share that unit, and check clears what the row before has set.
class OptionFlags : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // Writes in list order, so the last value given for a name stands. It runs no pass: the flags
  // are worked out later, in check.
  void apply(const Settings& settings) {
    for (const auto& [name, value] : settings) values.set(name, value);
  }

  // The controllers' settings are named after the flags in a pass, so two passes show a row.
  void check(const Row& row, const std::string& what = "") {
    // The order matters: the neutral values first wipe out the previous row, then the row's own
    // values go over them. The other way round, every row would be tested as if nothing were
    // chosen.
    apply(kNothing);
    apply(row.given);
    // After a single pass a flag could still rest on the previous row. RMT_CASC_CONF, for one, is
    // true in "cascade with its remote setpoint" and must be false in the row that follows it.
    values.pass(RateGroup::R160);
    values.pass(RateGroup::R160);
    for (const auto& [flag, expected] : row.expected) {
      // The bool is compared as a number, so a flag must be exactly 0 or 1. A mismatch does not
      // stop the test, so one run reports every wrong flag with its row.
      EXPECT_EQ(values.number(flag), expected) << what << row.what << ": " << flag;
    }
  }

  // Initialised while the fixture is constructed, which is after the Turbine base but before
  // SetUp.
  Values values{unit.controller};
};

TEST_F(OptionFlags, FollowTheOptionsOfTheConfiguration) {
  for (const Row& row : kRows) check(row);
}

TEST_F(OptionFlags, FollowTheControllersThatAreConfigured) {
  for (const Row& row : kControllerRows) check(row);
  for (const char* aux : {"AUX", "AUX2"}) {
    // The prefix tells the two controllers apart in a failure, as in "AUX2, used:
    // CNFG_CHECK.USE_AUX2.B_NAME", since their rows have the same labels.
    for (const Row& row : auxiliaryRows(aux)) check(row, std::string(aux) + ", ");
  }
}

// The second valve's driver is taken only in configuration mode.
TEST_F(OptionFlags, TheSecondValveIsUsedOnceConfigurationHasTakenIt) {
  // Sets the input IN_2, where the rows above write the held value LIST_2. Function 3 is the HP2
  // demand, here on positioner 2.
  play("set CNFG_CAN1.CNFG_I_RZV2.IN_2 3; run 1");
  // These two zeros give the ones below their meaning: the unit has run with the new input, and
  // still neither flag has followed it.
  EXPECT_EQ(values.number("CNFG_DRIVER.HP2_CNFG.OR"), 0);
  EXPECT_EQ(values.number("CNFG_CHECK.USE_DRVR2.B_NAME"), 0);
  // The step that makes the difference: the input is unchanged since the zeros above, so the flags
  // can rise only through what this script does.
  include("channels/include/adopt.kest");
  EXPECT_EQ(values.number("CNFG_DRIVER.HP2_CNFG.OR"), 1);
  // The rows check only HP2_CNFG for the second valve. Here the flags HP2_USED and USE_DRVR2 must
  // rise along with it.
  EXPECT_EQ(values.number("CNFG_DRIVER.HP2_USED.B_NAME"), 1);
  EXPECT_EQ(values.number("CNFG_CHECK.USE_DRVR2.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
