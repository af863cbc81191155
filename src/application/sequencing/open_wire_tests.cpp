// When the magnetic speed probes are tested for an open wire, and what follows from the result.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The states in which a probe's test has ended are the last two.
constexpr int kTestStates = 4;

// A probe is tested on request, and as the unit is reset or started, but never while it reads a speed.
Bool testProbe(const Sheet& status, int n, const Bools& alsoNeeded, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto probe = [&](const char* field) { return fmt("KESTK9T_IO.TSS_{02}.{}", n, field); };
  auto turning = status.A_COMPARE(fmt("OPNCHK{}_DIS", n), probe("MONITOR"), {.atLeast = tunable(1.0f, 1, 50)});
  auto state =
      status.B_DEMUX_N(fmt("MPU{}_STATUS", n), {.outputs = kTestStates, .routes = {{probe("MPU_OPENW_STATUS"), True}}});
  auto button = status.MOM_CMD(fmt("OPENWIRE{}", n), {.seconds = 1});

  auto test = status.in(R80, 15);
  Bools due{test[fmt("SPD{}_MPU.B_NAME", n)], status.NOT(fmt("AUTOOWF{}_R", n), turning), test["RESET_OR_START.OR"],
            test["OWT_AT_START.B_NAME"]};
  due.insert(due.end(), alsoNeeded.begin(), alsoNeeded.end());
  auto automatic = test.ONE_SHOT(fmt("REPEAT{}", n), test.AND(fmt("OWT{}_PERM", n), due), {.length = 1});
  auto ended = test.ONE_SHOT(fmt("TST{}_OS", n),
                             test.OR(fmt("TST{}_RST", n), {state[kTestStates - 1], state[kTestStates]}), {.length = 1});
  auto requested = test.B_ACTION(fmt("OPEN_CHK{}", n), {.on = {button, automatic, tunable(false)},
                                                        .unless = {ended, test[fmt("SPD{}_PROX.B_NAME", n)], turning},
                                                        .qualifier = tunable(kStored, 1, kStoredLimited),
                                                        .time = 1});

  // The last result is cleared before the test begins.
  auto clear = test.ONE_SHOT(fmt("RST{}_OS", n), requested, {.length = 0.5f});
  test.OR(fmt("OW{}_FLT_RST", n), {clear, tunable(false), turning});
  test.OR(fmt("RST{}_OR", n), {"RESET.RESET.B_NAME", clear});
  test.DELAY(fmt("WAIT4RST{}", n), requested, {.on = 1});
  return status.B_NAME(fmt("SPD{}_OWTFLT", n), probe("MPU_OPENW_FAULT"));
}

}  // namespace

void openWireTests(Diagram& diagram) {
  auto status = diagram.sheet("CNFG_SPEED").in(R80, 14);
  auto test = status.in(R80, 15);
  test.OR("RESET_OR_START", {"SPDC.Z00_STEP.TRAN_1", "SPDC.A00_STEP.TRAN_2"});
  auto firstOpen = testProbe(status, 1, {});
  auto secondOpen = testProbe(status, 2, {status["SPD2_USED.B_NAME"]});

  // With two probes one open wire is an alarm. The unit trips when no probe is left.
  const Bool twoProbes = "CNFG_SPEED.CONFIG_B.LIST_1";
  test.B_SW("OWT1_ALM", twoProbes, {.on = firstOpen, .off = False});
  auto blind =
      test.B_SW("OWT_TRIP", twoProbes, {.on = status.AND("BOTH_FAILED", {firstOpen, secondOpen}), .off = firstOpen});
  test.ONE_SHOT("OWT_TRIP_OS", blind, {.length = 1});
}

}  // namespace kest::application
