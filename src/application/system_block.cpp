// Where the application meets the executive: the block that the master tick fills, and the values that it takes.
#include "generator/diagram.h"

namespace kest::application {

void systemBlock(Diagram& diagram) {
  auto master = diagram.sheet("_MASTER");
  Block info = master.block("_SYS_INFO");

  for (const char* flag :
       {"SYS_FLT", "SYS_ALM", "S_PWD", "C_PWD", "EE_BUSY", "RG_SLIP", "A_STEP_EN", "TUNELOG_ON", "ALM_RST"}) {
    diagram.publish(fmt("_SYS_INFO_{}", flag), info.external<bool>(flag));
  }
  master.pin("_SYS_INFO.FAULT", master["_SYS_INFO.SYS_FLT"]);

  // Percent of the processor, over the last two seconds.
  std::vector<AnyInput> groupLoads;
  for (const RateGroup group : kRateGroups)
    groupLoads.push_back(info.external<int32_t>(fmt("RG{}_LOAD", periodMs(group))));
  diagram.publishAll("groupLoads", groupLoads);
  diagram.publish("_SYS_INFO_M_TOT_LOAD", info.external<int32_t>("M_TOT_LOAD"));
  diagram.publish("_SYS_INFO_IDLE_TIME", info.external<int32_t>("IDLE_TIME"));
  // Tools list these too. With one processor and no group faster than 10 ms, they stay 0.
  for (const char* figure : {"RG1_LOAD", "RG5_LOAD", "SYS_LOAD", "SYS_LOAD_PEAK", "M_TOT_LOAD_C2", "IDLE_TIME_C2"}) {
    info.external<int32_t>(figure);
  }

  diagram.publish("stopAndLockPermissive", Bool("CALMODE.CALPERM.B_NAME"));
  diagram.publish("saveRequest", Bool("MASTER.EE_UPDATE.B_NAME"));
  // The save command of tools and the console, which a stop looks at itself: it can come after the last pass.
  diagram.publish("saveCommand", Bool("MASTER.SAVETUNES.IN_1"));
  diagram.publish("outputLockRequest", Bool("MASTER.IOLOCK_CMD.B_NAME"));
  diagram.publish("applicationTimeOfDay", Time("KESTK9T_IO.RTC.TOD"));
}

}  // namespace kest::application
