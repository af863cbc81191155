// What the display sets and needs on its speed and load pages.
#include "application/patterns/display_inputs.h"

namespace kest::application {
namespace {

void setpointControls(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The helper's results are numbered from 1: the first is passed on as raise and the second as
  // lower. Changing their order in the helper would swap the two here.
  auto buttons = raiseLowerButtons(page);
  page.B_NAME("H_SER_RSE", buttons[1]);
  page.B_NAME("H_SER_LWR", buttons[2]);
  fastSlowButtons(page);
  gaugeTicks(page);
  trendRange(page);

  displaySwitches(page, {"HOLD_CHANGES", "RATED_PRIORITY", "RESET_SEQ"});
  page.A_NAME("SP_FAST_RATE", tunable(3.0f, 0, 100));  // seconds before a held button goes fast
  // The idle flags are read from CNFG_START, so the page follows the configuration and has no
  // setting of its own for them.
  page.B_NAME("USE_IDLE_2", "CNFG_START.IDLE_2_ASEQ.AND");
  page.B_NAME("USE_IDLE_2_3", "CNFG_START.IDLE_2_3.AND");
}

void overspeedTest(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  displaySwitches(page, {"ENABLE_INT_OST", "ENABLE_EXT_OST", "DISABLE_OST"});
  // The trip level and the test limit come from the configured setpoints. The page shows them
  // beside the test switches but gives no way to change them.
  page.A_NAME("OSPD_TRIP", "CNFG_SETPT.OSPD_TRIP.A_NAME");
  page.A_NAME("OST_LIMIT", "CNFG_SETPT.OST_LIMIT.A_NAME");
}

void dynamics(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  displaySwitches(page, {"USE_2PT", "USE_3PT", "RESET_NOISE_CALC"});
  page.A_NAME("PRCMV_PCT", tunable(2.0f, 0, 100));
  page.A_NAME("DRPMV_PCT", tunable(2.0f, 0, 100));
  page.B_NAME("FWRD_CF", "CNFG_OPERATE.FF_AND_MECH.AND");
  // Placed in R80, unlike the rest of the page, which stays in the R160 passed in by
  // displaySpeedInputs().
  page.in(R80, 18).B_NAME("OPTI_GAINS", tunable(false));
}

void remoteSetpoints(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Enable and disable are separate switches for both remote setpoints. HOLD_CHANGES_RMT needs its
  // own name because setpointControls() already puts HOLD_CHANGES on this same sheet.
  displaySwitches(page, {"RMT_SPD_SP_EN", "RMT_SPD_SP_DIS", "RMT_KW_ENBL", "RMT_KW_DIS", "HOLD_CHANGES_RMT",
                         "RMT_KW_HOLD", "GEN_OPEN_RMT_DSBL", "UTL_OPEN_RMT_DSBL"});
  page.B_NAME("USE_RMT_SP_MIN_LD", tunable(true));
  page.A_NAME("RMT_SPD_DB", tunable(0.0f, 0, 100));
  page.A_NAME("RMT_SPD_LAGTAU", tunable(0.0f, 0, 10));
  page.A_NAME("RMT_KW_DB", tunable(0.0f, 0, 1000));
  page.A_NAME("RMT_KW_LAG", tunable(0.0f, 0, 10));

  auto remoteKw = page.B_NAME("USE_RMT_KW_SP", "CNFG_SETPT.USE_RMT_KW_SP.B_NAME");
  auto remoteSpeed = page.B_NAME("USE_RMT_SPD_SP", "CNFG_SETPT.USE_RMT_SPD_SP.B_NAME");
  page.NOT("RMT_KW_NOT_USED", remoteKw);
  // True only when neither remote setpoint is configured. With remote KW in use the switch gives
  // False at once; otherwise it gives the inverse of remote speed, so remote speed alone also ends
  // in False.
  page.B_SW("NO_REMOTE", remoteKw, {.on = False, .off = page.NOT("NO_RMT_SPD", remoteSpeed)});
}

void generatorUnit(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("USE_KW_DROOP", tunable(false));
  page.B_NAME("USE_MIN_LOAD", tunable(true));
  page.B_NAME("USE_MIN_LD", tunable(true));
  page.A_NAME("EM_MINLOAD", tunable(20.0f, 0.01, 1000));
  page.A_NAME("SYNC_RATE", tunable(2.0f, 0.01, 1000));
  page.A_NAME("SYNC_WINDOW", tunable(10.0f, 0, 200));
  page.A_NAME("TIE_OPEN_SPD_RATE", tunable(1.0f, 0.099, 20000));
  // Follows the load sharing choice in CONF_VAL_1, while the settings above it are tunables of
  // this page.
  page.B_NAME("SYNC_LS_USED", "CONF_VAL_1.USE_LD_SHR.B_NAME");

  // The full scale of the load signal, by its source: none, an analog input, or a device link.
  auto fullScale = page.A_MUX_N("AI_MAX", "CNFG_OPERATE.KW_SRC1.I_NAME",
                                {0, "AI_MUX.KW_UNIT_LOAD_MAX.A_NAME", page["MAX_LOAD.A_NAME"]});
  page.A_NAME("SIG_KW_MAX_LD", fullScale);
}

// Settings for a load rejection, kept together on the speed page. LDREJ_DUR cannot be tuned to
// zero: its range runs from 0.02 to 2 and it starts at 0.5.
void loadRejection(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("DIS_LD_REJCT", tunable(false));
  page.A_NAME("ACEL_LDREJCT", tunable(100.0f, 0, 35000));
  page.A_NAME("ACCEL_PLANT_LOAD", tunable(100.0f, 0, 35000));
  page.A_NAME("LDREJ_DUR", tunable(0.5f, 0.02, 2));
  page.A_NAME("VLV_PCT_LDREJCT", tunable(0.0f, 0, 100));
}

void loadPage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // HOLD_CHANGES is also a switch of the speed page. The two do not clash because this one is on
  // IFACE_IN_LOAD and the other on IFACE_IN_SPEED.
  displaySwitches(page, {"SYNC_EN", "SYNC_DIS", "FREQ_EN", "FREQ_DIS", "HOLD_CHANGES"});
  page.B_NAME("TIE_OPEN_RAMP", tunable(true));
  page.A_NAME("LS_BIAS_DB", tunable(0.0f, 0, 100));
}

}  // namespace

void displaySpeedInputs(Diagram& diagram) {
  loadPage(diagram.sheet("IFACE_IN_LOAD").in(R160, 70));

  // The six functions below share this one sheet, so a block name used in one of them is taken for
  // the others.
  auto page = diagram.sheet("IFACE_IN_SPEED").in(R160, 71);
  setpointControls(page);
  overspeedTest(page);
  dynamics(page);
  remoteSetpoints(page);
  generatorUnit(page);
  loadRejection(page);
}

}  // namespace kest::application
