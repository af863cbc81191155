// Sends an auxiliary setpoint to a value that was typed in or written over Modbus, and gives the setpoint its rates.
#include "application/patterns/auxiliary_loop.h"
#include "application/patterns/entry_range.h"

namespace kest::application {
namespace {

struct Request {
  Bool pulse;
  Bool pending;  // until the setpoint arrives, or something else takes it over
  Real value;
};

// A written value is gone to once it has settled, or at once on the go-to command.
Request writtenOverModbus(const AuxiliaryLoop& loop, const Sheet& entry) {
  auto inputs = loop.inputs(entry);
  const Limits range = loop.setpointRange();
  const Bool rescaled = loop.flag("AUX_CHG_OS");

  auto written = entry.A_LIMITER("M1_SP_LMT", entry.ZMINUS1("M1_AW2_Z", loop.value("MOD_AUX_ENTRD_SCALE")), range);
  auto taken = entry.SAMP_TUNE("M1_SMP_TUN", tunable(0.0f, -20000, 20000),
                               {.sample = entry.ZMINUS1_B("SAMPLEMOD1", entry["SMPL_M1.OR"]),
                                .value = written,
                                .low = range.low,
                                .high = range.high});

  auto linkFailed = inputs.B_NAME("MOD_LINK_ALARM", "ALARMS.ANY_MOD1_ALM.AND");
  auto changed = entry.NOR("M1_CHANGED",
                           {rescaled, linkFailed, entry.A_COMPARE("M1_EQUAL", written, {.atLeast = taken})["A_EQUAL"]});
  auto settled = entry.DELAY("M1_DELAY", changed, {.on = inputs.A_NAME("AUX_ENTRD_AW_DLY", "MOD.AW_DLY.A_NAME")});
  auto asked = entry.OR("MOD1_GO_TO", {loop.flag("MOD_AUX_ENTRD_GO_TO"), settled});
  auto permitted = entry.AND("USE_MOD1", {inputs.B_NAME("USE_MOD1", "RMT_LOCAL.ANY_MOD_EN.OR"), asked});
  auto pulse = entry.ONE_SHOT("M1_PLS", permitted, {.length = 1.0f, .reset = rescaled});

  // What the register holds after a power-up, a link failure or a change of scale is no new request.
  auto linkRestored = inputs.B_NAME("MOD_LK1_NT_PLS", "ALARMS.LK1_NT_PLS.ONE_SHOT");
  loop.sheet("{}_ENTRD", R160, 22, 20)
      .OR("SMPL_M1", {pulse, loop.flag("MSG_PWR_UP_RST"), linkRestored, loop.flag("AUX_RST_OR")});

  auto cancelled = entry.ZMINUS1_B("RST_M1_Z", entry["RST_M1.OR"]);
  return {pulse, entry.LATCH_R("GOTO_M1_SP", {.set = pulse, .reset = cancelled}), taken};
}

Bool outsideRange(const Sheet& entry, const Real& value, const Limits& range) {
  const OutOfRange outside = checkEntryRange(entry, value, range);
  return entry.OR("INVALID_SP", {outside.below, outside.above});
}

// An entry outside the range cannot be accepted, and after a while gives way to the last one that was.
Request typedIn(const AuxiliaryLoop& loop, const Sheet& entry) {
  auto typed = entry.SAMP_TUNE("ENTR_AUX_SP", tunable(0.0f, -1e30, 1e30),
                               {.sample = entry.ZMINUS1_B("SAMPLE_Z", entry["LIMITED.DELAY"]),
                                .value = entry.ZMINUS1("ENTR_SP_Z", entry["ENTR_AUX_SP_A_SW.A_SW"]),
                                .entryEnabled = tunable(true)});
  auto invalid = outsideRange(entry, typed, loop.setpointRange());
  entry.DELAY("LIMITED", invalid, {.on = tunable(3.0f, 0.1, 10)});

  auto asked = loop.inputs(entry).B_NAME("AUX_TUN_OK", tunable(false));
  auto pulse =
      entry.ONE_SHOT("H_SER_OK", entry.AND("GOTO_CMD", {asked, entry.NOT("NOT_LIMITED", invalid)}), {.length = 0.5f});
  auto cancelled = entry.ZMINUS1_B("RST_ENTR_Z", entry["RST_ENTR.OR"]);
  return {pulse, entry.LATCH_R("H_SER_LAT", {.set = pulse, .reset = cancelled}),
          entry.A_SW("ENTR_AUX_SP_A_SW", pulse, {.on = typed, .off = ownOutput})};
}

// Each request cancels the other. Both end on arrival, and when anything else claims the setpoint.
void chooseTarget(const AuxiliaryLoop& loop) {
  auto entry = loop.sheet("{}_ENTRD", R160, 22, 19);
  auto outputs = loop.outputs(entry);
  auto modbus = writtenOverModbus(loop, entry);
  auto typed = typedIn(loop, entry);
  entry.A_MUX_HSS("ENTRD_MUX", {{modbus.pending, modbus.value}, {typed.pending, typed.value}, {tunable(false), 0}},
                  outputs["AUX_SP.A_NAME"]);

  auto underWay = entry.NOT("H_SER_OK_NOT", entry.OR("GO_CMD_OR", {typed.pulse, modbus.pulse}));
  auto arrived = loop.sheet("{}_ENTRD", R80, 11, 10).AND("AT_ENTRED", {underWay, loop.name("{}_SETPT.SETPT.P_LIM_3")});
  auto over = entry.OR(
      "RST_ENTER", {loop.flag("SD_PULSE"), outputs["RMT_AUX_ACTIVE.B_NAME"], arrived, loop.name("{}_R_L.AUX_BOTH.OR"),
                    loop.name("{}_ACTIVE.DSBL_ENTER.AND"), loop.flag("AUX_CHG_OS")});
  entry.OR("RST_ENTR", {over, modbus.pending, tunable(false)});
  entry.OR("RST_M1", {loop.flag("MOD_LINK_ALARM"), typed.pending, over, tunable(false)});
}

// In units/s. Unless changes are held, a power-up derives the others from the configured rate. Gives the highest rate
// at which an operator or the remote input can move the setpoint.
Real setpointRates(const AuxiliaryLoop& loop) {
  constexpr float kSlowest = 0.01f;
  auto rate = loop.sheet("{}_RATE", R160, 22, 20);
  auto later = loop.sheet("{}_RATE", R160, 23, 20);
  auto configured = [&](const Sheet& sheet, const char* name) {
    return sheet.sheet(loop.name("CNFG_{}")).A_NAME(name, tunable(5.0f, 0.01, 1000));
  };
  auto preset = [](const Sheet& sheet, const char* name, float byDefault, float fastest, const Bool& when,
                   const Real& to) {
    return sheet.SAMP_TUNE(name, tunable(byDefault, 0.01, fastest),
                           {.sample = when, .value = to, .low = kSlowest, .high = fastest});
  };

  const Bool presetting = rate["H_AUX_SET.B_SW"];
  auto normal = loop.inputs(rate).A_NAME("AUX_RATE", configured(rate, "SP_RATE"));
  auto entered = preset(rate, "ENTR_RATE", 2.5f, 1000, presetting, normal);
  auto multiple = rate.MULTIPLY("FAST_RATE", {tunable(3.0f, 0.099, 5), normal});
  auto fast = preset(rate, "FST_RATE", 10, 5000, presetting, multiple);
  later.MULTIPLY("TRACK_RATE", {multiple, 25});

  auto inputs = loop.inputs(later);
  auto presettingRemote = later.B_SW("H_R_AUX_S", inputs.B_NAME("HOLD_CHANGES_RMT", tunable(false)),
                                     {.on = False, .off = loop.flag("PWR_UP_RST")});
  preset(later, "N_MTCH_RMT", 2.5f, 1000, presettingRemote, normal);
  auto remote = later.A_NAME("RMT_RATE", inputs.A_NAME("RMT_MAX_RATE", configured(later, "RMT_MAX_RATE")));

  auto track = later.sheet(loop.name("{}_TRACK"));
  return track.A_MAX("MX_RTE2", {track.A_MAX("MX_RATE", {fast, remote}), entered});
}

// The time that the PID's setpoint is given to return from the process value, s.
void returnTime(const AuxiliaryLoop& loop, const Real& rate) {
  auto track = loop.sheet("{}_TRACK", R160, 23, 20);
  const Limits range = loop.setpointRange();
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
