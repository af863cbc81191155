// The settings of the eight relays: what each follows, its inversion, its texts, and its forcing.
#include "application/patterns/channel_function.h"
#include "application/patterns/output_function_names.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kRelays = 8;
constexpr int kFunctions = 50;
constexpr int kLevelSignals = 25;
constexpr int kLevelSignalsWithSpares = 30;

// Functions, and the signals that tools name in words of their own.
constexpr int kSummaryAlarm = 4;
constexpr int kCommandedOverLink = 36;
constexpr int kManualControl = 48;
constexpr int kFirstMonitorInput = 18;
constexpr int kTripRelay = 2;  // of relay 1

// The state of a forced relay. It is cleared as forcing ends, so that the next forcing begins de-energised.
void holdForcedState(const Sheet& relay, const Bool& forcing, const std::string& toolName,
                     Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto lately = relay.DELAY("DISBL_DLY", forcing, {.off = tunable(0.5f, 0, 5)});
  auto ended = relay.ONE_SHOT("RESET_STATE", relay.NOT("NOT_ENBLED", forcing), {.length = tunable(1.0f, 0, 5)});
  auto state = relay.when(lately).SAMP_ITUNE("FORCE_PROTECT", tunable(0, 0, 1).tool(toolName),
                                             {.sample = ended, .value = 0, .low = 0, .high = 1});
  relay.I_COMPARE("FORCE_STATE", state, 1);
}

Text energisedText(const Sheet& relay, Name name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return relay.B_TO_STR(name, {{relay["RLY_OUT.B_SW"], " Energized "}}, " De-energized ");
}

// Relay 1 is the summary shutdown or the trip relay. It has no wizard, no level switch and no manual control.
void shutdownRelay(Diagram& diagram, const Bool& invertible, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relay = diagram.sheet("CNFG_BO").in(R160, 50);
  const std::vector<Case> names{"Summary Shutdown", "Trip Relay"};
  const std::string enumeration = relay["QT_BO01_FUNCT_Enum"];
  diagram.enumeration({enumeration, names, "Not Used"});

  auto chosen =
      relay.I_NAME("RLY_FUNCT", tunable(kTripRelay, 1, kTripRelay).tool("QT_BO01_FUNCT").enumeration(enumeration));
  auto function = adoptNumber(relay, "RLY_FUNCTION", {.enabled = relay.B_NAME("ENA_CONFIG_IN", "CALMODE.ADJUSTOK.OR")},
                              chosen, tunable(kTripRelay, 1, kTripRelay), True);
  relay.I_TO_AN("RELAY_01_FUNCT", {function});
  adoptInversion(relay, relay.B_NAME("INVERT_RELAY", tunable(false).tool("QT_BO01_INVRT")), invertible);

  auto requested = relay.B_NAME("ENBLE_FORCING", tunable(false).tool("QT_BO_01_FRC_ENBL"));
  auto withdrawn = relay.B_NAME("DISBL_FORCING", tunable(false).tool("QT_BO_01_FRC_DIS"));
  auto forcing = relay.LATCH_R(
      "FORCING_ENBLD", {.set = requested, .reset = relay.OR("DIS_FRC", {"CALMODE.NOTCALMODE.B_NAME", withdrawn})});
  holdForcedState(relay, forcing, "QT_BO_01_FRC");

  relay.S_NAME("BO01_TAG", tunable("Relay 01").tool("QT_BO01_TAG"));
  auto shown = relay.in(R160, 51);
  energisedText(shown, "RLY02_FDBK");
  // Named as the relay behaves, 1 a summary shutdown and 2 a trip, not from the list of 70, which would mislabel both.
  shown.I_TO_STR("RLY_FUN_STRG1", function, names, "Not Used");
  shown.I_COMPARE("RLY_USED", function, kNotUsed);
}

Int selectFunction(Diagram& diagram, const Sheet& relay, int n, const ConfigurationWindow& window,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Case> names = relayFunctionNames();
  names[kCommandedOverLink - 1].text = "Command from Modbus BW_41 address";
  const std::string enumeration = relay["QT_RLY_FUNCT_Enum"];
  diagram.enumeration({enumeration, names, "Not Used"});

  auto config = relay.sheet("CNFG_BO");
  auto chosen = relay.I_NAME(
      "RLY_FUNCT",
      tunable(n == 2 ? kSummaryAlarm : kNotUsed, 1, kFunctions).tool("QT_RLY_FUNCT").enumeration(enumeration));
  auto byWizard = config.I_NAME(fmt("WIZFUN_RLY_CH{}", n), tunable(kNotUsed, 1, kFunctions));
  auto function = adoptNumber(relay, "RLY_FUNCTION", window, offerFunction(relay, "BI_SW", chosen, byWizard),
                              tunable(kNotUsed, 1, kFunctions), True);

  auto published = relay.I_NAME("FUNCT_INT", function);
  relay.pin("FUNCT_INT_OUT", published);
  config.in(R160, n == 2 ? 50 : 51).I_TO_AN(fmt("RELAY_{02}_FUNCT", n), {published});
  return function;
}

// A spare signal can be chosen, but is adopted as the last real one.
Int selectLevelSignal(Diagram& diagram, const Sheet& relay, const ConfigurationWindow& window,
                      Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Case> names = levelSignalNames();
  for (int k = kFirstMonitorInput; k <= kLevelSignals; ++k) {
    names[static_cast<size_t>(k - 1)].text = fmt("Signal Monitor Input #{}", k - kFirstMonitorInput + 1);
  }
  const std::string enumeration = relay["QT_RLY_LSWFUN_Enum"];
  diagram.enumeration({enumeration, names, "Not Used"});

  auto chosen = relay.I_NAME(
      "LVL_SW_FUNCT", tunable(kNotUsed, 1, kLevelSignalsWithSpares).tool("QT_RLY_LSWFUN").enumeration(enumeration));
  auto signal = adoptNumber(relay, "RLY_LVL_FUNCT", window, chosen, tunable(kNotUsed, 1, kLevelSignals), True);
  relay.pin("LVL_SW_FUNCT_OUT", relay.I_NAME("OUT_LVL_SW_FUNCT", signal));
  return signal;
}

// The levels take effect at any time.
void switchingLevels(const Sheet& relay, const Int& signal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  relay.A_NAME("LVL_ON", tunable(0.0f, -kUnlimited, kUnlimited).tool("QT_RLY_LVON"));
  relay.A_NAME("LVL_OFF", tunable(0.0f, -kUnlimited, kUnlimited).tool("QT_RLY_LVOF"));
  relay.I_COMPARE("LSW_NOT_USED", kNotUsed, signal);
}

// A relay can be forced only in calibration mode, except that one under manual control always is.
void forceRelay(const Sheet& relay, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto manual = relay.I_COMPARE("MANUAL_CONTROL", kManualControl, function).EQ;
  auto requested = relay.B_NAME("ENA_FORCING", tunable(false).tool("QT_FORCE_ENBL"));
  auto barred = relay.OR("DIS_FRC", {relay.B_NAME("DIS_FORCING", tunable(false).tool("QT_DIS_FORCING")),
                                     relay.B_NAME("FORCE_INH", "CALMODE.NOTCALMODE.B_NAME")});
  auto forcing =
      relay.LATCH_R("FRC_ENBLD", {.set = relay.OR("ENA_FORCING_OR", {requested, manual}),
                                  .reset = relay.AND("DIS_FRC_AND", {relay.NOT("NOT_MANUAL", manual), barred})});
  holdForcedState(relay, forcing, "QT_FORCE_STATE");
}

void describeRelay(const Sheet& relay, int n, const Int& function, const Int& signal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto functionName = relay.I_TO_STR("RLY_FUN_STRG1", function, relayFunctionNames(), "Not Used");
  auto signalName = relay.I_TO_STR("BO_RO_FUNC_STRING", signal, levelSignalNames(), "Not Used");
  relay.pin("FUNCT_STRNG_OUT", relay.S_NAME("FUNCT_STRNG", functionName));
  relay.pin("LVL_FUNCT_STRNG_OUT", relay.S_NAME("LVL_FUNCT_STRNG", signalName));
  relay.pin("STATUS_STRNG_OUT", relay.S_NAME("STATUS_STRNG", energisedText(relay, "FDBK")));
  relay.pin("RLY_TAG_S_NAME", relay.S_NAME("RLY_TAG", tunable(fmt("Relay {02}", n)).tool("QT_RLY_TAG")));
}

// The choices are adopted beside the checks of the configuration; the rest comes at the end of the frame.
void programmableRelay(Diagram& diagram, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relay = diagram.compound(fmt("CNFG_BO.RELAY_{02}", n), 44 + n).in(R160, 31 + n / 2);
  const ConfigurationWindow window = copyWindow(relay, "ENA_CONFIG");
  auto function = selectFunction(diagram, relay, n, window);
  auto signal = selectLevelSignal(diagram, relay, window);
  auto isLevelSwitch = relay.B_NAME("USE_LVL_SW", tunable(false).tool("QT_RLY_LVLS"));
  relay.pin("USE_LVL_SW_OUT", relay.B_NAME("OUT_USE_LVL_SW", isLevelSwitch));

  auto late = relay.in(R160, 106 + n / 2);
  late.I_COMPARE("RLY_USED", late.I_SW("RLY_CHK_USE", isLevelSwitch, {.on = signal, .off = function}), kNotUsed);
  switchingLevels(late, signal);
  adoptInversion(late, late.B_NAME("INVERT", tunable(false).tool("QT_RLY_INVR")), window.enabled);
  forceRelay(late, function);
  describeRelay(late, n, function, signal);
}

// Relay 1 and contact 1 take their inversion while the outputs are locked, and for a while after a start.
Bool lockedOrStarting(const Sheet& io, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto starting = io.ONE_SHOT("PWRUP_OS", True, {.length = tunable(20.0f, 1, 30)});
  return io.OR("IOLOCK_PWRUP", {"MASTER.IO_LOCK.B_NAME", starting});
}

}  // namespace

void relayChannels(Diagram& diagram) {
  shutdownRelay(diagram, lockedOrStarting(diagram.sheet("KESTK9T_IO").in(R160, 50)));
  for (int n = 2; n <= kRelays; ++n) programmableRelay(diagram, n);
}

}  // namespace kest::application
