// Decides when configuration values may change, and paces their adoption. It runs first in the 160 ms frame, before any
// of its readers.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The commands of MASTER.COMMANDS, by number.
enum Command {
  kSave = 1,
  kEnterConfiguration,
  kExitConfiguration,
  kEnterCalibration,
  kExitCalibration,
  kRestartDisplay
};

// Settings may change while the outputs are locked, in the first 2 s after a start, and on a desk with no hardware.
Bool enableConfiguration(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto master = diagram.sheet("MASTER").in(R160, 1);

  auto lockedLately = master.DELAY("DLY_OFFDSP", "_MASTER._SYS_INFO.C_PWD", {.off = 2.0f});
  auto locked = master.B_NAME("IO_LOCK", lockedLately);
  auto poweringUp = master.ONE_SHOT("PWR_UP_RST_ONE_SHOT", True, {.length = 2.0f});

  // A controller that runs on its board always reports some load.
  auto noHardware = master.I_COMPARE("NO_HARDWARE", "_MASTER._SYS_INFO.M_TOT_LOAD", 0).EQ;
  auto simulating = master.AND("ENBL_CNFG", {noHardware, tunable(false)});

  return master.B_NAME("IO_LOCK_OR_PWR", master.OR("IO_LOCK_PWR_UP", {locked, poweringUp, simulating}));
}

// Calibration is entered only at a standstill, and ends as soon as the rotor turns.
Bool latchCalibration(const Sheet& cal, const Outputs<bool>& commands, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto lowSpeed = cal.A_MIN("MIN_SPEED", {"CNFG_SPEED.SPD1_LOW_SP.A_NAME", "CNFG_SPEED.SPD2_LOW_SP.A_NAME"});
  auto slow = cal.A_COMPARE("LO_CHECK", lowSpeed, {.atLeast = "MPU.TURB_SPD.A_NAME", .hysteresis = -5.0f});
  auto stopped = cal.OR("LO_CHECK_TEST_OVRD", {slow, tunable(false)});
  auto permitted = cal.AND("CAL_PERM", {stopped, "CALMODE.UNIT_OFF.OR"});

  auto requested = cal.OR("CAL_ENABLE", {tunable(false), cal.B_NAME("ENTER_CAL_PLS", commands[kEnterCalibration])});
  auto enter = cal.AND("ENABL", {requested, permitted});
  auto leave =
      cal.OR("EXIT_CAL", {cal.B_NAME("EXIT_CAL_PLS", commands[kExitCalibration]), cal.NOT("LO_CHECK_NOT", stopped)});

  return cal.B_NAME("CALMODE", cal.LATCH_R("ENABLE", {.set = enter, .reset = leave}));
}

}  // namespace

void configurationMaster(Diagram& diagram) {
  auto configuring = enableConfiguration(diagram);

  auto cal = diagram.sheet("CALMODE").in(R160, 2);
  cal.sheet("CNFG_WIZ").B_NAME("WIZARD", tunable(false));
  auto commands =
      cal.sheet("MASTER").MOM_CMD("COMMANDS", {.seconds = 1, .count = kRestartDisplay, .tool = "QT_COMMANDS_IN_{}"});
  auto calibrating = latchCalibration(cal, commands);

  // The channels sample on a rising edge, so their sample inputs alternate for as long as a mode lasts.
  auto everyOtherFrame = cal.NOT("PULSER", ownOutput);
  cal.B_NAME("CFG_SAMPL_OK", cal.AND("CNFG_SH_TRIG", {everyOtherFrame, configuring}));

  auto later = cal.in(R160, 3);
  auto calibrationPulse = later.AND("CAL_SH_TRIG", {calibrating, everyOtherFrame});
  later.B_NAME("CAL_SAMPL_OK", later.OR("CAL_SAMPLOK", {calibrationPulse, tunable(false)}));
}

}  // namespace kest::application
