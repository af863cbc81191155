// Shows who is connected through the service protocol, and derives from it what the local display may do.
#include "generator/diagram.h"
#include "values/tables.h"

namespace kest::application {
namespace {

constexpr int kSessionCount = 8;
constexpr int kLoopbackAddress = 0x7F000001;
constexpr int kHoldsChangeToken = 3;

struct Sessions {
  Outputs<int32_t> address;
  Outputs<int32_t> token;
  Outputs<int32_t> level;
};

// The protocol's own block: the identifiers that tools set, its sessions, and the item through which a tool takes the
// change token.
Sessions serviceBlock(Diagram& diagram, const Sheet& mode, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Block corvalin = mode.block("CORVALIN");
  corvalin.computes("CONTROL_ID", Text("_APP_VARS.ControlID"));
  corvalin.computes("CONFIG_ID", Text("_APP_VARS.ConfigID"));
  diagram.describe(corvalin.take("LOCK_WRITE", Bool(tunable(false))), {.isChangeToken = true});

  const Sessions sessions{corvalin.outs<int32_t>("IP_ADDR", kSessionCount),
                          corvalin.outs<int32_t>("IP_STS", kSessionCount),
                          corvalin.outs<int32_t>("IP_LEV", kSessionCount)};
  corvalin.outs<int32_t>("IP_ERR", kSessionCount);
  corvalin.calls("field->toolSessions.show", "field/field.h");
  for (int n = 1; n <= kSessionCount; ++n) diagram.describe(sessions.address[n], {.isAddress = true});
  return sessions;
}

// The display runs on the controller itself, so its session comes from the loopback address.
Bools findLocalDisplay(const Sheet& mode, const Sessions& sessions, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Bools isLocal;
  for (int n = 1; n <= kSessionCount; ++n) {
    auto address = mode.I_NAME(fmt("QK_SOCKET_{}", n), sessions.address[n]);
    isLocal.push_back(mode.I_COMPARE(fmt("LOCATE_DISPLY_{}", n), address, kLoopbackAddress).EQ);
  }
  return isLocal;
}

// Of several local sessions the one in the last slot counts. With none the result is 0.
Int ofLocalDisplay(const Sheet& mode, Name name, const Bools& isLocal, const Outputs<int32_t>& field,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Choice<int32_t>> rows;
  for (int n = 1; n <= kSessionCount; ++n) rows.push_back({isLocal[n - 1], field[n]});
  return mode.I_MUX_HSS(name, rows);
}

// The speed simulation needs a login at the display, except on a desk with no hardware.
void permitSimulation(const Sheet& mode, const Int& localLevel, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Comparison level = mode.I_COMPARE("LOCAL_LVL", localLevel, tunable(3, 1, 15));
  mode.B_NAME("SIM_PERM", mode.OR("LVL_CHK_OK", {level.GT, level.EQ, "MASTER.NO_HARDWARE.EQ"}));
}

void showAccessModes(const Sheet& mode, const Int& localLevel, const Int& localToken, Where call = Where::caller()) {
  const CalledFrom scope(call);
  mode.I_NAME("LOCAL_DISP_SOCKET", localToken["INT_SEL"]);
  mode.B_NAME("LOCAL_DISP_WRITE", mode.I_COMPARE("LOCAL_WRITE", localToken, kHoldsChangeToken).EQ);

  const Comparison level = mode.I_COMPARE("LOCAL_SERV_USER", localLevel, int{kServiceUserLevel});
  mode.B_NAME("SERV_USER", mode.OR("SU_OR_GREATER", {level.EQ, level.GT}));

  // Plain operation: past the power-up pulse, and in none of the service, calibration and configure modes.
  mode.B_NAME("OPERATE", mode.AND("OP_ONLY", {"RESET.PWR_UP_N.NOT", "IFACE_MODE.NO_OTHER.NOR"}));
}

// The lamp tests, as buttons in a tool.
void offerLampTests(Diagram& diagram) {
  diagram.momentaryFunction({.name = "QT_IFACE..ALARM_LED.IN_1..Test_Alarm_LED",
                             .group = "QT_IFACE.ALARM_LED",
                             .item = "ALARMS.LED_TEST.IN_1"});
  diagram.momentaryFunction({.name = "QT_IFACE..TRIP_LED.IN_1..Test_Trip_LED",
                             .group = "QT_IFACE.TRIP_LED",
                             .item = "SHUTDOWNS.LED_TEST.IN_1"});
}

}  // namespace

void toolAccess(Diagram& diagram) {
  auto early = diagram.sheet("IFACE_MODE").in(R80, 1);
  const Sessions sessions = serviceBlock(diagram, early);
  const Bools isLocal = findLocalDisplay(early, sessions);
  auto localLevel = ofLocalDisplay(early, "LOCAL_LEVEL", isLocal, sessions.level);
  permitSimulation(early, localLevel);

  auto late = early.in(R80, 18);
  showAccessModes(late, localLevel, ofLocalDisplay(late, "LOCAL_STATUS", isLocal, sessions.token));
  offerLampTests(diagram);
}

}  // namespace kest::application
