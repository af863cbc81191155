// What the display sets and needs on its pages for the start, the acceleration limiter and the valve.
#include "application/patterns/display_inputs.h"

namespace kest::application {
namespace {

// The page of the manual valve demand, with its entered target and its time-out.
void manualDemandPage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto enable = page.sheet("HP_MAN_ENBL");
  auto ramp = page.sheet("HP_MAN_RAMP");

  ramp.NOT("NOT_USED", page.B_NAME("USE_MAN_DMD", tunable(false)));
  ramp.MULTIPLY("SOFT_DIS_RATE", {page.A_NAME("MAN_RATE", tunable(0.25f, 0.1, 1)), 0.5f});
  page.B_NAME("DISABLE", tunable(false));
  page.A_NAME("MAX_GOV", "CNFG_SETPT.MAX_GOV.A_NAME");
  page.A_NAME("MIN_GOV", "CNFG_SETPT.MIN_GOV.A_NAME");
  page.B_NAME("USE_GENSET", "CNFG_CHECK.USE_GEN.B_NAME");

  // Manual demand that nobody moves switches itself off.
  auto unattended = enable.DELAY("DLY_NOMOV", enable["NO_MV.NOT"], {.on = page["NOMOV_DLY.A_NAME"]});
  enable.ONE_SHOT("SH_OFF", unattended, {.length = 1});

  // The entry starts at the present demand, and becomes the target only with the go-to command.
  auto entry = ramp.SAMP_TUNE("ENTR_SETPT", tunable(0.0f, 0, 100),
                              {.sample = enable["ENABLED.LATCH_R"],
                               .value = ramp["MAN_DMD_Z.ZMINUS1"],
                               .low = 0,
                               .high = 100,
                               .entryEnabled = tunable(true)});
  ramp.A_SW("ENTR_SETPT_A_SW", ramp["GOTO_OS.ONE_SHOT"], {.on = entry, .off = ownOutput});
}

void startCommands(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  displaySwitches(page, {"START_KEY", "AUTO_EN", "AUTO_DIS", "IR_EN", "IR_DIS", "CNTRL_ST", "CSD_ABORT",
                         "TEMP1_FLT_OVRD", "TEMP2_FLT_OVRD", "USE_MPU_OVRD_TIME"});
  page.A_NAME("MPU_OVRD_TIME", tunable(600.0f, 0, 600));
  page.A_NAME("SELFPWRPCT", tunable(0.0f, 0, 100));
}

// Whether the idle command takes a running unit back down, and whether it wins over the remote controls.
void idleOptions(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto rampsToIdle = page.B_NAME("USE_RAMP_TO_IDLE", tunable(true));
  auto idleWins = page.B_NAME("IDLE_PRIORITY", tunable(false));
  page.sheet("IDLE_RTD").B_NAME("USE_IDLE", rampsToIdle);
  page.sheet("IDLE_RTD").B_NAME("IDL_PRIOR", idleWins);

  auto idleRated = page.sheet("IDLE_RATE");
  idleRated.B_NAME("NO_RBACK", idleRated.NOT("NOT_RBACK", rampsToIdle));
  idleRated.NOT("NO_PRIOR", idleWins);
}

void startSettings(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto show = [&](const std::string& name, Where at = Where::caller()) {
    const CalledFrom showScope(at);
    page.A_NAME(name, "CNFG_START." + name + ".A_NAME");
  };
  for (const char* state : {"COLD", "WARM", "HOT"}) {
    for (const char* stage :
         {"IDLE1_DLY", "IDLE2_DLY", "IDLE3_DLY", "IR_RATE", "RATE_IDLE2", "RATE_IDLE3", "RATE_RATED"}) {
      show(fmt("{}_{}", stage, state));
    }
  }
  for (int idle = 1; idle <= 3; ++idle) {
    for (const char* level : {"TEMP1_SP", "TEMP2_SP", "TEMP_DIFF"}) show(fmt("IDLE{}_{}", idle, level));
  }
  for (const char* level : {"TT1_HOT_SP", "TT1_WARM_SP", "TT2_HOT_SP", "TT2_WARM_SP", "TT_DIFF_HOT", "TT_DIFF_WRM"}) {
    show(level);
  }
  for (const char* option : {"NO_START_SEQ", "USE_ST_DIFF", "USE_TT_DIFF", "USE_WARM"}) {
    page.B_NAME(option, fmt("CNFG_START.{}.B_NAME", option));
  }
}

void accelerationPage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("ACCEL_USED", tunable(false));
  page.A_NAME("P_GAIN", tunable(1.0f, 0, 100));
  page.A_NAME("I_GAIN", tunable(0.5f, 0.001, 50));
  page.A_NAME("SDR", tunable(100.0f, 0.01, 100));
  page.A_NAME("ONLINE_SP", tunable(200.0f, 0, 35000));
  page.A_NAME("ISOCH_SP", tunable(200.0f, 0, 35000));

  // The limiter works during the first ramp of a start: to idle 1 with a sequence, to rated without one.
  auto noSequence = page.B_NAME("NO_START_SEQ", "CNFG_START.NO_START_SEQ.B_NAME");
  auto sequenced = page.NOT("IR_AUTO_SEQ", noSequence);
  auto fast = page.in(R80, 1);
  auto toIdle =
      fast.AND("START_TO_L1_OVRD", {sequenced, fast.B_NAME("START_TO_L1", "SPDC.A01_STEP.SFC_STEP"), tunable(true)});
  auto toRated =
      fast.AND("START_TO_RTD_OVRD", {noSequence, fast.B_NAME("START_TO_RTD", "SPDC.A07_STEP.SFC_STEP"), tunable(true)});
  fast.sheet("ACCEL_CTRL").NOR("NOR", {toIdle, toRated});
}

void valvePage(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  displaySwitches(page, {"SLFPWR_MPUOVR", "TUNED_OK"});
  raiseLowerButtons(page);

  auto sequence = page.in(R80, 18);
  sequence.B_NAME("SD_SEQ_SD", "SPDC.Z00_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_RST", "SPDC.A00_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_TO_IDL1", "SPDC.A01_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_AT_IDL1", "SPDC.A02_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_CMPL", "SPDC.A08_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_OVSPD", "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME");
  sequence.B_NAME("STRT_SEQ_OVSPD_RST", "SPDC.A10_STEP.SFC_STEP");
  sequence.B_NAME("STRT_SEQ_RUN_BK", "SPDC.A11_STEP.SFC_STEP");
}

}  // namespace

void displayStartInputs(Diagram& diagram) {
  manualDemandPage(diagram.sheet("IFACE_IN_HP_MAN").in(R160, 67));

  auto start = diagram.sheet("IFACE_IN_START").in(R160, 67);
  startCommands(start);
  idleOptions(start);
  startSettings(start);

  accelerationPage(diagram.sheet("IFACE_IN_ACCEL").in(R160, 68));
  valvePage(diagram.sheet("IFACE_IN_VLV").in(R160, 71));

  // A trip is an alarm too, where that is wanted.
  diagram.sheet("ALM_LOGIC").in(R80, 1).AND("TRIP_ALM", {"ALARMS.S1.B_NAME", "SHUTDOWNS.ANY_SD.B_NAME"});
}

}  // namespace kest::application
