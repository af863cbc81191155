// A cascade setpoint that is entered at the display or written over Modbus. A new one from either cancels the other.
#include "application/patterns/entry_range.h"

namespace kest::application {
namespace {

constexpr const char* kScaleChanging = "MOD_SCALE.CAS_CHG_OS.ONE_SHOT";

struct Entry {
  Bool commanded;  // a pulse
  Bool going;      // latched until the setpoint arrives or the entry is cancelled
  Real target;
};

// A register that has changed and then stood for the write delay is a command. A change of its scale is not.
Entry modbusEntry(const Sheet& entry, const Limits& range, const Bool& linkLost) {
  auto early = entry.in(R160, 47);
  auto written = early.A_LIMITER("M1_SP_LMT", entry.ZMINUS1("M1_AW3_Z", "MOD_SCALE.CASC_MOD1.DIVIDE"), range);
  auto taken = early.SAMP_TUNE("M1_SMP_TUN", tunable(0.0f, -20000, 20000),
                               {.sample = entry.ZMINUS1_B("SAMPLEMOD1", entry["SMPL_M1.OR"]),
                                .value = written,
                                .low = range.low,
                                .high = range.high});

  auto compared = entry.A_COMPARE("M1_EQUAL", written, {.atLeast = taken});
  auto changed = entry.NOR("M1_CHANGED", {kScaleChanging, linkLost, compared["A_EQUAL"]});
  auto requested =
      entry.OR("MOD1_GO_TO", {entry.DELAY("M1_DELAY", changed, {.on = "MOD.AW_DLY.A_NAME"}), "MOD_BW.BW_CMD.SEL_29"});
  auto commanded = entry.ONE_SHOT("M1_PLS", entry.AND("USE_MOD1", {"RMT_LOCAL.ANY_MOD_EN.OR", requested}),
                                  {.length = 1.0f, .reset = kScaleChanging});
  entry.OR("SMPL_M1", {commanded, "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT", "ALARMS.LK1_NT_PLS.ONE_SHOT",
                       "MOD_SCALE.CAS_RST.ONE_SHOT", "MOD_SCALE.CAS_RST2.ONE_SHOT"});
  return {commanded,
          entry.LATCH_R("GOTO_M1_SP", {.set = commanded, .reset = entry.ZMINUS1_B("RST_M1_Z", entry["RST_M1.OR"])}),
          taken};
}

Entry displayEntry(const Sheet& entry, const Limits& range) {
  auto entered = entry.SAMP_TUNE("ENTR_CASC_SP", tunable(0.0f, -1e30, 1e30).tool("IFACE_IN_CASC.QT_GOTO_ENTR_SP"),
                                 {.sample = entry.ZMINUS1_B("SAMPLE_Z", entry["LIMITED.DELAY"]),
                                  .value = entry.ZMINUS1("ENTR_SP_Z", entry["ENTR_CASC_SP_A_SW.A_SW"]),
                                  .entryEnabled = tunable(true)});
  const EntryValidity validity = validateEntry(entry, entered, range);
  entryExpired(entry, validity.invalid);

  auto requested = entry.sheet("IFACE_IN_CASC").B_NAME("CAS_TUN_OK", tunable(false).tool("QT_CAS_TUN_OK"));
  auto commanded = entry.ONE_SHOT("H_SER_OK", entry.AND("GOTO_CMD", {requested, validity.valid}), {.length = 0.5f});
  return {commanded,
          entry.LATCH_R("H_SER_LAT", {.set = commanded, .reset = entry.ZMINUS1_B("RST_ENTR_Z", entry["RST_ENTR.OR"])}),
          entry.A_SW("ENTR_CASC_SP_A_SW", commanded, {.on = entered, .off = ownOutput})};
}

}  // namespace

void cascadeEntry(Diagram& diagram) {
  auto entry = diagram.sheet("CASC_ENTRD").in(R160, 48);
  const Limits range = {"CASC_SETPT.MIN_SETPT.A_NAME", "CASC_SETPT.MAX_SETPT.A_NAME"};
  auto linkLost = diagram.sheet("IFACE_IN_CASC").in(R160, 47).B_NAME("MOD_LINK_ALARM", "ALARMS.ANY_MOD1_ALM.AND");

  const Entry modbus = modbusEntry(entry, range, linkLost);
  const Entry display = displayEntry(entry, range);
  entry.A_MUX_HSS("ENTRD_MUX", {{modbus.going, modbus.target}, {display.going, display.target}},
                  "CASC_SETPT.SETPT_Z.ZMINUS1");

  auto released = entry.NOT("H_SER_OK_NOT", entry.OR("GO_CMD_OR", {display.commanded, modbus.commanded}));
  auto arrived = entry.in(R80, 13).AND("AT_ENTRED", {released, "CASC_SETPT.SETPT.P_LIM_3"});
  auto cancel = entry.OR("RST_ENTER", {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME",
                                       "CASC_RATE.EN_TRACK.AND", "CASC_R_L.RSE_OR_LWR.OR", arrived, kScaleChanging});
  entry.OR("RST_ENTR", {tunable(false), modbus.going, cancel});
  entry.OR("RST_M1", {linkLost, display.going, cancel, tunable(false)});
}

}  // namespace kest::application
