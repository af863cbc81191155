// Entering and leaving configuration mode, saving the settings, and the controller's own options and identity.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Only a unit that is shut down may be configured. Leaving saves the settings, before the outputs are released.
void lockAndSave(const Sheet& master, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool permitted = "CALMODE.CALPERM.B_NAME";
  auto lockedElsewhere = master.ONE_SHOT("IO_LOCL_OS", master["IO_LOCK.B_NAME"], {.length = tunable(0.5f, 0.1, 5)});
  auto asked = master.OR("LOCK_CMD", {tunable(false), master.B_NAME("ENTER_CONFIG", master["COMMANDS.OUT_2"])});
  auto enter = master.AND("LOCK_PERM", {master.OR("LOCK_CMD_OR", {lockedElsewhere, asked}), permitted});
  auto leave = master.AND("EXIT_CONFIG_AND", {permitted, master.B_NAME("EXIT_CONFIG", master["COMMANDS.OUT_3"])});
  auto configuring = master.LATCH("LOCK_IO", {.set = enter, .reset = leave});
  master.B_NAME("IOLOCK_CMD",
                master.DELAY("FULL_CNFG", configuring, {.on = tunable(2.0f, 1, 20), .off = tunable(7.0f, 1, 20)}));

  auto left = master.ONE_SHOT("OS_ON_EXIT", master.NOT("CNFG_EXIT", configuring), {.length = 1});
  master.B_NAME("EE_UPDATE", master.OR("SAVETUNES", {tunable(false), master["IH_SAVE_PB.B_ACTION"], left}));
}

void calibrationPermissives(const Sheet& cal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  cal.in(R80, 13).OR("UNIT_OFF", {tunable(false), "SHUTDOWNS.ANY_SD.B_NAME"});
  cal.B_NAME("ADJUST_OK", cal.OR("ADJUSTOK", {cal["CALMODE.B_NAME"], tunable(false)}));
  cal.B_NAME("NOTCALMODE", cal.NOT("NOT_CAL", cal["ENABLE.LATCH_R"]));

  auto permitted = cal.B_NAME("CALPERM", cal["CAL_PERM.AND"]);
  cal.OR("FORCE_INHI", {cal.NOT("NOCALPERM", permitted), tunable(false)});
  cal.OR("STOP_APPL", {permitted, cal.ONE_SHOT("USER_STOP", tunable(false), {.length = 60})});
}

void displayOptions(const Sheet& master, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kSecondsInAYear = 31'536'000;
  auto id = master.sheet("SYS_ID");
  auto seconds =
      master.A_TO_INT("DLY_IN_SEC", {id.MULTIPLY("CONVRT", {3600, id.A_NAME("SS_HOURS", tunable(4.0f, 0.1, 24))})});
  auto screenSaver =
      master.I_SW("APP_OVRD", master.B_NAME("DISABL_SS", tunable(false)), {.on = kSecondsInAYear, .off = seconds});
  id.in(R160, 92).I_NAME("SS_SECONDS", screenSaver);

  // The display opens on the overview only when the configuration is sound.
  auto sound = master.NOT("BOOT_OVERV_ENA:IN_1!", "CONF_LATCH.ANY.LATCH_AE");
  master.B_NAME("BOOT_TO_OVERV", master.AND("BOOT_OVERV_ENA", {sound, master.B_NAME("BOOT_OVERV", tunable(false))}));
  master.B_NAME("LOGOUT_TO_OPERATOR", tunable(true).tool("QT_LOGOUT_TO_OPER"));
  master.sheet("MAIN").A_NAME("E_D_PLS", tunable(0.3f, 0, 2));
}

void productIdentity(Diagram& diagram, const Sheet& master, Where call = Where::caller()) {
  const CalledFrom scope(call);
  master.B_NAME("FORGE104", True);
  master.S_NAME("BDX_PN", text("KEST700-0001"));
  master.S_NAME("BDX_REV", tunable("Forge1.04"));
  master.S_NAME("QT_PN", text("KEST700-0002"));
  master.A_NAME("PART_NUMBER", 7000001);
  master.A_NAME("REV", 0);

  // The display checks the operator's password itself, and so must be able to read it.
  constexpr int kPasswordLevel = 2;
  auto password =
      master.S_NAME("OPERATOR_PASSWORD",
                    tunable("").tool("QT_OPER_PW").secret().readLevel(kPasswordLevel).writeLevel(kPasswordLevel));
  diagram.describe(password, {.readLevel = kPasswordLevel, .secret = true});
}

// A save is shown long enough to be seen, and the processor's idle time as a mean of 10 s.
void executiveStatus(const Sheet& master, Where call = Where::caller()) {
  const CalledFrom scope(call);
  master.B_NAME("EE_BUSY",
                master.ONE_SHOT("EE_BUSY_OS", "_MASTER._SYS_INFO.EE_BUSY", {.length = tunable(2.0f, 1, 10)}));
  auto idle = master.I_TO_AN("I_TO_AN", {"_MASTER._SYS_INFO.IDLE_TIME"});
  master.A_NAME("IDLE_TIME_AVG",
                master.RUNNING_AVG("IDLE_10S_AVG", idle, {.window = 250, .everyNthPass = tunable(1, 1, 100000)}));
}

}  // namespace

void configurationMode(Diagram& diagram) {
  auto master = diagram.sheet("MASTER").in(R160, 78);
  lockAndSave(master);
  calibrationPermissives(diagram.sheet("CALMODE").in(R160, 26));
  displayOptions(master);
  productIdentity(diagram, master);
  executiveStatus(master.in(R40, 14));
}

}  // namespace kest::application
