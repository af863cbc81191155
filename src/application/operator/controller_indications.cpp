// Flags and rates of the controllers, under the names by which the display and Modbus read them.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// `loop` is the prefix of the sheets that are read, so one function serves both auxiliary
// controllers: "AUX2" makes INHIBIT read "AUX2_ENBL.INHIBIT.B_SW". The two loops must therefore
// keep the same block names behind their prefixes.
void auxiliaryPage(const Sheet& page, const std::string& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("AUX_IS_LIMITER", loop + "_ENBL.NO_AUX_CTR.NOT");
  page.A_NAME("ENTRD_RATE", loop + "_RATE.ENTR_RATE.SAMP_TUNE");
  page.B_NAME("EN_ENTR_SETPT", loop + "_SETPT.ENTER_SP.OR");
  page.B_NAME("INHIBIT", loop + "_ENBL.INHIBIT.B_SW");
  page.B_NAME("INVALID_SP", loop + "_ENTRD.INVALID_SP.OR");
  page.B_NAME("NOT_USED", loop + "_ENBL.NO_AUX.NOT");
  page.A_NAME("RMT_N_MATCH_RATE", loop + "_RATE.N_MTCH_RMT.SAMP_TUNE");
}

// Written apart from auxiliaryPage() because the cascade blocks have other names and its inhibit
// flag is put together here instead of being read from one block.
void cascadePage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.A_NAME("ENTRD_RATE", "CASC_RATE.ENTRD_RATE.SAMP_TUNE");
  // True when the cascade's own inhibit latch is set, when the remote cascade signal has failed,
  // or when CASC_RMT_N is true, which displayCascadeInputs() makes the inverse of CAS_RMT. One of
  // the three is enough.
  page.B_NAME("INHIBITED", page.sheet("RMT_CAS_EN")
                               .OR("INHIBITED", {"CASC_ENBL.INHIBITED.LATCH1", "IFACE_IN_CASC.RMT_CASC_FLT.B_NAME",
                                                 "IFACE_IN_CASC.CASC_RMT_N.NOT"}));
  page.B_NAME("INVALID_SP", "CASC_ENTRD.INVALID_SP.OR");
  page.A_NAME("RMT_N_MATCH_RATE", "CASC_RATE.RT_N_MTCH.SAMP_TUNE");
}

// The flags are named for the values of their bits.
void speedTunerAlarms(const Sheet& page, Where call = Where::caller()) {
  // Bits are counted from 0, and `1 << bit` gives the name: bits 0, 1 and 4 become ALM_1, ALM_2
  // and ALM_16. Bits 2 and 3 get no flag of their own.
  const CalledFrom scope(call);
  auto bits = page.I_TO_BITS("OPTI_ALARMS", page.I_NAME("OPTI_ALM", "SPD_CTRL.SPD_PID.OPTI_ALARM"));
  for (int bit : {0, 1, 4}) page.B_NAME(fmt("ALM_{}", 1 << bit), bits[bit]);
}

// The first two values are read from blocks that already exist on the sheet. The last two start
// from an analog value, which must be turned into a time before it can be broken down; MIN is then
// the minutes part of that breakdown, not the whole time in minutes.
void runMinutes(const Sheet& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  monitor.A_NAME("TRUNLD2MINS", monitor["TRUNLD2_HMS.MIN"]);
  monitor.A_NAME("TRUNLDHRS", monitor["RLDHOURS.OUT_1"]);
  monitor.A_NAME("TRUNLDMINS",
                 monitor.T_BREAKDOWN("TRUNLD_HMS", monitor.A_TO_T("TRUNLDTOTIME", monitor["TRUNCVTBK2.MULTIPLY"])).MIN);
  monitor.A_NAME("TRUNMINS",
                 monitor.T_BREAKDOWN("TRUN_HMS", monitor.A_TO_T("TRUNTOTIME", monitor["TRUNCVTBK.MULTIPLY"])).MIN);
}

}  // namespace

void controllerIndications(Diagram& diagram) {
  // Adds the "IFACE_OUT_" prefix, so that "AUX" can serve both as the page's name and as the
  // prefix of the loop's sheets.
  const auto page = [&](const std::string& name) { return diagram.sheet("IFACE_OUT_" + name).in(R160, 73); };
  for (const char* loop : {"AUX", "AUX2"}) auxiliaryPage(page(loop), loop);
  cascadePage(page("CASC"));
  speedTunerAlarms(page("SPEED"));
  page("HP_MAN").I_NAME("DIS_TIMEOUT", "HP_MAN_ENBL.DLY_NOMOV.R_TIME");
  // On line the text says "Online Setpoint", as the number does: the off-line text there would mislead the operator.
  page("ACCEL").B_TO_STR("ACCEL_SP_MESS",
                         {{"ACCEL_SETPT.ONLINE_DELAY.DELAY", "Online Setpoint"},
                          {"ACCEL_SETPT.ISOCH_DELAY.DELAY", "Isochronous Setpoint"}},
                         "Offline Setpoint");
  runMinutes(diagram.sheet("COND_MON").in(R160, 59));
}

}  // namespace kest::application
