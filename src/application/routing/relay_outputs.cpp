// The eight relays: each follows a state or a level switch, may be inverted or forced, and is checked against its
// readback contact.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kRelays = 8;
constexpr int kStates = 50;
constexpr int kLevelSignals = 30;
constexpr int kCommandedOverLink = 36;  // the one state that each relay has to itself

void hardwareRelay(const Sheet& task, int n, const Bool& command, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block relay = task.sheet("KESTK9T_IO").block(fmt("RELAY_{02}", n));
  relay.out<bool>("DISPLAY");
  relay.out<bool>("READBACK");
  relay.out<bool>("RDBK_FAULT");
  relay.state<bool>("lastPutOut");
  relay.in("relay", Int(n - 1));
  relay.in("command", command);
  relay.calls("field->channels.relay", "field/field.h");
}

// A forced relay is not inverted.
Bool invertAndForce(const Sheet& relay, const Bool& state, const Bool& forced, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto normal = relay.XOR("RLY_INVERT", state, relay["INVERTED.LATCH"]);
  return relay.B_SW("RLY_OUT", forced, {.on = relay["FORCE_STATE.EQ"], .off = normal});
}

// Relay 1 is either the summary shutdown or the trip relay.
void shutdownRelay(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relay = diagram.sheet("CNFG_BO").in(R10, 17);
  auto state = relay.B_MUX_N("RLY_SEL_STAT", relay["RLY_FUNCTION.SAMP_ITUNE"],
                             {"SHUTDOWNS.ANY.LATCH_AE", "SHUTDOWNS.RELY_NOT.NOT"});
  hardwareRelay(relay.in(R10, 18), 1, invertAndForce(relay, state, relay["FORCING_ENBLD.LATCH_R"]));
}

Bool selectedState(const Sheet& relay, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools states;
  for (int k = 1; k <= kStates; ++k) {
    states.push_back(k == kCommandedOverLink ? fmt("MOD_RELAY.RELAY{}_ON.OR", n) : fmt("BO_MUX.SEL_STATES.LIST_{}", k));
  }
  return relay.B_MUX_N("RLY_SEL_STAT", relay["RLY_FUNCTION.SAMP_ITUNE"], states);
}

// An on level below the off level makes it a switch for low values. Between the levels it stays as it is.
Bool levelSwitch(const Sheet& relay, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Reals signals;
  for (int k = 1; k <= kLevelSignals; ++k) signals.push_back(fmt("BO_MUX.SEL_LSW.LIST_{}", k));
  auto level = relay.A_MUX_N("RLY_SEL_LSW", relay["RLY_LVL_FUNCT.SAMP_ITUNE"], signals);

  const Real onAt = relay["LVL_ON.A_NAME"];
  const Real offAt = relay["LVL_OFF.A_NAME"];
  const Bool wasOn = previous(relay["LSW_CALC.B_OUT_1"]);
  const Bool forLowValues = onAt < offAt;
  const Bool turnsOn = choose(forLowValues, level <= onAt, level >= onAt);
  const Bool turnsOff = choose(forLowValues, level >= offAt, level <= offAt);
  auto on =
      relay.CALC_N("LSW_CALC", {.reals = {0}, .bools = {(turnsOn || wasOn) && !turnsOff, forLowValues}, .ints = {0}})
          .B_OUT[1];
  return relay.B_SW("LSW_CALC_NOT_USED", relay["LSW_NOT_USED.EQ"], {.on = False, .off = on});
}

void programmableRelay(Diagram& diagram, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relay = diagram.compound(fmt("CNFG_BO.RELAY_{02}", n), 44 + n).in(R10, n < 4 ? 18 : 19);
  auto state = selectedState(relay, n);
  auto chosen = relay.B_SW("RLY_OPTIONS", relay["USE_LVL_SW.B_NAME"], {.on = levelSwitch(relay), .off = state});
  auto command = invertAndForce(relay, chosen, relay["FRC_ENBLD.LATCH_R"]);
  relay.pin("ENERGIZE_CMD_OUT", relay.B_NAME("ENERGIZE_CMD", command));
  hardwareRelay(relay, n, command);
}

}  // namespace

void relayOutputs(Diagram& diagram) {
  shutdownRelay(diagram);
  for (int n = 2; n <= kRelays; ++n) programmableRelay(diagram, n);
}

}  // namespace kest::application
