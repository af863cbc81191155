/*
 * Turns a value from Modbus or from typing into a request with a pulse, a pending latch and the
 * value to go to. Both request builders refer by name to the reset blocks RST_M1 and RST_ENTR,
 * which endRequests creates, so a sheet with these requests needs that call as well. The resets
 * come back through one-pass delays, and commandsOver watches the pulses of both requests.
 */
#include "application/patterns/entered_setpoint.h"

#include "application/patterns/entry_range.h"

namespace kest::application {

SetpointRequest writtenOverModbus(const Sheet& early, const Sheet& entry, const ModbusSetpoint& modbus, Where call) {
  const CalledFrom scope(call);
  auto written = early.A_LIMITER("M1_SP_LMT", modbus.written, modbus.range);
  auto taken = early.SAMP_TUNE("M1_SMP_TUN", tunable(0.0f, -20000, 20000),
                               {.sample = entry.ZMINUS1_B("SAMPLEMOD1", entry["SMPL_M1.OR"]),
                                .value = written,
                                .low = modbus.range.low,
                                .high = modbus.range.high});

  // The comparison uses the limited value. With a high limit of 3600, a written 5000 counts as
  // 3600, and once 3600 has been taken it is no longer a change.
  auto unchanged = entry.A_COMPARE("M1_EQUAL", written, {.atLeast = taken})["A_EQUAL"];
  // Rescaling or a failed link suppresses only the automatic request for a changed value. The
  // go-to command joins after this gate, but still needs the permission.
  auto changed = entry.NOR("M1_CHANGED", {modbus.rescaling, modbus.linkFailed, unchanged});
  auto asked = entry.OR("MOD1_GO_TO", {modbus.goTo, entry.DELAY("M1_DELAY", changed, {.on = modbus.settleTime})});
  auto pulse = entry.ONE_SHOT("M1_PLS", entry.AND("USE_MOD1", {modbus.permitted, asked}),
                              {.length = 1.0f, .reset = modbus.rescaling});

  auto ended = entry.ZMINUS1_B("RST_M1_Z", entry["RST_M1.OR"]);
  return {pulse, entry.LATCH_R("GOTO_M1_SP", {.set = pulse, .reset = ended}), taken};
}

SetpointRequest typedIn(const Sheet& entry, const TypedSetpoint& typed, Where call) {
  const CalledFrom scope(call);
  const std::string accepted = typed.block + "_A_SW";
  // An invalid entry starts no pulse, so the switch at the end keeps its own output, the last
  // accepted value. With a range of 0 to 100 and 80 accepted, a typed 150 stands until LIMITED
  // comes on and is then overwritten with 80.
  auto value = entry.SAMP_TUNE(typed.block, typed.setting,
                               {.sample = entry.ZMINUS1_B("SAMPLE_Z", entry["LIMITED.DELAY"]),
                                .value = entry.ZMINUS1("ENTR_SP_Z", entry[accepted + ".A_SW"]),
                                .entryEnabled = tunable(true)});
  const EntryValidity validity = validateEntry(entry, value, typed.range);
  entryExpired(entry, validity.invalid);

  auto pulse = entry.ONE_SHOT("H_SER_OK", entry.AND("GOTO_CMD", {typed.goTo, validity.valid}), {.length = 0.5f});
  auto ended = entry.ZMINUS1_B("RST_ENTR_Z", entry["RST_ENTR.OR"]);
  return {pulse, entry.LATCH_R("H_SER_LAT", {.set = pulse, .reset = ended}),
          entry.A_SW(accepted, pulse, {.on = value, .off = ownOutput})};
}

void endRequests(const Sheet& entry, const SetpointRequest& modbus, const SetpointRequest& typed,
                 const RequestEnds& ends, Where call) {
  const CalledFrom scope(call);
  // Each pending latch feeds the other request's reset. The ZMINUS1_B blocks in the request
  // builders break this ring.
  entry.OR("RST_ENTR", {at(ends.spareInput, tunable(false)), modbus.pending, ends.both});
  entry.OR("RST_M1", {ends.linkFailed, typed.pending, ends.both, tunable(false)});
}

Bool commandsOver(const Sheet& entry, const SetpointRequest& modbus, const SetpointRequest& typed, Where call) {
  const CalledFrom scope(call);
  return entry.NOT("H_SER_OK_NOT", entry.OR("GO_CMD_OR", {typed.pulse, modbus.pulse}));
}

}  // namespace kest::application
