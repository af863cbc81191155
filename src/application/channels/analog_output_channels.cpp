// The settings of the six analog outputs: what each shows, over which range, and its forcing in calibration mode.
#include "application/patterns/channel_function.h"
#include "application/patterns/forced_setpoint.h"
#include "application/patterns/output_function_names.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kAnalogOutputs = 6;
constexpr int kFunctions = 42;
// Limits the wizard's choice for an output. The channel's own FUNCT may go up to 42.
constexpr int kWizardFunctions = 30;
// The number of outputs on AO_FUNC_USED. Functions 31 to 42 can be chosen on a channel but have no
// output of their own there.
constexpr int kFlaggedFunctions = 30;

// The choice passes through the 10 ms group, so it is offered two frames after it was made.
Int selectFunction(Diagram& diagram, const Sheet& channel, const Int& byWizard, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The enumeration is registered under this string and FUNCT refers to it by the same string, so
  // both uses must stay identical. Each channel registers its own.
  const std::string names = channel["QT_AO_FUNCT_Enum"];
  diagram.enumeration({names, readoutNames(), "Not Used"});
  channel.I_NAME("FUNCT", tunable(kNotUsed, 1, kFunctions).tool("QT_AO_FUNCT").enumeration(names));
  channel.I_NAME("WIZ_FUNCT", byWizard);
  channel.B_NAME("WIZ_ENA", "CNFG_WIZ.WIZARD.B_NAME");
  // Found by its path inside the channel, since nothing in this function builds the switch.
  const Int offered = channel["AO_SW.I_SW"];

  // The adoption is placed in task 13, while the rest of the channel is in a task from 96 to 101.
  // flagFunctionsInUse, which reads the adopted number, is in task 13 too.
  auto early = channel.in(R160, 13);
  auto function = adoptNumber(early, "FUNCTION", {}, offered, tunable(kNotUsed, 1, kFunctions), True);
  // The pin's name is part of a path that flagFunctionsInUse spells out as text,
  // CNFG_AO.AO_01.FUNCT_INT_OUT for the first output. Renaming it here means changing it there.
  early.pin("FUNCT_INT_OUT", early.I_NAME("FUNCT_INT", function));
  return function;
}

// The values that give 4 mA and 20 mA.
void adoptRange(const Sheet& channel, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto low = channel.A_NAME("RANGE_LO", tunable(0.0f).tool("QT_AO_LOW"));
  auto high = channel.A_NAME("RANGE_HI", tunable(100.0f).tool("QT_AO_HI"));
  auto atLow =
      adoptValue(channel, "MIN", copyWindow(channel, "CNFG_ENBL"), low, tunable(0.0f, -kUnlimited, kUnlimited));
  auto atHigh = adoptValue(channel, "MAX", {}, high, tunable(100.0f, -kUnlimited, kUnlimited));
  // RANGE_LO and RANGE_HI are the numbers as entered; RANGE_LOW and RANGE_HIGH are the adopted
  // ones that go to the pins. A reader connected to the first pair would bypass the adoption.
  channel.pin("RANGE_LOW_OUT", channel.A_NAME("RANGE_LOW", atLow));
  channel.pin("RANGE_HIGH_OUT", channel.A_NAME("RANGE_HIGH", atHigh));

  // The limits of the current while it is not forced, in mA.
  channel.A_NAME("CHAN_LO", tunable(0.0f, 0, 25));
  channel.A_NAME("CHAN_HI", tunable(25.0f, 0, 25));
}

void describeOutput(const Sheet& channel, int n, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // One comparison drives both pins, EQ for disabled and GT for enabled, so they cannot be on
  // together.
  auto used = channel.I_COMPARE("USED", function, kNotUsed);
  channel.pin("CHN_DISABLE_OUT", channel.B_NAME("DISABL", used.EQ));
  channel.pin("CHN_ENABLE_OUT", channel.B_NAME("ENABL", used.GT));

  // Uses the same readoutNames() list that selectFunction registers for the tool, so the choice
  // and the text shown for a number agree.
  auto name = channel.I_TO_STR("FDBK", function, readoutNames(), "Default");
  channel.pin("FUNCT_STRG_OUT", channel.S_NAME("FUNCT_STRG", name));
  channel.pin("TAG_OUT", channel.S_NAME("TAG", tunable(fmt("AO {02}", n)).tool("QT_AO_TAG")));
  channel.pin("ENG_UNITS_OUT", channel.S_NAME("ENG_UNITS", tunable("Eng Units").tool("QT_ENG")));
}

// Forcing lasts until it is disabled or calibration mode ends. Its setpoint is in mA.
void forceOutput(const Sheet& channel, const Real& rate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inhibited = channel.B_NAME("FORCE_FINH", "CALMODE.NOTCALMODE.B_NAME");
  auto requested = channel.B_NAME("FORCE_EN", tunable(false).tool("QT_FORCE_EN"));
  auto withdrawn = channel.B_NAME("FORCE_DIS", tunable(false).tool("QT_FORCE_DIS"));
  // The inhibition acts on both sides: it blocks the set and drives the reset. A request left on
  // therefore cannot set the latch outside calibration mode.
  auto forcing =
      channel.LATCH_R("FRC_ENBL", {.set = channel.AND("FRC_EN", {requested, channel.NOT("NOT_INH", inhibited)}),
                                   .reset = channel.OR("FRC_DIS", {inhibited, withdrawn})});

  // The ends are 4 and 20 mA, yet a setpoint of up to 25 may be entered, which is also the top of
  // CHAN_HI.
  forcedSetpoint(
      channel,
      {.forcing = forcing, .rate = rate, .lowEnd = 4, .highEnd = 20, .entryMax = 25, .goToPulseName = "GOTO_VAL_SAMP"});
  channel.pin("FORCE_ACTIVE_OUT", channel.B_NAME("FORCE_ACTIVE", channel["FORCE.FRC"]));
}

// The trim of the output's current.
void calibrateOutput(const Sheet& config, const std::string& name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // These names lie on the sheet that all six outputs share, so the tool name carries the channel
  // as well: AO_03 gives QT_AO_03_GAIN. Names inside a channel's compound, such as QT_AO_TAG,
  // carry none.
  config.A_NAME(name + "_GAIN", tunable(1.0f, 0, 2).tool(fmt("QT_{}_GAIN", name)));
  config.A_NAME(name + "_OFFSET", tunable(0.0f, -20, 20).tool(fmt("QT_{}_OFFSET", name)));
}

void flagFunctionsInUse(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The list comes to nine routes: this one for kNotUsed, six for the analog outputs and two from
  // CNFG_ACT. A function is thus flagged even if only one of the latter two has chosen it.
  std::vector<Route<bool>> routes{{tunable(kNotUsed, 0, 100), tunable(true)}};
  for (int n = 1; n <= kAnalogOutputs; ++n) routes.push_back({fmt("CNFG_AO.AO_{02}.FUNCT_INT_OUT", n), tunable(true)});
  for (const int n : {1, 2}) routes.push_back({fmt("CNFG_ACT.ACT_{02}.FUNCT_INT_OUT", n), tunable(true)});
  mux.B_DEMUX_N("AO_FUNC_USED", {.outputs = kFlaggedFunctions, .routes = routes});
}

}  // namespace

void analogOutputChannels(Diagram& diagram) {
  auto config = diagram.sheet("CNFG_AO").in(R160, 50);
  auto forceRate = config.A_NAME("AO_FORCE_RATE", tunable(1.0f, 0.1, 20).tool("QT_AO_FORCE_RATE"));  // mA/s

  for (int n = 1; n <= kAnalogOutputs; ++n) {
    const std::string name = fmt("AO_{02}", n);
    // Output 1 becomes compound 21 in task 96, and output 6 compound 26 in task 101.
    auto channel = diagram.compound("CNFG_AO." + name, 20 + n).in(R160, 95 + n);
    auto byWizard = config.I_NAME(fmt("WIZFUN_AO_CH{}", n), tunable(kNotUsed, 1, kWizardFunctions));

    describeOutput(channel, n, selectFunction(diagram, channel, byWizard));
    adoptRange(channel);
    forceOutput(channel, forceRate);
    // Outputs 1 to 3 go in task 49 and 4 to 6 in task 50, which divides the twelve trim names
    // evenly.
    calibrateOutput(config.in(R160, n <= 3 ? 49 : 50), name);
    channel.B_NAME("ENBL_RDBK_FLT", tunable(false).tool("QT_ENBL_RDBK_FLT"));
  }
  flagFunctionsInUse(diagram.sheet("AO_MUX").in(R160, 13));
}

}  // namespace kest::application
