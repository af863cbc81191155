// The device compound of each valve positioner: which valve it serves, the demand and the shutdown that follow from
// that, and the stroking of the valve by hand in calibration mode.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The commands of COMMANDS, and the positions of FORCE_SETPT, by number.
enum Command { kRaise = 1, kLower, kOpenFully, kCloseFully, kGoTo };
enum Position { kClosed = 1, kOpen, kEntered };

// The function in force. It changes only while the outputs are locked.
Int adoptFunction(const Sheet& device, const Int& configured) {
  auto configuring = device.B_NAME("CNFG_ENBL", "MASTER.IO_LOCK_OR_PWR.B_NAME");
  auto byWizard = device.B_NAME("WIZ_ENA", tunable(false).tool("WIZ_ENA_IN"));
  auto wizardChoice = device.I_NAME("WIZ_FUNCT", tunable(1, 1, 3).tool("WIZ_FUNCT_C"));
  auto offered = device.I_SW("ACT_SW", byWizard, {.on = wizardChoice, .off = device.I_NAME("FUNCT", configured)});
  auto sample = device.B_NAME("SAMPLE_PULSE", "CALMODE.CFG_SAMPL_OK.B_NAME");
  device.pin("QT_ACT_FUNCT", configured);
  return device.when(configuring)
      .SAMP_ITUNE("ACT_FUNCTION", tunable(1, 1, 4), {.sample = sample, .value = offered, .entryEnabled = True});
}

// Which way the stroking moves. Each movement is stored until it arrives, or another command or a release stops it.
struct Movements {
  Bool lowering;
  Bool raising;
  Bool goingTo;
  Bool goToPulse;
};

Movements commandMovements(const Sheet& device, const Bool& forcing) {
  auto commands = device.MOM_CMD(
      "COMMANDS", {.seconds = 60,
                   .settings = {tunable(false).tool("QT_FORCE_RAISE"), tunable(false).tool("QT_LOWER_IN"),
                                tunable(false).tool("QT_GOTO_MAX"), tunable(false).tool("QT_GOTO_MIN"),
                                tunable(false).tool("QT_GOTO_CMD")}});
  const auto arrivedAt = [&](Position k) {
    return device.ZMINUS1_B(fmt("P_LIM_{}_DLY", int{k}), device[fmt("FORCE_SETPT.P_LIM_{}", int{k})]);
  };
  const auto movement = [&](const char* name, const Bool& command, const Bools& stops) {
    return device.B_ACTION(name, {.on = {command}, .unless = stops, .qualifier = tunable(kStored, 1, 8)});
  };

  // The end of forcing takes the forced position back to 0, ready for the next time.
  auto notForcing = device.NOT("FRC_NOT", forcing);
  auto ended = device.ONE_SHOT("RST_FRC", notForcing, {.length = tunable(0.5f, 0.01, 10)});
  auto lower = device.OR("LWR_CMD", {ended, commands[kCloseFully], commands[kLower]});
  auto raise = device.OR("RSE_CMD", {commands[kOpenFully], commands[kRaise]});
  auto goTo = device.ONE_SHOT("GOTO_OS", commands[kGoTo], {.length = tunable(0.32f, 0, 5)});

  auto lowerReleased =
      device.ONE_SHOT("NO_MOM_LWR_RST", device.NOT("NO_MOM_LWR", commands[kLower]), {.length = tunable(0.1f, 0, 5)});
  auto raiseReleased =
      device.ONE_SHOT("NO_MOM_RST", device.NOT("NO__MOM_RSE", commands[kRaise]), {.length = tunable(0.1f, 0, 5)});
  auto wasGoingTo = device.ZMINUS1_B("GOTO_CMD_DLY", device["GOTO_CMD.B_ACTION"]);

  return {
      .lowering = movement("FRC_LWR", lower, {lowerReleased, arrivedAt(kClosed), wasGoingTo, raise}),
      .raising = movement("FRC_RSE", raise, {raiseReleased, arrivedAt(kOpen), wasGoingTo, notForcing, lower}),
      .goingTo = movement("GOTO_CMD", goTo, {arrivedAt(kEntered), notForcing, raise, lower}),
      .goToPulse = goTo,
  };
}

Real forcedPosition(const Sheet& device, const Bool& forcing) {
  const Movements move = commandMovements(device, forcing);

  // Every start of forcing clears the entered position, and a go-to keeps the one that it began with.
  auto entered =
      device.SAMP_TUNE("ENTR_SETPT", tunable(0.0f, 0, 100).tool("QT_FORCE_GOTO"),
                       {.sample = forcing, .value = 0, .low = 0, .high = 100, .entryEnabled = tunable(true)});
  auto target = device.A_SW("ENTR_SETPT_A_SW", move.goToPulse, {.on = entered, .off = ownOutput});

  // Without forcing, the way back to 0 takes no time.
  auto strokingDown = device.AND("LWR_RT_ENBL", {move.lowering, forcing});
  auto stroking = device.OR("FRC_RATE_OR", {move.raising, strokingDown, move.goingTo});
  auto rate = device.A_NAME("FORCE_RATE", "CNFG_ACT.ACT_FORCE_RATE.SAMP_TUNE");
  return device.RAMP("FORCE_SETPT", {.positions = {{move.lowering, 0}, {move.raising, 100}, {move.goingTo, target}},
                                     .rates = {{stroking, rate}},
                                     .rate = 1000000.0f});
}

// The inputs of both multiplexers stand in the order of the functions: not used, HP, HP2, LP.
void selectDemand(const Sheet& device, const Int& function) {
  auto live = device.A_MUX_N("ACT1_MUX", function,
                             {0, device.A_NAME("HP_DMD", "IFACE_OUT_VLV.HP_DMD.A_NAME"),
                              device.A_NAME("HP2_DMD", "IFACE_OUT_VLV.HP2_DMD.A_NAME"), device.A_NAME("LP_DMD", 0)});
  auto shutdown = device.B_MUX_N("SD_SW", function,
                                 {True, device.B_NAME("HP_SD", "DRVR_SCALE.SDDRV_ACT1.B_NAME"),
                                  device.B_NAME("HP2_SD", "DRVR_REDUN.N_SD_DRVB.AND"), device.B_NAME("LP_SD", True)});

  auto inhibited = device.B_NAME("FORCE_FINH", "CALMODE.NOTCALMODE.B_NAME");
  auto forcing = device.B_NAME("FORCE_EN", "HP_DRIVER.STRK_LTCH.LATCH_R");
  auto demand = device.AO_FORCE(
      "ACT_FORCE", live,
      {.when = forcing && !inhibited, .value = forcedPosition(device, forcing), .rate = tunable(1000.0f, 0.25, 10000)});

  device.pin("DEMAND_OUT", device.A_NAME("DEMAND", demand));
  device.pin("SD_OUT", device.B_NAME("SD", shutdown));
}

void describeDevice(const Sheet& device, int number, const Int& function) {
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
    auto device = diagram.compound(fmt("CNFG_CAN1.RZV_DEVICE_{}", n), 52 + n).in(R10, 11 + n);
    auto function = adoptFunction(device, fmt("CNFG_CAN1.RZV{}_FUNCT_INT.I_NAME", n));
    selectDemand(device, function);
    describeDevice(device.in(R10, 23), n, function);
  }
}

}  // namespace kest::application
