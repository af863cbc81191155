// When the speed may be simulated, and the demonstration that starts, loads, trips and resets a simulated unit.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The buttons of SPEED_SIM.INTERNAL_SIM, by number.
enum Button { kSimulationOn = 1, kSimulationOff, kDemonstrationOn, kDemonstrationOff };

// Only a tripped unit at a standstill may be simulated. Closing contact 1, or any real speed, ends it.
Bool simulation(const Sheet& sim, const Outputs<bool>& buttons, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto accepted =
      sim.AND("ENA_SW_SIM", {"SHUTDOWNS.ANY_SD.B_NAME", "IFACE_MODE.SIM_PERM.B_NAME", buttons[kSimulationOn]});
  auto turning =
      sim.A_COMPARE("SPD_GT_1", sim.A_MAX("REAL_SPD", {"MPU.TSS_01.A_SW", "MPU.SPEED_SW.A_SW"}), {.atLeast = 1});
  auto on = sim.B_ACTION("ENA_SIM",
                         {.on = {accepted},
                          .unless = {buttons[kSimulationOff], tunable(false), "CNFG_BI.BI_01_KEST.BI_KEST", turning},
                          .qualifier = kStored});

  // The real actuators rest meanwhile, and raise no faults.
  auto late = sim.in(R80, 26);
  late.NOT("ACTFLTS_DIS", late.B_NAME("SIM_MODE_ACTS", late.AND("DIS_ACT_MA", {on, tunable(true)})));
  return sim.B_NAME("ENA__SIM", on);
}

void demonstration(const Sheet& demo, const Outputs<bool>& buttons, const Bool& simulating,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto on = demo.B_NAME("DEMO_MODE", demo.B_ACTION("ENA_DEMO", {.on = {buttons[kDemonstrationOn], tunable(false)},
                                                                .unless = {buttons[kDemonstrationOff], tunable(false),
                                                                           demo.NOT("NOT_IN_SIM", simulating)},
                                                                .qualifier = kStored}));
  auto ready = demo.AND("READY", {on, "SPDC.A00_STEP.SFC_STEP", demo["DELAY.DELAY"], simulating});
  auto start = demo.ONE_SHOT("DEMO_START", ready, {.length = 1});
  auto atMaximum = demo.AND("ENA_TRIP", {"SPDC.SPEED_REF.P_LIM_9", on, simulating});

  auto next = demo.in(R80, 2);
  auto trip =
      next.ONE_SHOT("DEMO_TRIP", next.DELAY("AT_MAXGOV", atMaximum, {.on = tunable(10.0f, 0, 600)}), {.length = 1});
  auto reset = next.ONE_SHOT("DEMO_RESET", demo["DELAY4.DELAY"], {.length = 1});
  auto raise = next.AND("DEMO_RAZ", {simulating, on, Not(demo["DELAY3.DELAY"])});
  next.B_LIST("B_CMDS", {start, trip, reset, raise, on});
}

}  // namespace

void simulationPermissives(Diagram& diagram) {
  auto sim = diagram.sheet("SPEED_SIM").in(R80, 1);
  auto buttons = sim.MOM_CMD("INTERNAL_SIM", {.seconds = 1, .count = kDemonstrationOff});
  demonstration(sim.sheet("UNIT_DEMO1"), buttons, simulation(sim, buttons));
}

}  // namespace kest::application
