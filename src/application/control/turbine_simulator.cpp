// The built-in turbine: the valve demand passes two lags, a valve-to-speed curve and a transport delay, and is offered
// to the speed select as a third probe.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kTransportFrames = 5;

// The curve is scaled to the unit, so that every configuration can reach its overspeed levels.
Real steadySpeed(const Sheet& sim, const Real& valve, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real testLimit = "CNFG_SETPT.OST_LIMIT.A_NAME";
  auto opening = [](float percent) { return tunable(percent, 0, 100); };
  return sim.CURVES_2("CURVES_2", valve,
                      {{0, 0},
                       {opening(3), tunable(200.0f, 0, 5000)},
                       {opening(10), sim.MULTIPLY("MULT_PT25", {testLimit, 0.25f})},
                       {opening(20), sim.MULTIPLY("MULT_PT5", {testLimit, 0.5f})},
                       {opening(40), sim.MULTIPLY("MULT_PT6", {testLimit, 0.6f})},
                       {opening(50), sim.MULTIPLY("MULT_PT75", {testLimit, 0.75f})},
                       {opening(95), "CNFG_SETPT.OSPD_TRIP.A_NAME"},
                       {opening(100), testLimit}});
}

Real rotor(const Sheet& sim, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto demand = sim.ZMINUS1("VLV_PERCENT", "IFACE_OUT_VLV.HP_DMD.A_NAME");
  auto lagged = sim.LAG_2("LAG_2", sim.LAG_2("LAG_1", demand, tunable(1.0f, 0.1, 10)), tunable(0.5f, 0.1, 10));
  Real speed = steadySpeed(sim, lagged);
  for (int k = 1; k <= kTransportFrames; ++k) speed = sim.ZMINUS1(fmt("SPD_Z{}", k), speed);
  return speed;
}

// The unit's rating in MW, for an external simulator.
void rating(const Sheet& sim, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kKilowattsPerMegawatt = 1000;
  const Real maximumLoad = "CNFG_OPERATE.KW_MAX_LOAD.A_NAME";
  sim.DIVIDE("AI_KW_TO_MW", "_ub15.MAX.SAMP_TUNE", kKilowattsPerMegawatt);
  auto converted = sim.DIVIDE("KW_TO_MW", maximumLoad, kKilowattsPerMegawatt);
  auto megawatts = sim.A_SW("MW_SEL", "MESSAGE.SEL_MW.B_NAME", {.on = maximumLoad, .off = converted});
  sim.A_SW("LOAD_MW", "SIM.GEN_UNIT.B_NAME", {.on = megawatts, .off = tunable(10.0f, 0, 100)});
}

}  // namespace

void turbineSimulator(Diagram& diagram) {
  auto sim = diagram.sheet("SPEED_SIM").in(R10, 2);
  auto speed = rotor(sim.in(R10, 23));
  sim.A_NAME("TURB_SPD", speed);

  // Stroking the valve must not turn the simulated rotor, which would end calibration.
  auto turning = sim.A_SW("TURB_SPD_A_SW", "CALMODE.CALMODE.B_NAME", {.on = 0, .off = speed});
  sim.A_SW("ENA_SIMSPD", sim["ENA__SIM.B_NAME"], {.on = turning, .off = 0});

  rating(sim.in(R160, 91));
}

}  // namespace kest::application
