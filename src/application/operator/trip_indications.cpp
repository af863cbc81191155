// Why the turbine last tripped and why it will not start, and the operator's commands to the trip list.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Modbus masters know the trips by codes of their own.
Reals modbusTripCodes() {
  constexpr int kLastNumber = 55, kOffsetOfTheRest = 7;
  Reals codes = {1,  2,  3,  4,  5,  6,  7,  15, 16, 10,  // trips 1 to 10
                 31, 32, 13, 14, 8,  9,  17, 18, 20, 21,  // 11 to 20
                 22, 23, 24, 25, 33, 34, 35, 36, 37, 38,  // 21 to 30
                 39, 40, 41, 30};
  for (int trip = static_cast<int>(codes.size()) + 1; trip <= kLastNumber; ++trip)
    codes.push_back(trip + kOffsetOfTheRest);
  return codes;
}

// Taken as a trip begins, and kept after its reset.
void lastTrip(const Sheet& shutdowns, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto cause = shutdowns.A_HOLD("LAST_TRIP", shutdowns["ANY_SD.B_NAME"], {shutdowns["SD_FRSTOUT.A_NAME"]});
  shutdowns.sheet("CONT_MESS")
      .A_MUX_N("MOD_LAST_TRIP", shutdowns.A_TO_INT("LAST_TRIP_INT", {cause}), modbusTripCodes());
}

// Numbered afresh in every pass, and empty once the turbine has been started.
void startInhibits(const Sheet& start, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kPermissiveOpen = 3, kLinkError = 4, kInCriticalBand = 6, kCauses = 6;
  const Outputs<bool> inhibit(start["STRT_IH.SEL_"], kCauses);
  Bools causes;
  for (int k = 1; k <= kCauses; ++k) causes.push_back(inhibit[k]);
  start.LATCH1("ALM_DSPL", causes, {.reset = True, .inhibit = start["OR_STARTED.OR"]});

  const Outputs<bool> shown(start["ALM_DSPL.SEL_"], kCauses);
  auto service = start.sheet("SERVICE");
  service.OR("PERN_DSP1", {shown[kPermissiveOpen], shown[kLinkError]});
  service.B_TO_STR("SW_M_NSTR",
                   {{inhibit[kPermissiveOpen], R"("  Start Perm Not Closed")"},
                    {inhibit[kLinkError], R"("Redundant Com Link Err")"},
                    {inhibit[kInCriticalBand], R"("Speed in Critical      ")"}},
                   R"("  Start Perms Not Met  ")");
}

}  // namespace

void tripIndications(Diagram& diagram) {
  auto shutdowns = diagram.sheet("SHUTDOWNS").in(R160, 89);
  lastTrip(shutdowns.in(R160, 59));
  startInhibits(shutdowns.sheet("START"));

  shutdowns.B_NAME("TUNABLE_TRIP", tunable(false));
  shutdowns.B_NAME("UNUSED", tunable(false));
  shutdowns.OR("ACKNOWLEDG", {"MOD_BW.BW_CMD.SEL_42", tunable(false)});
  shutdowns.B_NAME("RST_CLRTRP", "CNFG_OPERATE.RST_CLRS_TRIP.B_NAME");

  auto simulator = shutdowns.sheet("SIM");
  simulator.B_NAME("GEN_UNIT", "CNFG_CHECK.USE_GEN.B_NAME");
  simulator.B_NAME("SIM_START", "START.RUN_CMD.LATCH_R");
}

}  // namespace kest::application
