// The eight 4-20 mA inputs: their configuration, their scaling and filtering, and the tables that sort what they give
// by function.
#include "application/patterns/channel_function.h"

namespace kest::application {
namespace {

constexpr int kChannels = 8;
constexpr int kFunctions = 35;
// Function numbers count from 1 in the order of functionTexts(), so the wizard's entry stops at
// 25, "Signal Monitoring #2", while the tool's goes on to 35.
constexpr int kWizardFunctions = 25;
// The tables of units and decimals end at function 26, "Signal Monitoring #3", and that of per
// cent at 30, "Signal Monitoring #5". Functions above these have no output there, though they do
// have a value, a range and a fault.
constexpr int kFunctionsWithUnits = 26;
constexpr int kFunctionsWithPercent = 30;
constexpr int kExternallyPowered = 1, kLoopPowered = 2;
constexpr float kLiveZeroMa = 4, kFullScaleMa = 20;

// The position in the list is the function's number, counted from 1: "Spare 19" is the 19th. A
// text put in the middle would renumber all that follow, and the length must stay equal to
// kFunctions.
std::vector<Case> functionTexts() {
  return {"--- Not Used ---",
          "Remote Speed Setpoint",
          "Synchronizing Input",
          "Sync / Load Share",
          "Generator Load Input",
          "Cascade Input",
          "Remote Cascade Setpoint",
          "Auxiliary Input",
          "Remote Auxiliary Setpoint",
          "Auxiliary 2 Input",
          "Remote Auxiliary 2 Setpoint",
          "Inlet Pressure Input",
          "I/H Actuator 1 Feedback",
          "I/H Actuator 2 Feedback",
          "Speed Feed-Forward",
          "Remote Droop",
          "Remote Load Setpoint",
          "Exhaust Pressure Input",
          "Spare 19",
          "HP Valve Feedback Position",
          "HP2 Valve Feedback Position",
          "Isolated PID PV",
          "Remote SP for Isolated PV",
          "Signal Monitoring #1",
          "Signal Monitoring #2",
          "Signal Monitoring #3",
          "Start Temperature 1",
          "Start Temperature 2",
          "Signal Monitoring #4",
          "Signal Monitoring #5",
          "Signal Monitoring #6",
          "Signal Monitoring #7",
          "Signal Monitoring #8",
          "Spare 34",
          "Spare 35"};
}

// The function and both ends of the range are adopted through one configuration window, so what is
// entered does not act by itself. The rest of the channel and the tables read the adopted values
// from the pins set here.
void adoptFunctionAndRange(const Sheet& channel, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto window = copyWindow(channel, "CNFG_ENBL");
  auto chosen = channel.I_NAME(
      "FUNCT", tunable(kNotUsed, 1, kFunctions).tool("QT_AI_FUNCT").enumeration("CNFG_AI.QT_AI_FUNCT_Enum"));
  auto byWizard = channel.sheet("CNFG_AI").I_NAME(fmt("WIZFUN_AI_CH{}", n), tunable(kNotUsed, 1, kWizardFunctions));
  auto function = adoptNumber(channel, "FUN_NUM", window, offerFunction(channel, "I_SW", chosen, byWizard),
                              tunable(kNotUsed, 1, kFunctions));
  // One comparison gives both flags, so a channel is either enabled or disabled, never both. Any
  // number above kNotUsed enables it.
  auto used = channel.I_COMPARE("AI_USED", function, kNotUsed);
  channel.pin("FUNCT_INT_OUT", function);
  channel.pin("CH_ENBL_OUT", channel.B_NAME("CH_ENABL", used.GT));
  channel.pin("CH_DSBL_OUT", channel.in(R160, 95).B_NAME("CH_DISAB", used.EQ));

  auto range = channel.in(R160, 6);
  auto at20mA = range.A_NAME("RANGE_HI", tunable(100.0f).tool("QT_AI_HI"));
  auto at4mA = range.A_NAME("RANGE_LO", tunable(0.0f).tool("QT_AI_LOW"));
  range.pin("MAX_OUT", adoptValue(range, "MAX", window, at20mA, tunable(100.0f)));
  range.pin("MIN_OUT", adoptValue(range, "MIN", window, at4mA, tunable(0.0f)));
}

// How the value is shown on the display and in a Modbus register. These act at once, in any mode.
void presentation(const Sheet& channel, Where call = Where::caller()) {
  const CalledFrom scope(call);
  channel.pin("ENG_UNIT_OUT", channel.in(R160, 5).S_NAME("ENG_UNIT", tunable("ENG Units").tool("QT_AI_ENG")));

  auto modbus = channel.in(R160, 6);
  // The entry picks from the list below, counted from 1: the default 3 gives a factor of 1, and 5
  // gives 100. The texts of QT_MODAI_X_Enum must keep the same order.
  auto decade = modbus.I_NAME("AI_MOD_X",
                              tunable(3, 1, 5).tool("QT_MODAI_X").enumeration("CNFG_AI.QT_MODAI_X_Enum").writeLevel(2));
  auto multiplier = modbus.A_MUX_N("AI_MOD_SCALE", decade, {0.01f, 0.1f, 1, 10, 100});
  channel.pin("MOD_MULT_OUT", modbus.A_NAME("MOD_MULT", multiplier));

  channel.pin("QT_DECIMALS_OUT",
              channel.in(R160, 7).I_NAME("QT_DECIMALS", tunable(1, 0, 3).tool("QT_DECIMAL_DISP").writeLevel(0)));
}

void texts(const Sheet& channel, const std::string& name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Takes the adopted function, not the one entered, so the text names what is in force.
  channel.pin("FUN_STRG_OUT",
              channel.I_TO_STR("FUN_STRG", channel["FUNCT_INT_OUT"], functionTexts(), "Not Configured"));
  channel.pin("TAG_OUT", channel.S_NAME("TAG", tunable(name).tool("QT_TAG").writeLevel(1)));
  channel.pin("USAGE_OUT", channel.S_NAME("USAGE", tunable(name + " Description").tool("QT_USAGE")));
}

// What the block that reads the board needs.
void hardwareSettings(const Sheet& channel, const std::string& name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto powered = channel.B_NAME("LOOP_PWR", tunable(false).tool("QT_LOOP_PWR"));
  auto type = channel.I_SW("AI_TYPE_SEL", powered, {.on = kLoopPowered, .off = kExternallyPowered});
  channel.pin("TYPE_SEL_OUT", channel.I_NAME("TYPE_SEL", type));

  // The trims of all channels lie on the one CNFG_AI sheet, so the channel's name is part of
  // theirs. The scaling in measure() does not apply them.
  auto trim = channel.sheet("CNFG_AI").in(R160, 49);
  trim.A_NAME(name + "_GAIN", tunable(1.0f, -2, 10).tool("QT_" + name + "_GAIN").writeLevel(2));
  trim.A_NAME(name + "_OFFSET", tunable(0.0f, -100, 100).tool("QT_" + name + "_OFFSET").writeLevel(2));
}

// From the current to the value and its per cent of the span. A fault is flagged, but does not force the value.
void measure(const Sheet& channel, int n, const Real& lag, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string board = channel.path() + "_KEST.";

  auto first = channel.in(R20, 1);
  // A channel without a function raises no fault, whatever its board reports.
  auto faulted = first.AND("AI_FLT", {first.B_NAME("CHN_FLT", board + "LATCH_OR"), channel["CH_ENBL_OUT"]});
  channel.pin("CHN_FLT_OUT", first.B_NAME("CHNL_FLT", faulted));

  auto scaling = channel.in(R20, n <= 4 ? 1 : 2);
  auto current = scaling.A_NAME("MA", board + "AI_4_20");
  const Real low = channel["MIN_OUT"], high = channel["MAX_OUT"];
  // The live zero is taken off and the rest divided by the 16 mA span: 12 mA gives 0.5, which is
  // 100 in a range of 0 to 200, and 50 %. Nothing is clamped here, so 3.2 mA gives -0.05, or -5 %.
  const Real fraction = (current - kLiveZeroMa) * (1 / (kFullScaleMa - kLiveZeroMa));
  auto scaled = scaling.CALC_N("SCALED", {.reals = {low + (high - low) * fraction, fraction, 100 * fraction}}).A_OUT;
  channel.pin("MA_A_OUT", current);

  auto value = channel.in(R20, n <= 3 ? 1 : 2);
  auto percent = channel.in(R20, 2);
  // The outputs of SCALED count from 1: [1] is the value and [3] the per cent. Each has its own
  // filter with the same lag. The per cent does not depend on the ends of the range, so a new
  // range moves only the value.
  channel.pin("VALUE_OUT", value.A_NAME("VALUE", value.when(VmeMasterController).LAG_2("AI_LAG", scaled[1], lag)));
  channel.pin("PCT_OUT", percent.A_NAME("PCT", percent.when(VmeMasterController).LAG_2("AI_PCT_LAG", scaled[3], lag)));
}

Sheet analogInputChannel(Diagram& diagram, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string name = fmt("AI_{02}", n);
  auto channel = diagram.compound("CNFG_AI." + name, 12 + n);
  auto late = channel.in(R160, n <= 6 ? 95 : 96);

  adoptFunctionAndRange(channel.in(R160, n <= 4 ? 4 : 5), n);
  presentation(channel);
  texts(late, name);
  hardwareSettings(late, name);
  measure(channel, n, late.A_NAME("CH_FILTR", tunable(0.0f, 0, 100).tool("QT_AI_LAG").writeLevel(2)));
  return channel;
}

// Routes one pin of each channel to the output of its function. Of two channels with one function, the later wins.
template <class T>
std::vector<Route<T>> byFunction(const std::vector<Sheet>& channels, const char* pin,
                                 std::vector<Route<T>> routes = {}) {
  // The channel's function number selects the output, and the pin is what goes there. Routes
  // passed in stay in front, so a channel with the same number overrides them. As each table takes
  // the channels in the same order, a function shared by two channels gets its value, range and
  // fault from the same one.
  for (const Sheet& channel : channels) routes.push_back({channel["FUNCT_INT_OUT"], channel[pin]});
  return routes;
}

void usedFlags(const Sheet& mux, const std::vector<Sheet>& channels, Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Route<bool>> byChannel;
  // Each channel marks the output of its function with a constant true. An unused channel marks
  // only the output of kNotUsed, which the first route marks in any case.
  std::vector<Route<bool>> provided{{tunable(kNotUsed, 0, 100), tunable(true)}};
  for (int n = 1; n <= kChannels; ++n) {
    // The selector is the channel's own number here, so output n is simply the enable flag of
    // channel n. Outputs count from 1, but the vector from 0.
    byChannel.push_back({tunable(n, 1, kChannels), channels[n - 1]["CH_ENBL_OUT"]});
    provided.push_back({channels[n - 1]["FUNCT_INT_OUT"], tunable(true)});
  }
  auto used = mux.B_DEMUX_N("AI_CHAN_USED", {.outputs = kChannels, .routes = byChannel});
  for (int n = 1; n <= kChannels; ++n) mux.B_NAME(fmt("AI_{02}_USED", n), used[n]);
  mux.in(R160, 6).B_DEMUX_N("AI_FUNC_USED", {.outputs = kFunctions, .routes = provided});
}

void settingsByFunction(const Sheet& mux, const std::vector<Sheet>& channels, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Puts a constant on the output of kNotUsed, ahead of the channels. It lasts only while all
  // eight have a function: an unused channel sends its own setting to that output and wins.
  const auto after = [&](float first, const char* pin) {
    return byFunction<float>(channels, pin, {{tunable(kNotUsed, 0, 100), first}});
  };
  mux.S_DEMUX_N(
      "AI_ENG_UNITS",
      {.outputs = kFunctionsWithUnits, .routes = byFunction<TextSlot>(channels, "ENG_UNIT_OUT"), .idle = text("")});
  mux.A_DEMUX_N("AI_MAX", {.outputs = kFunctions, .routes = after(kFullScaleMa, "MAX_OUT")});
  mux.A_DEMUX_N("AI_MIN", {.outputs = kFunctions, .routes = after(kLiveZeroMa, "MIN_OUT")});

  auto next = mux.in(R160, 7);
  // An idle of 1 is a factor that changes nothing.
  next.A_DEMUX_N("AI_MULT", {.outputs = kFunctions, .routes = after(20, "MOD_MULT_OUT"), .idle = 1});
  next.I_DEMUX_N(
      "QT_DECIMAL_DISP",
      {.outputs = kFunctionsWithUnits, .routes = byFunction<int32_t>(channels, "QT_DECIMALS_OUT"), .idle = 1});
}

void signalsByFunction(const Sheet& mux, const std::vector<Sheet>& channels, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The fault travels beside the value and does not hold it back, so whoever reads a function's
  // value must look at its fault too.
  mux.B_DEMUX_N("AI_FLTS", {.outputs = kFunctions, .routes = byFunction<bool>(channels, "CHN_FLT_OUT")});

  auto next = mux.in(R20, 2);
  next.A_DEMUX_N("AI_MUX", {.outputs = kFunctions, .routes = byFunction<float>(channels, "VALUE_OUT")});
  next.A_DEMUX_N("AI_PERCENT", {.outputs = kFunctionsWithPercent, .routes = byFunction<float>(channels, "PCT_OUT")});
}

}  // namespace

void analogInputChannels(Diagram& diagram) {
  // The same texts serve the tool's choice and FUN_STRG, so both name a function alike. The names
  // given here are those that the FUNCT and AI_MOD_X entries refer to.
  diagram.enumeration({"CNFG_AI.QT_AI_FUNCT_Enum", functionTexts(), "Not Configured"});
  diagram.enumeration({"CNFG_AI.QT_MODAI_X_Enum", {"x 0.01", "x 0.1", "x 1", "x 10", "x 100"}, "none"});

  std::vector<Sheet> channels;
  // The order matters: usedFlags() takes channel n from index n - 1, and the highest channel wins
  // a shared function.
  for (int n = 1; n <= kChannels; ++n) channels.push_back(analogInputChannel(diagram, n));

  auto mux = diagram.sheet("AI_MUX");
  usedFlags(mux.in(R160, 5), channels);
  settingsByFunction(mux.in(R160, 6), channels);
  signalsByFunction(mux.in(R20, 1), channels);
}

}  // namespace kest::application
