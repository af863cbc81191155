// The device compound of each valve positioner: which valve it serves, the demand and the shutdown that follow from
// that, and the stroking of the valve by hand in calibration mode.
#include "application/patterns/forced_setpoint.h"
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The function in force. It changes only while the outputs are locked.
Int adoptFunction(const Sheet& device, const Int& configured, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configuring = device.B_NAME("CNFG_ENBL", "MASTER.IO_LOCK_OR_PWR.B_NAME");
  auto byWizard = device.B_NAME("WIZ_ENA", tunable(false).tool("WIZ_ENA_IN"));
  // The wizard's range ends at 3, so it can offer not used, HP or HP2; function 4, LP, can only
  // come from the configuration.
  auto wizardChoice = device.I_NAME("WIZ_FUNCT", tunable(1, 1, 3).tool("WIZ_FUNCT_C"));
  auto offered = device.I_SW("ACT_SW", byWizard, {.on = wizardChoice, .off = device.I_NAME("FUNCT", configured)});
  auto sample = device.B_NAME("SAMPLE_PULSE", "CALMODE.CFG_SAMPL_OK.B_NAME");
  // Shows the configured function, which can differ from the one in force until the next sample is
  // taken.
  device.pin("QT_ACT_FUNCT", configured);
  // Takes the offered function on the sample pulse, and only while the outputs are locked;
  // otherwise the last one stays. It begins at 1, not used, which selects a demand of 0 and a
  // shutdown.
  return device.when(configuring)
      .SAMP_ITUNE("ACT_FUNCTION", tunable(1, 1, 4), {.sample = sample, .value = offered, .entryEnabled = True});
}

Real forcedPosition(const Sheet& device, const Bool& forcing, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return forcedSetpoint(device, {.forcing = forcing,
                                 .rate = "CNFG_ACT.ACT_FORCE_RATE.SAMP_TUNE",
                                 .lowEnd = 0,
                                 .highEnd = 100,
                                 .entryMax = 100,
                                 .releasePulse = tunable(0.1f, 0, 5)});
}

// The inputs of both multiplexers stand in the order of the functions: not used, HP, HP2, LP.
void selectDemand(const Sheet& device, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Functions count from 1, so function 3 takes the third input of each multiplexer, HP2_DMD here
  // and HP2_SD below. A new function needs its entry at the same place in both, and in the texts
  // of describeDevice.
  auto live = device.A_MUX_N("ACT1_MUX", function,
                             {0, device.A_NAME("HP_DMD", "IFACE_OUT_VLV.HP_DMD.A_NAME"),
                              device.A_NAME("HP2_DMD", "IFACE_OUT_VLV.HP2_DMD.A_NAME"), device.A_NAME("LP_DMD", 0)});
  auto shutdown = device.B_MUX_N("SD_SW", function,
                                 {True, device.B_NAME("HP_SD", "DRVR_SCALE.SDDRV_ACT1.B_NAME"),
                                  device.B_NAME("HP2_SD", "DRVR_REDUN.N_SD_DRVB.AND"), device.B_NAME("LP_SD", True)});

  auto inhibited = device.B_NAME("FORCE_FINH", "CALMODE.NOTCALMODE.B_NAME");
  auto forcing = device.B_NAME("FORCE_EN", "HP_DRIVER.STRK_LTCH.LATCH_R");
  // The forced value replaces the live demand only outside the inhibit, while forcedPosition
  // follows the strokes' latch alone. The shutdown is not touched by forcing; it depends on the
  // function only.
  auto demand = device.AO_FORCE(
      "ACT_FORCE", live,
      {.when = forcing && !inhibited, .value = forcedPosition(device, forcing), .rate = tunable(1000.0f, 0.25, 10000)});

  device.pin("DEMAND_OUT", device.A_NAME("DEMAND", demand));
  device.pin("SD_OUT", device.B_NAME("SD", shutdown));
}

void describeDevice(const Sheet& device, int number, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The last argument is the text for a number outside the list.
  auto text = device.I_TO_STR("ACT_FUNC_SEL_STRG", function,
                              {"Not Used", "HP Demand", "HP2 Demand (Split Valve)", "LP Demand"}, "Not Used");
  device.pin("TAG_OUT", device.S_NAME("ACT_TAG", tunable(fmt("RZV {}", number)).tool("QT_ACT_TAG")));
  device.pin("FORCE_SP_OUT", device.A_NAME("FORCE_SP", device["FORCE_SETPT.RAMP"]));
  device.pin("FUNCT_INT_OUT", device.I_NAME("FUNCT_INT", function));
  device.pin("FUNCT_STRG_OUT", device.S_NAME("FUNCT_STRG", text));
}

}  // namespace

void positionerDevice(Diagram& diagram) {
  for (const int n : {1, 2}) {
    // Positioner 1 gets compound 53 at place 12, and positioner 2 gets 54 at 13. The link in
    // CNFG_CAN1 uses the same places and reads DEMAND and SD_SW from these compounds by name, so
    // the names must match there.
    auto device = diagram.compound(fmt("CNFG_CAN1.RZV_DEVICE_{}", n), 52 + n).in(R10, 11 + n);
    auto function = adoptFunction(device, fmt("CNFG_CAN1.RZV{}_FUNCT_INT.I_NAME", n));
    selectDemand(device, function);
    describeDevice(device.in(R10, 23), n, function);
  }
}

}  // namespace kest::application
