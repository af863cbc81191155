// Which of the plant's three Modbus ports are used, which may write, and which have failed.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kServiceLevel = 2;
constexpr int kFirstLinkAlarm = 46;  // in the alarm list

Tunable<bool> setting(const std::string& tool) { return tunable(false).tool(tool).writeLevel(kServiceLevel); }

struct PortSettings {
  Bool wanted;
  std::string writeSetting;
};

// Gives whether the port is lost as a path for commands. Its settings are taken in the task of `first`.
Bool permitWrites(const Sheet& first, int n, const PortSettings& settings, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto comms = first.sheet("CNFG_COMMS");
  auto mod = first.sheet("MOD");
  auto remote = first.sheet("RMT_LOCAL");

  auto enabled = comms.AND(fmt("MOD_LINK{}_USED", n), {settings.wanted, "C_COMM.C1.B_NAME"});
  auto used = mod.B_NAME(fmt("PORT{}_USED", n), enabled);
  auto unused = mod.NOT(fmt("NO_PORT{}", n), used);
  auto writesWanted = comms.B_NAME(fmt("PORT{}_WRT_ENBL", n), setting(settings.writeSetting));
  auto healthy = mod.NOT(fmt("LNK{}_ERR_NOT", n), mod[fmt("LNK{}_ERR_Z.ZMINUS1_B", n)]);
  auto alsoInLocal = remote.B_NAME(fmt("MOD{}_ENB", n), setting(fmt("QT_MOD{}_ENB", n)));
  auto selected = remote.B_SW(fmt("SEL_MOD{}", n), alsoInLocal, {.on = True, .off = remote["RMT_SEL_Z.ZMINUS1_B"]});

  // A port that is no command path keeps its writes where a trip must get through in local mode.
  auto commandPath = remote.in(R160, 11).AND(fmt("MOD{}_EN_USED", n), {used, selected});
  auto listenedTo = mod.in(R160, 11).OR(fmt("USE_MOD{}_OR_TRIP", n), {commandPath, "SIO1.LOCAL_TRIP.B_NAME"});
  auto mayWrite = mod.in(R160, 11).AND(fmt("PORT{}_ENBL_WRT", n), {listenedTo, writesWanted, healthy});

  auto alarms = first.sheet("ALARMS").in(R160, 11);
  return alarms.OR(fmt("LINK{}_ALM_USED", n), {unused, fmt("ALARMS.ANY.SEL_{}", kFirstLinkAlarm + n - 1),
                                               alarms.NOT(fmt("PORT{}_NO_WRITE", n), mayWrite)});
}

// The setpoint logic drops what was entered over Modbus when the last port is lost, and samples anew on the pulse.
void commandPaths(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto comm = diagram.sheet("C_COMM").in(R160, 10);
  auto comms = diagram.sheet("CNFG_COMMS").in(R160, 11);
  comm.B_NAME("C1", setting("QT_COMM.C1"));
  comms.sheet("SIO1").B_NAME("LOCAL_TRIP", comms.sheet("S_PORT_1").B_NAME("S7", setting("QT_PORT_1.S7")));

  const Bools lost{
      permitWrites(comm, 1, {comm.B_NAME("C2", setting("QT_COMM.C2")), "QT_WRT_ENBL_1"}),
      permitWrites(comms, 2, {comms.B_NAME("LINK2_USED", setting("QT_USE_LINK2")), "QT_PORT2_WRT_ENBL"}),
      permitWrites(comms, 3, {comms.B_NAME("LINK3_USED", setting("QT_USE_LINK3")), "QT_PORT3_WRT_ENBL"}),
  };
  auto alarms = comms.sheet("ALARMS");
  alarms.ONE_SHOT("LK1_NT_PLS", alarms.NOT("NOT_LNK1_F", alarms.AND("ANY_MOD1_ALM", lost)), {.length = 1.0f});
}

// The names of one port's link status blocks. The first and the last lie on MOD_LNK_STAT, the rest on `sheet`.
struct LinkBlocks {
  const char* error;
  const char* sheet;
  const char* noError;
  const char* wasGood;
  const char* alarm;
  const char* lastAlarm;
  const char* toAlarmList;
};

constexpr LinkBlocks kLinks[] = {
    {"LNK_ERR", "MOD_LNK_STAT", "N_LNK_ERR", "MOD_OK_LAT", "MOD1_ALM", "FLD_Z", "SIO_LNK1_ALM"},
    {"LNK2_ERR", "MODBUS1", "N_LNK2_ERR", "LNK2_OK_LAT", "LNK2_ALM", "LNK2_Z", "LNK2_ALM"},
    {"LNK3_ERR", "MODBUS1", "N_LNK3_ERR", "LNK3_OK_LAT", "LNK3_ALM", "LNK3_Z", "LNK3_ALM"},
};

// A port that is used and silent raises its alarm, even if no master has ever polled it.
Bool linkAlarm(const Sheet& status, int n, const LinkBlocks& names, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto failed = status.AND(names.error, {fmt("MOD.PORT{}_USED.B_NAME", n), fmt("MOD.MOD1.LNK_ERR_{}", n)});
  status.sheet("MOD").ZMINUS1_B(fmt("LNK{}_ERR_Z", n), failed);

  auto link = status.sheet(names.sheet);
  auto alarm = link.AND(names.alarm, {failed});
  link.LATCH(names.wasGood, {.set = link.NOT(names.noError, failed), .reset = link.ZMINUS1_B(names.lastAlarm, alarm)});
  status.B_NAME(names.toAlarmList, alarm);
  return alarm;
}

void linkAlarms(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto status = diagram.sheet("MOD_LNK_STAT").in(R160, 81);
  Bools alarms;
  for (int n = 1; n <= 3; ++n) alarms.push_back(linkAlarm(status, n, kLinks[n - 1]));
  auto later = status.in(R160, 82);
  later.B_NAME("ALL_LNK_FAIL", later.AND("MOD1_ALL_LNK_FLD", alarms));
  status.sheet("MOD").B_NAME("USE_MOD", "MOD.MOD1_PERM.AND");
}

}  // namespace

void modbusPermissions(Diagram& diagram) {
  commandPaths(diagram);
  linkAlarms(diagram);
}

}  // namespace kest::application
