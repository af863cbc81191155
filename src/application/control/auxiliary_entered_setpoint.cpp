// Sends an auxiliary setpoint to a value that was typed in or written over Modbus, and gives the setpoint its rates.
#include "application/patterns/auxiliary_loop.h"
#include "application/patterns/entered_setpoint.h"

namespace kest::application {
namespace {

// The written value comes through a one-pass delay, so the request is judged on what the register
// held in the previous pass.
SetpointRequest modbusRequest(const AuxiliaryLoop& loop, const Sheet& entry, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inputs = loop.inputs(entry);
  auto request = writtenOverModbus(entry, entry,
                                   {.written = entry.ZMINUS1("M1_AW2_Z", loop.value("MOD_AUX_ENTRD_SCALE")),
                                    .range = loop.setpointRange(),
                                    .settleTime = inputs.A_NAME("AUX_ENTRD_AW_DLY", "MOD.AW_DLY.A_NAME"),
                                    .goTo = loop.flag("MOD_AUX_ENTRD_GO_TO"),
                                    .permitted = inputs.B_NAME("USE_MOD1", "RMT_LOCAL.ANY_MOD_EN.OR"),
                                    .rescaling = loop.flag("AUX_CHG_OS"),
                                    .linkFailed = inputs.B_NAME("MOD_LINK_ALARM", "ALARMS.ANY_MOD1_ALM.AND")});

  // What the register holds after a power-up, a link failure or a change of scale is no new request.
  auto linkRestored = inputs.B_NAME("MOD_LK1_NT_PLS", "ALARMS.LK1_NT_PLS.ONE_SHOT");
  // The request's own pulse is among the causes, so a value is also sampled at the moment it is
  // taken as a request, and not only after a disturbance.
  loop.sheet("{}_ENTRD", R160, 22, 20)
      .OR("SMPL_M1", {request.pulse, loop.flag("MSG_PWR_UP_RST"), linkRestored, loop.flag("AUX_RST_OR")});
  return request;
}

void chooseTarget(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto entry = loop.sheet("{}_ENTRD", R160, 22, 19);
  auto outputs = loop.outputs(entry);
  auto modbus = modbusRequest(loop, entry);
  auto typed = typedIn(entry, {.block = "ENTR_AUX_SP",
                               .setting = tunable(0.0f, -1e30, 1e30),
                               .range = loop.setpointRange(),
                               .goTo = loop.inputs(entry).B_NAME("AUX_TUN_OK", tunable(false))});
  // With no request pending, the target is the present setpoint AUX_SP, so there is nowhere to
  // move. The third input is switched off by default; its position is passed on below as
  // spareInput, and the two must agree.
  entry.A_MUX_HSS("ENTRD_MUX", {{modbus.pending, modbus.value}, {typed.pending, typed.value}, {tunable(false), 0}},
                  outputs["AUX_SP.A_NAME"]);

  // Needs an entered request in command as well as the ramp's limit flag, so a setpoint that
  // happens to stand at that position without a request does not count as an arrival.
  auto arrived = loop.sheet("{}_ENTRD", R80, 11, 10)
                     .AND("AT_ENTRED", {commandsOver(entry, modbus, typed), loop.name("{}_SETPT.SETPT.P_LIM_3")});
  auto over = entry.OR(
      "RST_ENTER", {loop.flag("SD_PULSE"), outputs["RMT_AUX_ACTIVE.B_NAME"], arrived, loop.name("{}_R_L.AUX_BOTH.OR"),
                    loop.name("{}_ACTIVE.DSBL_ENTER.AND"), loop.flag("AUX_CHG_OS")});
  // The link alarm is passed separately and is not part of RST_ENTER, because that condition ends
  // the typed request as well as the one from Modbus.
  endRequests(entry, modbus, typed, {.both = over, .linkFailed = loop.flag("MOD_LINK_ALARM"), .spareInput = 3});
}

// In units/s. Unless changes are held, a power-up derives the others from the configured rate. Gives the highest rate
// at which an operator or the remote input can move the setpoint.
Real setpointRates(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kSlowest = 0.01f;
  auto rate = loop.sheet("{}_RATE", R160, 22, 20);
  auto later = loop.sheet("{}_RATE", R160, 23, 20);
  auto configured = [&](const Sheet& sheet, const char* name, Where at = Where::caller()) {
    const CalledFrom configuredScope(at);
    return sheet.sheet(loop.name("CNFG_{}")).A_NAME(name, tunable(5.0f, 0.01, 1000));
  };
  // A rate that stays tunable but is overwritten with a calculated value while the condition is
  // true. The low and high limits go with it, since a product can leave the range: 0.01 times a
  // multiple of 0.099 lies below kSlowest.
  auto preset = [](const Sheet& sheet, const char* name, float byDefault, float fastest, const Bool& when,
                   const Real& to, Where at = Where::caller()) {
    const CalledFrom presetScope(at);
    return sheet.SAMP_TUNE(name, tunable(byDefault, 0.01, fastest),
                           {.sample = when, .value = to, .low = kSlowest, .high = fastest});
  };

  // Made by termsOfDroop in the auxiliary configuration, so one HOLD_CHANGES setting guards both
  // the rated setpoint and these rates.
  const Bool presetting = rate["H_AUX_SET.B_SW"];
  auto normal = loop.inputs(rate).A_NAME("AUX_RATE", configured(rate, "SP_RATE"));
  auto entered = preset(rate, "ENTR_RATE", 2.5f, 1000, presetting, normal);
  // With the defaults this is 3 x 5 = 15 units/s. The largest settings give 5 x 1000 = 5000, just
  // the upper limit of FST_RATE.
  auto multiple = rate.MULTIPLY("FAST_RATE", {tunable(3.0f, 0.099, 5), normal});
  auto fast = preset(rate, "FST_RATE", 10, 5000, presetting, multiple);
  // Taken from the multiple and not from FST_RATE, so tuning the fast rate by hand leaves the
  // tracking rate alone. The defaults give 15 x 25 = 375 units/s.
  later.MULTIPLY("TRACK_RATE", {multiple, 25});

  auto inputs = loop.inputs(later);
  // The remote matching rate has a hold setting of its own, so it can be kept through a power-up
  // while the other rates are preset, or the reverse.
  auto presettingRemote = later.B_SW("H_R_AUX_S", inputs.B_NAME("HOLD_CHANGES_RMT", tunable(false)),
                                     {.on = False, .off = loop.flag("PWR_UP_RST")});
  preset(later, "N_MTCH_RMT", 2.5f, 1000, presettingRemote, normal);
  auto remote = later.A_NAME("RMT_RATE", inputs.A_NAME("RMT_MAX_RATE", configured(later, "RMT_MAX_RATE")));

  auto track = later.sheet(loop.name("{}_TRACK"));
  // After a preset with the defaults, fast is 15 and the remote and entered rates are 5 each, so
  // the result is 15. Each of the three has a lower limit of 0.01, which keeps the divisor in
  // returnTime above 0.
  return track.A_MAX("MX_RTE2", {track.A_MAX("MX_RATE", {fast, remote}), entered});
}

// The time that the PID's setpoint is given to return from the process value, s.
void returnTime(const AuxiliaryLoop& loop, const Real& rate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto track = loop.sheet("{}_TRACK", R160, 23, 20);
  const Limits range = loop.setpointRange();
  // For a range of 0 to 100 and a rate of 15 units/s this is about 6.7 s. A slower rate lengthens
  // the time.
  track.when(loop.used()).DIVIDE("DLY_OFFTRA", track.ADD("AUX_RG", {range.low, range.high}), rate);
}

}  // namespace

void auxiliaryEnteredSetpoint(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    chooseTarget(loop);
    returnTime(loop, setpointRates(loop));
  }
}

}  // namespace kest::application
