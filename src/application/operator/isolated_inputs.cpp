// The settings and buttons of the isolated process controller.
#include "application/patterns/display_inputs.h"
#include "application/patterns/isolated_loop.h"

namespace kest::application {
namespace {

// Puts the switches, limits, rates, gains and buttons of one controller on the sheet
// IFACE_IN_ISOL, each under a name that other sheets can read. isolatedInputs opens the sheet and
// hands it to the helpers, which share nothing else. The switches come from entries of the list
// CONFIG_B, most numbers are tunables, and the process value and remote setpoint are taken from
// AI_MUX.
void options(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("FORC_TOMAN", page["CONFIG_B.LIST_2"]);
  page.B_NAME("FORC_TOMAX", page["CONFIG_B.LIST_3"]);
  page.B_NAME("FORC_TOMIN", page["CONFIG_B.LIST_4"]);
  page.NOT("NO_MANUAL", page.B_NAME("USE_MANUL", page["CONFIG_B.LIST_5"]));
  page.B_NAME("PID_REV", page["CONFIG_B.LIST_7"]);
}

// In the units of the process value, and those per second.
void setpointSettings(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // These three pass through a list that MASTER.IO_LOCK_OR_PWR enables, whereas the rates below
  // are named directly and do not wait for that signal. The list's outputs count from 1, so the
  // order of its entries must match the three names that follow.
  auto adopted = page.A_LIST(
      "CONFIG_A",
      {tunable(100.0f).tool("QT_SP_INIT"), tunable(0.0f).tool("QT_SP_MIN"), tunable(100.0f).tool("QT_SP_MAX")},
      {.enable = "MASTER.IO_LOCK_OR_PWR.B_NAME"});
  page.A_NAME("SP_INIT", adopted[1]);
  page.A_NAME("SP_MIN", adopted[2]);
  page.A_NAME("SP_MAX", adopted[3]);

  page.A_NAME("SP_RATE", tunable(1.0f, 0.01, 1000).tool("QT_SP_RATE"));
  page.A_NAME("SP_FRATE", tunable(3.0f, 0.01, 1000).tool("QT_SP_FRATE"));
  page.A_NAME("RMT_RATE", tunable(5.0f, 0.01, 1000).tool("QT_RMT_RATE"));
  page.A_NAME("DLY_4_FAST", tunable(5.0f, 0, 100).tool("QT_DLY_4_FAST"));
}

// In per cent, and per cent per second.
void valveSettings(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.A_NAME("VLV_INIT", tunable(0.0f, 0, 100).tool("QT_VLV_INIT"));
  page.A_NAME("VLV_MIN", tunable(0.0f, 0, 100).tool("QT_VLV_MIN"));
  page.A_NAME("VLV_MAX", tunable(100.0f, 0, 100).tool("QT_VLV_MAX"));
  page.A_NAME("VP_RATE", tunable(1.0f, 0.01, 1000));
  page.A_NAME("VP_FRATE", tunable(3.0f, 0.01, 1000));
}

}  // namespace

void isolatedInputs(Diagram& diagram) {
  auto page = diagram.sheet("IFACE_IN_ISOL").in(R160, 69);
  options(page);
  setpointSettings(page);
  valveSettings(page);
  page.A_NAME("PID_PROP", tunable(0.55f, 0, 100).tool("QT_PROP"));
  page.A_NAME("PID_INT", tunable(0.75f, 0.001, 50).tool("QT_INTEGRAL"));
  page.A_NAME("PID_SDR", tunable(100.0f, 0.01, 100).tool("QT_SDR"));

  page.MOM_CMD("DISPL_TOGCMD", {.seconds = 1, .count = isolated::kTuningOff});
  raiseLowerButtons(page, isolated::kLowerSetpoint);
  gaugeTicks(page);

  page.A_NAME("PV_MN", "AI_MUX.AI_MIN.OUT_22");
  page.A_NAME("PV_MX", "AI_MUX.AI_MAX.OUT_22");
  // The two signals that move with the process are named in the faster group R20, while their
  // limits stay in R160 with the settings.
  page.in(R20, 8).A_NAME("PV", "AI_MUX.ISO_PV.A_NAME");
  page.in(R20, 8).A_NAME("RMT_SP", "AI_MUX.ISO_RMT_SP.A_NAME");
}

}  // namespace kest::application
