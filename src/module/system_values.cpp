#include "module/system_values.h"

#include "generated/handles.h"

namespace kest::module {

executive::SystemInfo systemInfo() {
  using namespace generated;
  return {.SYS_FLT = _SYS_INFO_SYS_FLT,
          .SYS_ALM = _SYS_INFO_SYS_ALM,
          .S_PWD = _SYS_INFO_S_PWD,
          .C_PWD = _SYS_INFO_C_PWD,
          .EE_BUSY = _SYS_INFO_EE_BUSY,
          .RG_SLIP = _SYS_INFO_RG_SLIP,
          .A_STEP_EN = _SYS_INFO_A_STEP_EN,
          .TUNELOG_ON = _SYS_INFO_TUNELOG_ON,
          .ALM_RST = _SYS_INFO_ALM_RST,
          .loads = {.groups = groupLoads, .M_TOT_LOAD = _SYS_INFO_M_TOT_LOAD, .IDLE_TIME = _SYS_INFO_IDLE_TIME},
          .permissive = stopAndLockPermissive,
          .saveRequest = saveRequest,
          .lockRequest = outputLockRequest,
          .timeOfDay = applicationTimeOfDay};
}

SerialPortValues comm1Port() { return {.P_FLUSH = generated::comm1Flush, .settings = generated::comm1Settings}; }

}  // namespace kest::module
