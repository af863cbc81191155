// The values of the application that the executive reads and writes.
#pragma once

#include <array>

#include "values/types.h"

namespace kest::executive {

// Fields of the block _SYS_INFO, in percent.
struct LoadValues {
  std::array<Handle<int32_t>, kRateGroupCount> groups;
  Handle<int32_t> M_TOT_LOAD;
  Handle<int32_t> IDLE_TIME;
};

struct SystemInfo {
  // Fields of the block _SYS_INFO.
  Handle<bool> SYS_FLT;
  Handle<bool> SYS_ALM;
  Handle<bool> S_PWD;
  Handle<bool> C_PWD;
  Handle<bool> EE_BUSY;
  Handle<bool> RG_SLIP;
  Handle<bool> A_STEP_EN;
  Handle<bool> TUNELOG_ON;
  Handle<bool> ALM_RST;
  LoadValues loads;

  // What the application says.
  Handle<bool> permissive;  // for both the stop and the output lock
  Handle<bool> saveRequest;
  Handle<bool> lockRequest;
  Handle<HVTime> timeOfDay;
};

}  // namespace kest::executive
