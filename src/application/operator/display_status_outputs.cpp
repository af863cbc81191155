// What the display shows of the auxiliary and cascade controllers, the valve limiter and the field devices.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// `loop` is AUX or AUX2.
void auxiliaryStatus(Diagram& diagram, const std::string& loop, const Bool& selectedForValve,
                     Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = diagram.sheet("IFACE_OUT_" + loop).in(R80, 18);
  auto remote = page.sheet("RMT_" + loop + "_EN");
  page.B_NAME("AUX_ENABLED", loop + "_ENBL.AUX_EN.B_SW");
  page.B_NAME("RMT_AUX_ENABLED", remote["ENABLED.LATCH_R"]);
  page.B_NAME("RMT_AUX_IN_CONTROL", remote.AND("RMTAUX_CTL", {selectedForValve, remote["REM_SEL.AND"]}));
  page.B_NAME("RMT_N_MATCH_RATE_SEL", remote["N_MTCH_RTE.LATCH"]);
}

void cascadeStatus(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.A_NAME("CASC_PID", "CASC_CTRL.CASC_PID.PID_2");
  page.B_NAME("EN_ENTR_SETPT", "CASC_RATE.ENTR_SETPT.AND");
  page.B_NAME("RMT_CAS_EN", "RMT_CAS_EN.ENABLED.LATCH_R");
  page.B_NAME("RMT_N_MATCH_RATE_SEL", "RMT_CAS_EN.Z_LOOP.ZMINUS1_B");
}

void limiterSequence(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sequence = page.B_TO_STR("V1_LIMITER_SEQ",
                                {{"HPLM.A01_STEP.SFC_STEP", "Manual Stroke"},
                                 {"HPLM.A02_STEP.SFC_STEP", "Automatic Open Stroke"},
                                 {"HPLM.A03_STEP.SFC_STEP", "Normal SD"}},
                                "OFF");
  page.S_NAME("VLV_LIMITER_SEQ", sequence);
}

void loadSharingPage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto device = page.sheet(page["PX7_UB"]);
  page.A_NAME("AVG_CURRENT", device["MULT_CURRENT.MULTIPLY"]);
  page.A_NAME("BUS_FREQ", device["SYS_B_HZ.MULTIPLY"]);
  page.A_NAME("BUS_VOLTAGE", device["SYS_B_VOLT_MULT.MULTIPLY"]);
  page.A_NAME("GEN_FREQ", device["SYS_A_HZ.MULTIPLY"]);
  page.A_NAME("GEN_VOLTAGE", device["SYS_A_VOLT_MULT.MULTIPLY"]);
  page.A_NAME("POWER_FACTOR", device["ABS_PF.ABSOLUTE"]);
  page.A_NAME("REACTIV_POWER", device["MPLY_KVAR.MULTIPLY"]);
  page.A_NAME("REAL_POWER", device["MPLY_KW.MULTIPLY"]);
  page.B_NAME("DEAD_BUS_A", device["DEAD_BUS_A"]);
  page.B_NAME("DEAD_BUS_B", device["DEAD_BUS_B"]);
  page.B_NAME("GEN_BRKR", device["BKR_CLOSED"]);

  // The page has places for phase currents and phase voltages, which this device does not send.
  auto next = page.in(R160, 72);
  for (int line = 1; line <= 3; ++line) {
    const int other = line % 3 + 1;
    page.A_NAME(fmt("CURRENT_{}", line), 0);
    next.A_NAME(fmt("VOLTS_L{}_N", line), 0);
    next.A_NAME(fmt("VOLTS_L{}_L{}", line, other), device[fmt("SYS_A_VOLT_L{}L{}_MULT.MULTIPLY", line, other)]);
  }
  next.S_NAME("SYSTEM_A_DESC", tunable("Generator"));
  next.S_NAME("SYSTEM_B_DESC", tunable("Utility"));
  next.B_NAME("SYS_A_DUMMY", tunable(true));
  next.B_NAME("SYS_B_DUMMY", tunable(true));
}

void protectionRelayPage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto relay = page.sheet(page["TQZ_UB"]);

  // A status word's flags begin at its top bit.
  const auto flags = [&](int multiplex, std::initializer_list<const char*> names, Where at = Where::caller()) {
    const CalledFrom flagsScope(at);
    for (int bit = 16; const char* name : names)
      page.B_NAME(name, relay[fmt("PDO3_MUX{}_BYTE12.OUT_{}_1", multiplex, bit--)]);
  };
  flags(8, {"RELAY_1", "RELAY_2", "RELAY_3", "RELAY_4", "RELAY_5_RDY_OP"});
  flags(9, {"ALM_1912", "ALM_1913", "ALM_1962", "ALM_1963", "ALM_2012", "ALM_2013", "ALM_2062", "ALM_2063"});
  flags(10, {"ALM_2412", "ALM_2413", "ALM_3907"});

  for (int line = 1; line <= 3; ++line) {
    const int other = line % 3 + 1;
    page.A_NAME(fmt("CURRENT_{}", line), relay[fmt("MULT_CURRENT_L{}.MULTIPLY", line)]);
    page.A_NAME(fmt("VOLTS_L{}_N", line), relay[fmt("VOLT_L{}N_MULT.MULTIPLY", line)]);
    page.A_NAME(fmt("VOLTS_L{}_L{}", line, other), relay[fmt("VOLT_L{}L{}_MULT.MULTIPLY", line, other)]);
  }
  page.A_NAME("GEN_FREQ", relay["HZ.MULTIPLY"]);
  page.A_NAME("GEN_VOLTAGE", relay["VOLT_MULT.MULTIPLY"]);
  page.A_NAME("POWER_FACTR", relay["ABS_PF.ABSOLUTE"]);
  page.A_NAME("REACTIV_POWER", relay["MPLY_KVAR.MULTIPLY"]);
  page.S_SW("PF_LEAD_LAG", relay["GT_EQ_PF.OR"], {.on = text("Leading"), .off = text("Lagging")});
  page.B_NAME("DELTA_DUMMY", tunable(false));
}

}  // namespace

void displayStatusOutputs(Diagram& diagram) {
  auxiliaryStatus(diagram, "AUX", "IFACE_IN_AUX.ACT_LSS_SEL_2.B_NAME");
  auxiliaryStatus(diagram, "AUX2", "IFACE_IN_AUX2.ACT_LSS_SEL.B_NAME");
  cascadeStatus(diagram.sheet("IFACE_OUT_CASC").in(R80, 18));
  limiterSequence(diagram.sheet("IFACE_IN_VLV").in(R160, 71));
  loadSharingPage(diagram.sheet("IFACE_PX7").in(R160, 71));
  protectionRelayPage(diagram.sheet("IFACE_TQZ").in(R160, 72));

  auto mode = diagram.sheet("IFACE_MODE").in(R160, 72);
  auto guarded = mode.A_NAME("A_PT", tunable(10.0f, 1, 20).tool("A_PT_IN").readLevel(2).writeLevel(2));
  mode.pin("A_PT_OUT", guarded);
  diagram.describe(guarded, {.readLevel = 2});
}

}  // namespace kest::application
