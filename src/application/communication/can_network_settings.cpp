// The resets of CANopen networks 1 and 3, network 3's search for its baud rate, and the settings of network 2.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kConfigureLevel = 3;
constexpr int kBaudSearchCategory = 55;

// Builds each tag from the sensor's name, so RTD with k = 1 gives ENBL_RTD01 and RTD_01. A renamed
// sensor renames thirteen tags at once.
void temperatureNodes(const Sheet& can2, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const char* sensor : {"RTD", "TC"}) {
    for (int k = 1; k <= 6; ++k) {
      can2.B_NAME(fmt("ENBL_{}{02}", sensor, k), tunable(true));
      can2.A_NAME(fmt("{}_{02}", sensor, k), tunable(100.0f));
    }
    can2.I_NAME(fmt("{}_NODE_ADDR", sensor), tunable(1, 1, 99));
  }
  can2.B_NAME("USE_RTC", tunable(false));
  can2.B_NAME("USE_TC", tunable(false));
}

// The search gives up when it has gone round all the baud codes a number of times.
void limitBaudSearch(const Sheet& search, const Bool& begun, const Bool& next, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool wentRound = search["BAUD_CYCLER.CMP_OUT"];
  // The counter's own output of the previous pass resets it, so it is ready for another search
  // once it has reached the limit, by default three rounds.
  auto rounds = search.COUNTER(
      "ERROR", wentRound,
      {.reset = previous(search["ERROR.CMP_OUT"]), .compare = search.A_NAME("CYCLE_TOTAL", tunable(3.0f, 1, 1000))});
  // The count's output does not last, so the latch holds the time-out until another search begins.
  auto timedOut = search.LATCH_R("TIME_OUT_ERROR", {.set = rounds["CMP_OUT"], .reset = begun});
  search.pin("TIME_OUT", timedOut);

  // These three delays close the loops of the search. searchBaudRate reads them by name for its
  // end, its trigger and its wrap, and so sees the values of the pass before.
  search.ZMINUS1_B("TIME_OUT_ERROR_Z", timedOut);
  search.ZMINUS1_B("TRIGGER_Z", search.OR("NEXT_BAUD_AND_OR", {begun, next}));
  search.ZMINUS1_B("CYCLER_CMP_Z", wentRound);
}

// Tries the baud codes 0 to 3 in turn, resetting the network for each, until it is healthy. Gives the reset pulse.
Bool searchBaudRate(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool configuring = "MASTER.IO_LOCK_OR_PWR.B_NAME";
  auto can3 = diagram.sheet("CNFG_CAN3").in(R160, 52);
  auto search = diagram.compound("CNFG_CAN3.FIND_BAUD", kBaudSearchCategory).in(R160, 52);

  // Leaving the configuration mode ends a search already under way, since this goes into the reset
  // of the latch as well as barring the reset pulse.
  auto forbidden = can3.OR("DISABLE", {can3.NOT("NOT_CNFG_MODE", configuring),
                                       tunable(false).tool("QT_DISABLE_FIND").writeLevel(kConfigureLevel)});
  auto begun = search.ONE_SHOT(
      "ENALBE_IN_OS", tunable(false).tool("CNFG_CAN3.QT_FIND_BAUD").writeLevel(kConfigureLevel), {.length = 1.0f});
  auto found = search.ONE_SHOT("NTW_HEALTHY_OS", search.B_NAME("NTW_HEALTHY", can3["NTW_HLTHY.NOT"]), {.length = 1.0f});
  auto ended = search.OR(
      "DISABLE_OR", {search.OR("INH_OR", {forbidden, tunable(false)}), search["TIME_OUT_ERROR_Z.ZMINUS1_B"], found});
  auto searching = search.LATCH_R("ENBLD", {.set = begun, .reset = ended});
  // Each trigger gives a code three seconds by default, counted by the off delay. When that runs
  // out, NEXT_BAUD pulses, and if the search is still on, the counter advances and triggers the
  // next wait.
  auto trying = search.DELAY("NEXT_BAUD_DLY", search["TRIGGER_Z.ZMINUS1_B"], {.off = tunable(3.0f, 0, 60)});

  auto later = search.in(R160, 53);
  auto tried = later.ONE_SHOT("NEXT_BAUD", later.NOT("NOT", trying), {.length = 1.0f});
  auto next = later.AND("NEXT_BAUD_AND", {searching, tried});
  auto wrap = later.OR("RST_CYC", {begun, search["CYCLER_CMP_Z.ZMINUS1_B"]});
  // With the limit at 4 the counter gives 0, 1, 2 and 3. On reaching 4 its output wraps it to 0
  // one pass later, and the same output counts as one round in limitBaudSearch.
  auto code = later.A_TO_INT("A_TO_INT",
                             {later.COUNTER("BAUD_CYCLER", next, {.reset = wrap, .compare = tunable(4.0f, 0, 10)})});
  limitBaudSearch(search.in(R160, 111), begun, next);

  // The delay lets the counter wrap before its code is taken.
  auto settled = later.DELAY("TRIG_DLY", later.OR("RST", {next, begun}), {.on = 0.5f});
  auto reset = later.B_ACTION(
      "RST_PLS", {.on = {settled}, .unless = {tunable(false), ended}, .qualifier = kTimeLimited, .time = 1.0f});
  later.pin("CAN_NTW_RST", reset);

  // The reset that tries a code also writes it over the tool's setting, so the code of the last
  // try stays as the setting when the search ends.
  can3.in(R160, 53)
      .when(configuring)
      .SAMP_ITUNE("PWR_MGMT_BAUD", tunable(3, 0, 3).tool("QT_CAN3_BAUD").writeLevel(kConfigureLevel),
                  {.sample = reset, .value = code, .low = 0, .high = 10});
  return reset;
}

// The operator's reset restarts only what has failed. Both positioners are reset in the second half of a network reset.
void resetNetwork1(const Sheet& can1, const Bool& reset, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With no fault on the network the operator's reset goes no further along this path, and a
  // healthy network keeps running.
  auto wanted = can1.OR("RST_OR", {can1.AND("RST_CAN1", {reset, can1["CAN1_FLT.AND"]}), tunable(false)});
  auto pulse = can1.ONE_SHOT("CAN1_RST_OS", wanted, {.length = 2.0f, .reset = tunable(false)});
  // The pulse lasts two seconds and the delay takes the first of them, so this is true from one
  // second to two.
  auto secondHalf = can1.DELAY("DELAY", pulse, {.on = 1.0f});

  for (int n = 1; n <= 2; ++n) {
    auto failed = can1.OR(fmt("NODE{}_FLT", n), {can1[fmt("RZV{}_COMMFLT.AND", n)], can1[fmt("RZV{}.RZV_SD_INT", n)]});
    // A failed node follows the operator's reset directly, without waiting for the second half of
    // a network reset.
    can1.OR(fmt("RZV{}_RST", n), {can1.AND(n == 1 ? "NODE_ONLY" : "NODE2_ONLY", {reset, failed}), secondHalf});
  }
  can1.NOT("LINK_OK", can1["P_STAT.LNK_ERR"]);
}

void resetNetwork3(const Sheet& can3, const Bool& reset, const Bool& nextBaudRate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A new baud code asks for a reset whether or not the network has a fault, because the code has
  // to be tried either way.
  auto wanted = can3.OR("RST_OR", {can3.AND("RST_CAN3", {reset, can3["CAN3_FLT.AND"]}), tunable(false), nextBaudRate});
  can3.OR("CAN3_RST", {reset, can3.ONE_SHOT("CAN3_RST_OS", wanted, {.length = 1.0f}), tunable(false)});
}

}  // namespace

void canNetworkSettings(Diagram& diagram) {
  temperatureNodes(diagram.sheet("CNFG_CAN2").in(R160, 52));
  diagram.sheet("CNFG_CAN3").in(R160, 52).B_NAME("PRVX_WRT_ENBL", "CNFG_CAN3.CNFG_B_PRVX.LIST_2");

  auto reset = diagram.sheet("RESET").in(R80, 14).B_NAME("RESET", "RESET.RST.ONE_SHOT");
  resetNetwork1(diagram.sheet("CNFG_CAN1").in(R80, 14), reset);
  // The search is built first, and its reset pulse then joins the operator's reset for network 3.
  resetNetwork3(diagram.sheet("CNFG_CAN3").in(R80, 14), reset, searchBaudRate(diagram));
}

}  // namespace kest::application
