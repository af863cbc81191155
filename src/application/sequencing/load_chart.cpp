// The chart that follows a generator from off-line, through synchronising and minimum load, to droop or isochronous.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Builds the five steps of the LOAD chart and the conditions for moving between them. Each
// transition pairs a condition with the step it leads to; the chart starts off-line, and a trip
// leads back there from the other four steps. Tie, load sharing and minimum load decide where a
// closed breaker takes it. synchroniserConfiguration runs before the steps are built, since its
// MECHANICAL flag goes into the off-line conditions.
constexpr const char* kOffLine = "A00_STEP";
constexpr const char* kSynchronising = "A00ASTEP";
constexpr const char* kInitialLoad = "A01_STEP";
constexpr const char* kDroop = "A02_STEP";
constexpr const char* kIsochronous = "A03_STEP";

// Gives the flag of a mechanical drive.
Bool synchroniserConfiguration(const Sheet& sync, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto late = sync.in(R160, 92);
  late.NOT("NO_SYNC", late.B_NAME("SYNC_CF", "CONF_VAL_1.SYNC_LDSHR.OR"));
  return sync.NOT("MECHANICAL", sync.in(R160, 47).B_NAME("GENSET", "CONF_VAL_1.GEN_SET.B_NAME"));
}

}  // namespace

void loadChart(Diagram& diagram) {
  auto chart = diagram.sheet("LOAD").in(R160, 77);
  // Conditions formed on this sheet are gated by GEN_SET; those formed on chart itself, such as
  // the trips, are not.
  auto generator = chart.when("CONF_VAL_1.GEN_SET.B_NAME");

  const Bool tripped = "SHUTDOWNS.ANY_SD.B_NAME";
  const Bool breakerClosed = "IFACE_IN_LOAD.GEN_BRKR.B_NAME", breakerOpen = "BRKR_LOGIC.GEN_OPEN.NOT";
  const Bool tieClosed = "IFACE_IN_SPEED.UTIL_TIE.B_NAME", tieOpen = "BRKR_LOGIC.TIE_OPEN.NOT";
  const Bool sharing = "LOAD_SHARE.LS_CTRL.AND", notSharing = "LOAD_SHARE.N_LS_CTRL.NOT";
  const Bool useMinLoad = "SPD_REF.USE_MINLD.B_NAME", noMinLoad = "SPDC_REF.N_MINLOAD.NOT";
  const Bool synchronising = "SYNC_SEL.SYNC_CTRL.AND";
  const Bools loadTaken = {"SPDC.Z_MN_LD.ZMINUS1_B", "SPDC.MV_REF.OR"};
  // False by default, so in an unless list it stops nothing until it is set.
  const auto blocked = tunable(false);

  auto mechanical = synchroniserConfiguration(chart.sheet("SYNC"));
  auto started = chart.OR("OR_SEQ", {"SPDC.A08_STEP.SFC_STEP"});
  // True whenever the speed chart is not in step A08, so at standstill as well as while running
  // up.
  auto starting = chart.NOT("NOT_OK", started);
  chart.NOT("NOT_COMPLE", started);

  // One signal of on is enough, and one of unless prevents it.
  const auto when = [&](Name name, const Bools& on, const Bools& unless = {}) {
    return generator.B_ACTION(name, {.on = on, .unless = unless});
  };
  const auto onTrip = [&](Name name) { return Transition{chart.B_ACTION(name, {.on = {tripped}}), kOffLine}; };
  const auto onOpening = [&](Name name) { return Transition{when(name, {breakerOpen}, {blocked}), kOffLine}; };

  // With the breaker closed, the unit started and no trip, an open tie gives isochronous; a closed
  // tie gives initial load if minimum load is in use, and droop if not. tieOpen stands under
  // unless because those two conditions need the tie closed.
  chart.SFC_STEP(kOffLine,
                 {{chart.B_ACTION("A00_C1", {.on = {synchronising}, .unless = {tripped, mechanical}}), kSynchronising},
                  {when("A00_C2", {breakerClosed}, {tripped, tieClosed, mechanical, starting}), kIsochronous},
                  {when("A00_C3", {breakerClosed}, {tripped, starting, mechanical, tieOpen, noMinLoad}), kInitialLoad},
                  {when("A00_C4", {synchronising}, {mechanical, starting}), kIsochronous},
                  {when("A00_C5", {breakerClosed}, {tripped, starting, mechanical, tieOpen, useMinLoad}), kDroop}},
                 kInitialStep);
  chart.SFC_STEP(kSynchronising, {onTrip("A00AC1"),
                                  {when("A00AC2", {"SYNC.DISABLED.NOT"}, {breakerClosed}), kOffLine},
                                  {when("A00AC3", {breakerClosed}, {sharing, noMinLoad}), kInitialLoad},
                                  {when("A00AC4", {breakerClosed}, {sharing, useMinLoad}), kDroop},
                                  {when("A00AC5", {breakerClosed}, {tieClosed, notSharing}), kIsochronous},
                                  {when("A00AC6", {False}), kDroop}});
  // C4 tests neither the tie nor sharing, so with the tie open and sharing on, C3 and C4 hold
  // together. C3 stands first for the isochronous case.
  chart.SFC_STEP(kInitialLoad, {onTrip("A01_C1"),
                                onOpening("A01_C2"),
                                {when("A01_C3", loadTaken, {tieClosed, notSharing}), kIsochronous},
                                {when("A01_C4", loadTaken, {blocked}), kDroop},
                                {when("A01_C5", {False}), kDroop}});
  chart.SFC_STEP(kDroop,
                 {onTrip("A02_C1"),
                  onOpening("A02_C2"),
                  {when("A02_C3", {"IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME"}, {blocked, tieClosed, "LOAD.A03_STEP.SFC_STEP"}),
                   kIsochronous}});
  // C3 here and A02_C3 each wait for the other step's flag to be false, so a transfer is not
  // answered by one straight back while both flags are up.
  chart.SFC_STEP(kIsochronous,
                 {onTrip("A03_C1"),
                  onOpening("A03_C2"),
                  {when("A03_C3", {tieClosed, "FREQ.N_FREQ_CTR.NOT"}, {"LOAD.A02_STEP.SFC_STEP"}), kDroop},
                  {False, kDroop},
                  {when("A03_C5", {False}), kOffLine}});
}

}  // namespace kest::application
