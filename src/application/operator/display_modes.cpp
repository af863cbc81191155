// The display's language and modes, and the heartbeat that shows that the application runs.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kLanguageCount = 10;
constexpr int kFactoryLevel = 11;

// The displays translate; the controller only keeps their choices.
void languages(const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Texts names = {text("English"), text("Chinese"), text("Japanese")};
  names.resize(kLanguageCount, text("Spare"));
  // Each display keeps its own choice; tools are not offered it.
  for (const char* display : {"LANGUAGE_SEL", "LANGUAGE_SEL_REMOTE"})
    mode.S_MUX_N(display, tunable(1, 1, kLanguageCount).consoleOnly(), names);
}

// Configuration wins over calibration, and either ends the service mode.
void modes(const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool locked = "MASTER.IO_LOCK.B_NAME";
  auto configuring = mode.B_NAME("CONFIGURE", locked);
  auto calibrating =
      mode.B_NAME("CALIBRATION", mode.AND("CAL_ONLY", {mode.NOT("NO_CNFG", locked), "CALMODE.CALMODE.B_NAME"}));
  auto toggled = mode.T_FLIPFLOP("T_FLIPFLOP", {mode.B_NAME("ENTER_SERVICE", tunable(false)), tunable(false)},
                                 {.reset = mode.OR("OR", {calibrating, configuring, tunable(false)})});
  mode.NOR("NO_OTHER", {mode.B_NAME("SERVICE", toggled), calibrating, configuring});
}

void displayHealth(const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto booted = mode.NOT("BOOT_CMPLT", mode["USER_STOP.ONE_SHOT"]);
  auto failed = mode.B_NAME("DISPLAY_FLT", mode.AND("ENA_ALM", {booted, mode["QT_TROUBLE.DELAY"]}));
  mode.NOT("NO_DISP_FLT", failed);
}

void heartbeat(const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto elapsed = mode.ELAP_TIME("TIMER", True, {.reset = mode.ZMINUS1_B("LOOP1", mode["HEART_CYCLE.A_COMPARE"])});
  mode.A_COMPARE("HEART_CYCLE", elapsed, {.atLeast = tunable(2.0f, 0.5, 30)});
  mode.B_NAME("BDX_HEARTBEAT", mode["BEAT.T_FLIPFLOP"]);
}

// Values and captions that the display's pages bind to.
void pageValues(const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  mode.I_NAME("BOOT_PAGE", tunable(9, 1, 9));
  mode.B_NAME("B_PT", tunable(false).tool("B_PT_SERV").readLevel(kFactoryLevel).writeLevel(kFactoryLevel));
  mode.I_NAME("I_ENUM", tunable(1, 1, 2).tool("I_ENUM_SERV").readLevel(kFactoryLevel).writeLevel(kFactoryLevel));
  mode.B_NAME("FALSE", False);
  mode.B_NAME("TRUE", True);
  mode.A_NAME("ZERO", 0);

  auto captions = mode.sheet("ZZ");
  captions.S_NAME("DLOG_EXTRA", text("Create DLOG_K9TD with ScopeMate"));
  captions.S_NAME("STOP_APP", text("Allow Stop Application w/ Turbine Run"));
}

}  // namespace

void displayModes(Diagram& diagram) {
  auto mode = diagram.sheet("IFACE_MODE").in(R160, 73);
  languages(mode);
  modes(mode);
  displayHealth(mode);
  heartbeat(mode);
  pageValues(mode);
}

}  // namespace kest::application
