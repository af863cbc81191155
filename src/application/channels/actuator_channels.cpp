// The settings of the two actuator channels: their function, their range of current, their stroking in calibration
// mode, and the curves that linearise the valves.
#include "application/patterns/channel_function.h"
#include "application/patterns/forced_setpoint.h"
#include "application/patterns/output_function_names.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

enum Function { kHpDemand = 2, kHp2Demand, kReadout };
enum Range { kLowCurrent, kHighCurrent };

// What differs between the two channels.
struct Actuator {
  int number;
  int function;
  const char* tag;
  const char* conversionPrefix;
};

// An end of the stroke, with its currents in mA.
struct StrokeEnd {
  int percent;
  const char* word;
  float lowRange;  // also that of a readout
  float highRange;
};

Int selectFunction(const Sheet& channel, const Actuator& actuator, const ConfigurationWindow& window,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto chosen = channel.I_NAME("FUNCT", tunable(actuator.function, 1, kReadout).tool("QT_ACT_FUNCT"));
  auto byWizard = channel.sheet("CNFG_ACT").I_NAME(fmt("WIZFUN_ACT{}", actuator.number), tunable(kNotUsed, 1, 20));
  auto function = adoptNumber(channel, "ACT_FUNCTION", window, offerFunction(channel, "ACT_SW", chosen, byWizard),
                              tunable(kNotUsed, 1, kReadout), True);
  auto published = channel.I_NAME("FUNCT_INT", function);
  channel.pin("FUNCT_INT_OUT", published);
  return published;
}

// Tools count the ranges from 1, and the driver from 0. A readout always has the low one.
Int selectRange(const Sheet& channel, const ConfigurationWindow& window, const Bool& isReadout,
                Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto chosen = channel.I_SUBTRACT("RNG_TO_CNFG", channel.I_NAME("HW_RANGE", tunable(1, 1, 2).tool("QT_ACT_CONF")), 1);
  auto offered = channel.I_SW("RO_RNG_SW", isReadout, {.on = int{kLowCurrent}, .off = chosen});
  return channel.in(R160, 3)
      .when(window.enabled)
      .SAMP_ITUNE("ACT_RANGE_SEL", tunable(kHighCurrent, kLowCurrent, kHighCurrent),
                  {.sample = window.pulse, .value = offered, .low = int{kLowCurrent}, .high = int{kHighCurrent}});
}

// Unlike the function and the range, the currents at the ends of the stroke can also be trimmed in calibration mode.
void adoptStrokeCurrents(const Sheet& channel, const ConfigurationWindow& window, const Int& range,
                         const Bool& isReadout, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto adjustable = channel.OR("CAL_OR_CNFG", {channel.B_NAME("CAL_ENBL", "CALMODE.CALMODE.B_NAME"), window.enabled});
  auto pulse =
      channel.OR("CAL_OR_CNFG_PLS", {channel.B_NAME("CAL_SMPL_PULSE", "CALMODE.CAL_SAMPL_OK.B_NAME"), window.pulse});
  auto highCurrent = channel.I_COMPARE("ACT_CNFG_200", range, int{kHighCurrent}).EQ;

  for (const StrokeEnd& end : {StrokeEnd{0, "MIN", 4, 0}, StrokeEnd{100, "MAX", 20, 200}}) {
    auto inLowRange = channel.A_NAME(fmt("MA_AT_{}_RNG0", end.percent),
                                     tunable(end.lowRange, 0, 25).tool(fmt("QT_{}_RNG0", end.word)));
    auto inHighRange = channel.A_NAME(fmt("MA_AT_{}_RNG1", end.percent),
                                      tunable(end.highRange, -10, 220).tool(fmt("QT_{}_RNG1", end.word)));
    auto offered = channel.A_SW(fmt("{}_MA", end.word), highCurrent, {.on = inHighRange, .off = inLowRange});
    auto adopted = channel.when(adjustable)
                       .SAMP_TUNE(fmt("ACT_{}_VAL", end.word), tunable(end.lowRange, -210, 210),
                                  {.sample = pulse, .value = offered, .low = -220, .high = 220});
    auto current = channel.A_SW(fmt("RO_{}", end.word), isReadout, {.on = end.lowRange, .off = adopted});
    channel.pin(fmt("MA_{}_OUT", end.percent), channel.A_NAME(fmt("MA_{}", end.percent), current));
  }
}

// Gives the fault of a valve's channel whose current does not rise with the demand.
Bool checkScale(const Sheet& channel, int n, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = channel.sheet("CNFG_ACT");
  auto reversed =
      config.A_COMPARE(fmt("ACT{}_SCALE_CHECK", n), channel["MA_0_OUT"], {.atLeast = channel["MA_100_OUT"]});
  auto drivesValve = config.B_MUX_N(fmt("ACT{}_SCALE_ERR_SD", n), function, {False, True, True, False});
  return config.AND(fmt("ACT{}_SCALE_SD", n), {drivesValve, reversed});
}

// The offset is entered in mA, and the driver takes it in percent of the span.
void calibrateDriver(const Sheet& channel, const Actuator& actuator, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = channel.sheet("CNFG_ACT");
  const std::string name = fmt("ACT_{02}", actuator.number);
  config.A_NAME(name + "_GAIN", tunable(1.0f, 0, 2).tool(fmt("QT_{}_GAIN", name)));
  auto offset = config.A_NAME(name + "_OFFSET", tunable(0.0f, -200, 200).tool(fmt("QT_{}_OFFSET", name)));

  auto span = config.SUBTRACT(fmt("RANGE{}", actuator.number), channel["MA_100_OUT"], channel["MA_0_OUT"]);
  auto share = config.DIVIDE(fmt("{}MA_TO_DEC", actuator.conversionPrefix), offset, span);
  config.MULTIPLY(fmt("{}MA_TO_PCT", actuator.conversionPrefix), {share, 100});
}

// The 10 ms group adopts these, and gives back the name of what it shows.
void readoutSettings(const Sheet& channel, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto byWizard = channel.sheet("CNFG_ACT").in(R160, 49).I_NAME(fmt("RO_WIZFUN_ACT{}", n), tunable(kNotUsed, 1, 32));
  channel.I_NAME("WIZ_RO_FUNCT", byWizard);
  channel.I_NAME("RO_FUNCT", tunable(kNotUsed, 1, 42).tool("QT_ACT_RO_FUNCT"));
  channel.A_NAME("RO_LOW", tunable(0.0f).tool("QT_ACT_RO_LOW"));
  channel.A_NAME("RO_HI", tunable(100.0f).tool("QT_ACT_RO_HI"));
  channel.pin("RO_RDBK_FLT_EN_OUT", channel.B_NAME("RO_RDBK_FLT_EN", tunable(false).tool("QT_RO_RDBK_FLT")));

  auto shown =
      channel.in(R10, 23).I_TO_STR("ACT_RO_FUNCT_STRG", channel["RO_FUNCTION.SAMP_ITUNE"], readoutNames(), "Not Used");
  channel.pin("RO_STRING_OUT", channel.S_NAME("RO_STRING", shown));
}

void describeActuator(const Sheet& channel, const Actuator& actuator, const Bool& isReadout,
                      Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto name = channel.I_TO_STR("ACT_FUNC_SEL_STRG", channel["ACT_FUNCTION.SAMP_ITUNE"],
                               {"Not Used", "HP Demand", "HP2 Demand (Split Valve)", "Readout"}, "Not Used");
  channel.pin("FUNCT_STRG_OUT", channel.S_NAME("FUNCT_STRG", name));
  channel.pin("IS_RO_OUT", channel.B_NAME("ACT_IS_RO", isReadout));
  channel.pin("TAG_OUT", channel.S_NAME("ACT_TAG", tunable(actuator.tag).tool("QT_ACT_TAG")));

  auto readoutUnits = channel.S_NAME("ENG_UNITS", tunable("Eng Units").tool("QT_ACT_ENG_UNITS"));
  channel.pin("ENG_UNITS_OUT", channel.S_SW("ENG_UNITS_SW", isReadout, {.on = readoutUnits, .off = tunable("%")}));
}

// One latch enables the stroking of both channels. The setpoint is in percent.
void strokeActuator(const Sheet& channel, const Bool& isReadout, const Real& rate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto stroking = channel.B_NAME("FORCE_EN", "HP_DRIVER.STRK_LTCH.LATCH_R");
  channel.B_NAME("FORCE_FINH", "CALMODE.NOTCALMODE.B_NAME");
  channel.AND("CNFG_AS_ACT", {channel.NOT("RO_NOT", isReadout), stroking});

  auto setpoint =
      forcedSetpoint(channel, {.forcing = stroking, .rate = rate, .lowEnd = 0, .highEnd = 100, .entryMax = 100});
  channel.pin("FORCE_SP_OUT", channel.in(R10, 9).A_NAME("FORCE_SP", setpoint));
  channel.pin("QT_FORCE_EN", rate);  // tools know the rate by this name
}

// Gives the channel's scale fault.
Bool actuatorChannel(Diagram& diagram, const Actuator& actuator, const Real& strokeRate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const int n = actuator.number;
  auto channel = diagram.compound(fmt("CNFG_ACT.ACT_{02}", n), 10 + n).in(R160, 1 + n);
  const ConfigurationWindow window = copyWindow(channel, "CNFG_ENBL");
  auto function = selectFunction(channel, actuator, window);
  auto isReadout = channel.I_COMPARE("RO_CNFG", function, int{kReadout}).EQ;
  auto range = selectRange(channel, window, isReadout);
  adoptStrokeCurrents(channel.in(R160, 3), window, range, isReadout);

  auto late = channel.in(R160, 92 + n);
  late.pin("RANGE_OUT", channel.in(R160, 94).I_NAME("RANGE", range));  // the driver takes it only at a start
  late.pin("DITHER_OUT", late.A_NAME("ACT_DITHER", tunable(0.0f, 0, 10).tool("QT_ACT_DITHER")));
  describeActuator(late, actuator, isReadout);
  strokeActuator(late, isReadout, strokeRate);
  readoutSettings(channel.in(R160, 93 + n), n);

  calibrateDriver(channel.in(R160, 49), actuator);
  return checkScale(channel.in(R160, 49), n, function);
}

// A value of each channel, sent to the output that has the number of the channel's function.
std::vector<Route<float>> byFunction(const std::string& value) {
  std::vector<Route<float>> routes;
  for (const int n : {1, 2}) {
    routes.push_back({fmt("CNFG_ACT.ACT_{02}.FUNCT_INT_OUT", n), fmt("CNFG_ACT.ACT_{02}.{}", n, value)});
  }
  return routes;
}

// The stroke currents and the forced setpoint of a valve, whichever channel drives it.
void routeToValves(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const auto& [percent, word] : {std::pair{0, "MIN"}, std::pair{100, "MAX"}}) {
    auto routes = byFunction(fmt("MA_{}_OUT", percent));
    routes.push_back({tunable(0, 0, 200), mux.in(R160, 2).A_NAME(fmt("CAN_{}_DUMMY", word), tunable(0.0f))});
    mux.A_DEMUX_N(fmt("HP_MA_{}", percent), {.outputs = kHpDemand, .routes = routes});
    mux.A_DEMUX_N(fmt("HP2_MA_{}", percent), {.outputs = kHp2Demand, .routes = routes});
  }
  mux.in(R10, 9).A_DEMUX_N("HP_FRC_SEL", {.outputs = kHpDemand, .routes = byFunction("FORCE_SP_OUT")});
  mux.in(R10, 10).A_DEMUX_N("HP2_FRC_SEL", {.outputs = kHp2Demand, .routes = byFunction("FORCE_SP_OUT")});
}

// Eleven points, each an x and then a y in percent. The default is a straight line.
void linearisationPoints(const Sheet& curve, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kCoordinates = 22;
  for (int k = 1; k <= kCoordinates; ++k) {
    const int straight = (k - 1) / 2 * 10;
    curve.A_NAME(fmt("S{}", k), tunable(static_cast<float>(straight), -5, 110).tool(fmt("QT_{}.S{}", curve.path(), k)));
  }
}

}  // namespace

void actuatorChannels(Diagram& diagram) {
  auto config = diagram.sheet("CNFG_ACT").in(R160, 49);
  auto strokeRate = config.SAMP_TUNE("ACT_FORCE_RATE", tunable(1.0f, 0.1, 100).tool("QT_ACT_FRC_RATE"),
                                     {.low = 0.1f, .high = 100, .entryEnabled = tunable(true)});  // %/s
  config.OR("ACT_SCALE_SD", {actuatorChannel(diagram, {1, kHpDemand, "ACT 01", ""}, strokeRate),
                             actuatorChannel(diagram, {2, kNotUsed, "ACT 02 Tag", "ACT2_"}, strokeRate)});
  routeToValves(diagram.sheet("ACT_MUX").in(R160, 4));

  linearisationPoints(diagram.sheet("ACT1ADJUST").in(R160, 1));
  auto hp2Curve = diagram.sheet("ACT2ADJUST").in(R160, 2);
  linearisationPoints(hp2Curve);
  // Where the valve stands on its curve, for the display.
  hp2Curve.A_NAME("S23", "HP2_DRIVER.FORWRD_REV.PROP");
  hp2Curve.A_NAME("S24", "HP2_DRIVER.HP2_ACT.A_NAME");
}

}  // namespace kest::application
