// Which sources of the controllers' process values, and which analog inputs beside them, are configuration errors.
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// Analog-input functions.
constexpr int kNotUsed = 1, kRemoteSpeed = 2, kLoad = 5, kInletPressure = 12, kFeedForward = 15, kRemoteLoad = 17,
              kExhaustPressure = 18;

// The process-value sources.
constexpr int kOwnInput = 1, kGeneratorLoad = 2, kInlet = 3, kExhaust = 4;

// Pairs a controller's settings with the names of the six checks that watch them. The tests choose
// a check through a pointer to member, so one table of rows serves every controller. kControllers
// fills the fields by position: two names swapped there still compile, and the test then expects
// the wrong check.
struct Controller {
  std::string name, settings;
  int input, remote;  // analog-input functions
  // Its errors: source 1 without its input, its input beside source 2, remote setpoint without its input, its input
  // beside source 3 and beside source 4, generator load on a mechanical drive.
  std::string noInput, inputBesideLoad, noRemoteInput, inputBesideInlet, inputBesideExhaust, loadWithoutGenerator;
};

// The names follow no single pattern, so they are written out rather than built: the first
// auxiliary's load check is LOAD_AUX1_ERR, and the cascade's remote check sits in CONF_CHECK, not
// CNFG_CHECK_RMT. The name "cascade" is also compared below to choose between QT_USE_CASC and
// QT_USE_AUX, so it can't be reworded here alone.
const std::vector<Controller> kControllers = {
    {"auxiliary", "CNFG_AUX", 8, 9, "CONF_CHECK_AUX.AUX_NO_AI.AND", "CONF_CHECK_AUX.KW_AUX_ERR.AND",
     "CNFG_CHECK_RMT.RMT_AUX_NO_AI.AND", "CONF_CHECK_AUX.INL_PRES_AUX_ERR.AND", "CONF_CHECK_AUX.EXH_PRES_AUX_ERR.AND",
     "CONF_CHECK_AUX.LOAD_AUX1_ERR.AND"},
    {"auxiliary2", "CNFG_AUX2", 10, 11, "CONF_CHECK_AUX.AUX2_NO_AI.AND", "CONF_CHECK_AUX.KW_AUX2_ERR.AND",
     "CNFG_CHECK_RMT.RMT_AUX2_NO_AI.AND", "CONF_CHECK_AUX.INL_PRES_AUX2_ERR.AND",
     "CONF_CHECK_AUX.EXH_PRES_AUX2_ERR.AND", "CONF_CHECK_AUX.LOAD_AUX2_ERR.AND"},
    {"cascade", "CNFG_CASC", 6, 7, "CONF_CHECK_CASC.CASC_NO_AI.AND", "CONF_CHECK_CASC.KW_CASC_ERR.AND",
     "CONF_CHECK.RMT_CASC_NO_AI.AND", "CONF_CHECK_CASC.INL_PRES_CASC_ERR.AND", "CONF_CHECK_CASC.EXH_PRES_CASC_ERR.AND",
     "CONF_CHECK_CASC.LOAD_CASC_ERR.AND"},
};

// These belong to a pressure input rather than to one controller's own source, so they stand
// outside the table. The third is expected only for the cascade, together with the second.
const std::string kInletWithoutInput = "CONF_CHECK.INL_PRES_NO_AI.AND",
                  kExhaustWithoutInput = "CONF_CHECK.EXH_PRES_NO_AI.AND",
                  kCascadeExhaustWithoutInput = "CONF_CHECK_CASC.CASC_EXH_PRES_NO_AI.AND";

// Builds each case as a console script from small pieces, plays it on one running unit and reads
// the checks back by name. The values are only read here; the unit's own run works them out.
class ProcessInputChecks : public Turbine {
 protected:
  // A unit held in its configuration window, so that each setting is adopted within a second.
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    // The window stays open for the rest of the test unless the test closes it, as the last one
    // does.
    play("set MASTER.ENBL_CNFG.IN_2 1; run 1");
  }

  // The closing semicolon lets pieces be joined freely and followed by "run 1". Only whole numbers
  // fit: 5000.01 has to be written out by hand.
  static std::string set(const std::string& name, int value) {
    return "set " + name + " " + std::to_string(value) + ";";
  }

  // The channel is a single digit, since the name supplies the leading zero: input(2, 12) gives
  // "set CNFG_AI.AI_02.QT_AI_FUNCT 12;".
  static std::string input(int channel, int function) {
    return set("CNFG_AI.AI_0" + std::to_string(channel) + ".QT_AI_FUNCT", function);
  }

  // Every controller unused on its own input with no remote setpoint, on a mechanical drive, no analog inputs.
  static std::string cleared() {
    // The unit is not restarted between rows, so whatever one row sets would last into the next. A
    // setting that a new row changes must be put back here or by the test itself, as the kW test
    // does for the maximum load and the input's span.
    std::string settings = set("CNFG_OPERATE.QT_USE_GEN", 0) + set("CNFG_OPERATE.QT_USE_PRESS_COMP", 0) +
                           set("CNFG_OPERATE.QT_USE_FEED_FORWARD", 0) + set("CNFG_OPERATE.QT_USE_KW_DROOP", 0) +
                           set("CNFG_SETPT.CONFIG_I.IN_1", 1) + input(1, kNotUsed) + input(2, kNotUsed) +
                           input(3, kNotUsed);
    for (const Controller& controller : kControllers) {
      settings += set(controller.settings + (controller.name == "cascade" ? ".QT_USE_CASC" : ".QT_USE_AUX"), 0) +
                  set(controller.settings + ".QT_INPUT", kOwnInput) + set(controller.settings + ".QT_USE_RMT_SP", 0);
    }
    return settings;
  }

  // Reads every name in checks, so an error that should have stayed away fails as surely as a
  // missing one. A name in raised that is absent from checks is never looked at, so checks must
  // hold all that a row may raise.
  void expectOnly(const std::set<std::string>& raised, const std::vector<std::string>& checks, const std::string& row) {
    for (const std::string& check : checks) {
      EXPECT_EQ(values.number(check), raised.contains(check) ? 1 : 0) << row << ": " << check;
    }
  }

  Values values{unit.controller};
};

struct Row {
  std::string says;
  std::string settings;  // over the controller used on its own input, which input 1 gives
  // Resolved against the controller under test: &Controller::noInput means
  // CONF_CHECK_CASC.CASC_NO_AI.AND for the cascade and CONF_CHECK_AUX.AUX_NO_AI.AND for the first
  // auxiliary.
  std::vector<std::string Controller::*> raised;
  std::vector<std::string> raisedToo;  // besides the controller's own
  bool cascadeOnly = false;            // raisedToo only for the cascade
};

TEST_F(ProcessInputChecks, EachControllersSourceNeedsItsInputAndNoOther) {
  const auto source = [](const Controller& c, int code) { return set(c.settings + ".QT_INPUT", code); };
  // The three shared checks and six for each of three controllers make 21. Each row therefore also
  // proves that the two controllers not under test stay quiet.
  std::vector<std::string> checks = {kInletWithoutInput, kExhaustWithoutInput, kCascadeExhaustWithoutInput};
  for (const Controller& c : kControllers) {
    for (auto member :
         {&Controller::noInput, &Controller::inputBesideLoad, &Controller::noRemoteInput, &Controller::inputBesideInlet,
          &Controller::inputBesideExhaust, &Controller::loadWithoutGenerator}) {
      checks.push_back(c.*member);
    }
  }

  for (const Controller& c : kControllers) {
    // This noInput is a piece of script that takes input 1 away; &Controller::noInput in the rows
    // is the check that should notice it.
    const std::string used = set(c.settings + (c.name == "cascade" ? ".QT_USE_CASC" : ".QT_USE_AUX"), 1),
                      unused = set(c.settings + (c.name == "cascade" ? ".QT_USE_CASC" : ".QT_USE_AUX"), 0),
                      remote = set(c.settings + ".QT_USE_RMT_SP", 1), noInput = input(1, kNotUsed);
    // Errors add up where a row breaks two rules. On the load beside its own input, with
    // QT_USE_GEN still 0 from cleared(), both inputBesideLoad and loadWithoutGenerator are due;
    // setting QT_USE_GEN to 1 leaves only the first.
    const std::vector<Row> rows = {
        {"used on its input", "", {}, {}},
        {"used on its input without it", noInput, {&Controller::noInput}, {}},
        {"unused without its input", noInput + unused, {}, {}},
        {"used on the inlet pressure without its input", noInput + source(c, kInlet), {}, {kInletWithoutInput}},
        {"used on the load beside its input",
         source(c, kGeneratorLoad),
         {&Controller::inputBesideLoad, &Controller::loadWithoutGenerator},
         {}},
        {"unused on the load beside its input", source(c, kGeneratorLoad) + unused, {}, {}},
        {"used on the load without its input",
         source(c, kGeneratorLoad) + noInput,
         {&Controller::loadWithoutGenerator},
         {}},
        {"used on the load of a generator",
         source(c, kGeneratorLoad) + set("CNFG_OPERATE.QT_USE_GEN", 1),
         {&Controller::inputBesideLoad},
         {}},
        {"a remote setpoint without its input", remote, {&Controller::noRemoteInput}, {}},
        {"a remote setpoint with its input", remote + input(2, c.remote), {}, {}},
        {"used on the inlet pressure beside its input",
         source(c, kInlet) + input(2, kInletPressure),
         {&Controller::inputBesideInlet},
         {}},
        {"used on the inlet pressure, without its own input",
         source(c, kInlet) + input(2, kInletPressure) + noInput,
         {},
         {}},
        {"unused on the inlet pressure", source(c, kInlet) + unused, {}, {}},
        {"used on the exhaust pressure beside its input",
         source(c, kExhaust) + input(2, kExhaustPressure),
         {&Controller::inputBesideExhaust},
         {}},
        {"used on the exhaust pressure without that input",
         source(c, kExhaust),
         {&Controller::inputBesideExhaust},
         {kExhaustWithoutInput}},
        {"used on the exhaust pressure without either input",
         source(c, kExhaust) + noInput,
         {},
         {kExhaustWithoutInput}},
        {"unused on the exhaust pressure", source(c, kExhaust) + unused, {}, {}},
    };
    for (const Row& row : rows) {
      // Later settings override earlier ones, so the row's own must come last: "unused" turns off
      // the controller that `used` has just turned on. The run then gives the unit its second to
      // adopt the result.
      play(cleared() + used + input(1, c.input) + row.settings + "run 1");
      std::set<std::string> raised(row.raisedToo.begin(), row.raisedToo.end());
      // The cascade has a check of its own for a missing exhaust pressure input. Used on that
      // source beside its own input, it raises three errors: EXH_PRES_CASC_ERR, EXH_PRES_NO_AI and
      // CASC_EXH_PRES_NO_AI.
      if (raised.contains(kExhaustWithoutInput) && c.name == "cascade") raised.insert(kCascadeExhaustWithoutInput);
      for (auto member : row.raised) raised.insert(c.*member);
      expectOnly(raised, checks, c.name + ", " + row.says);
    }
  }
}

// The setpoints and the compensation that need an analog input of their own, and the kW range.
TEST_F(ProcessInputChecks, EachFunctionThatNeedsAnInputFindsIt) {
  const std::string remoteSpeed = set("CNFG_SETPT.CONFIG_I.IN_1", 2), remoteLoad = set("CNFG_SETPT.CONFIG_I.IN_1", 3),
                    generator = set("CNFG_OPERATE.QT_USE_GEN", 1);
  const std::string tooHigh = "CONF_CHECK.KW_TOO_HI.AND", noRemoteSpeedInput = "CNFG_CHECK_RMT.REMSPD_CFG.B_NAME",
                    noFeedForwardInput = "CNFG_CHECK_RMT.FW_CFG.B_NAME",
                    noRemoteLoadInput = "CNFG_CHECK_RMT.RMT_KW_CNFG_ERR.B_SW",
                    remoteLoadBesideSpeed = "CNFG_CHECK_RMT.RMT_SPD_AND_KW.AND",
                    remoteLoadNoGenerator = "CONF_CHECK.RMT_KW_N_GEN.AND";
  // The controllers' own checks are left out, as cleared() leaves all three controllers unused.
  const std::vector<std::string> checks = {kInletWithoutInput,   tooHigh,           noRemoteSpeedInput,
                                           noFeedForwardInput,   noRemoteLoadInput, remoteLoadBesideSpeed,
                                           remoteLoadNoGenerator};
  // The kW input spans 0 to 5000 kW.
  const std::string droop =
      generator + set("CNFG_OPERATE.QT_USE_KW_DROOP", 1) + input(1, kLoad) + set("CNFG_AI.AI_01.QT_AI_HI", 5000);
  // A maximum load equal to the input's span is allowed and 5000.01 against 5000 is not. The last
  // three rows keep that excess but each remove one condition, the droop, the generator or the
  // load input, and the error goes. Feed-forward needs its input only without a generator.
  const std::vector<std::pair<std::string, std::set<std::string>>> rows = {
      {"", {}},
      {set("CNFG_OPERATE.QT_USE_PRESS_COMP", 1), {kInletWithoutInput}},
      {set("CNFG_OPERATE.QT_USE_PRESS_COMP", 1) + input(1, kInletPressure), {}},
      {remoteSpeed, {noRemoteSpeedInput}},
      {remoteSpeed + input(1, kRemoteSpeed), {}},
      {remoteSpeed + input(1, kRemoteSpeed) + input(2, kRemoteLoad), {remoteLoadBesideSpeed}},
      {input(2, kRemoteLoad), {}},
      {set("CNFG_OPERATE.QT_USE_FEED_FORWARD", 1), {noFeedForwardInput}},
      {set("CNFG_OPERATE.QT_USE_FEED_FORWARD", 1) + input(1, kFeedForward), {}},
      {set("CNFG_OPERATE.QT_USE_FEED_FORWARD", 1) + generator, {}},
      {remoteLoad, {noRemoteLoadInput, remoteLoadNoGenerator}},
      {remoteLoad + input(2, kRemoteLoad), {remoteLoadNoGenerator}},
      {remoteLoad + input(2, kRemoteLoad) + generator, {}},
      {droop + "set CNFG_OPERATE.CONFIG_A.IN_1 5000;", {}},
      {droop + "set CNFG_OPERATE.CONFIG_A.IN_1 5000.01;", {tooHigh}},
      {droop + "set CNFG_OPERATE.CONFIG_A.IN_1 5000.01;" + set("CNFG_OPERATE.QT_USE_KW_DROOP", 0), {}},
      {droop + "set CNFG_OPERATE.CONFIG_A.IN_1 5000.01;" + set("CNFG_OPERATE.QT_USE_GEN", 0), {}},
      {droop + "set CNFG_OPERATE.CONFIG_A.IN_1 5000.01;" + input(1, kNotUsed), {}},
  };
  for (const auto& [settings, raised] : rows) {
    // The maximum load of 5000 exceeds the span of 100 in the rows without droop, which shows that
    // the excess alone raises nothing. The droop rows widen the span to 5000 afterwards.
    play(cleared() + "set CNFG_OPERATE.CONFIG_A.IN_1 5000; set CNFG_AI.AI_01.QT_AI_HI 100;" + settings + "run 1");
    expectOnly(raised, checks, settings);
  }
}

// The maximum load may be set from 0.01 to 100000 kW, and nothing beyond.
TEST_F(ProcessInputChecks, TheMaximumLoadTakesItsLimits) {
  const std::string maximum = "CNFG_OPERATE.CONFIG_A.IN_1";
  for (float taken : {0.01f, 100000.0f}) {
    // Read back without a run in between, so this is the setting itself, not the value the unit
    // has adopted.
    console.execute("set " + maximum + " " + testing::PrintToString(taken));
    EXPECT_FLOAT_EQ(values.number(maximum), taken);
  }
  for (const char* refused : {"0.0099", "100001"}) {
    EXPECT_THAT([&] { console.execute("set " + maximum + " " + refused); },
                testing::ThrowsMessage<std::exception>(testing::HasSubstr("expected 0.01 to 100000 for " + maximum)));
    // A refused value must leave the last accepted one, which is 100000 because the loop above
    // ends with it.
    EXPECT_FLOAT_EQ(values.number(maximum), 100000) << refused;
  }
}

// The maximum load is adopted only in a configuration window or at a power-up.
TEST_F(ProcessInputChecks, TheMaximumLoadWaitsForTheWindow) {
  // Starts with 5000 adopted against a span of 5000, so no error is due yet.
  play(cleared() + set("CNFG_OPERATE.QT_USE_GEN", 1) + set("CNFG_OPERATE.QT_USE_KW_DROOP", 1) + input(1, kLoad) +
       "set CNFG_AI.AI_01.QT_AI_HI 5000; set CNFG_OPERATE.CONFIG_A.IN_1 5000; run 1");
  // The window is closed and given two seconds before the setting changes, so that 6000 arrives
  // with it already shut.
  play("set MASTER.ENBL_CNFG.IN_2 0; run 2; set CNFG_OPERATE.CONFIG_A.IN_1 6000; run 1");
  EXPECT_EQ(values.number("CNFG_OPERATE.KW_MAX_LOAD.A_NAME"), 5000);
  // The check works from the adopted load: the new setting of 6000 would already exceed the span
  // of 5000.
  EXPECT_EQ(values.number("CONF_CHECK.KW_TOO_HI.AND"), 0);
  // Opening the window is enough to adopt the waiting 6000; the setting is not entered again. The
  // same load then reaches the speed interface, and the check rises because 6000 is above 5000.
  play("set MASTER.ENBL_CNFG.IN_2 1; run 1");
  EXPECT_EQ(values.number("CNFG_OPERATE.KW_MAX_LOAD.A_NAME"), 6000);
  EXPECT_EQ(values.number("IFACE_IN_SPEED.MAX_LOAD.A_NAME"), 6000);
  EXPECT_EQ(values.number("CONF_CHECK.KW_TOO_HI.AND"), 1);
}

}  // namespace
}  // namespace kest
