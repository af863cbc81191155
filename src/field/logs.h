// The loggers, joined to the application's values.
#pragma once

#include "field/condition_log.h"
#include "persistence/fast_log.h"
#include "persistence/trend_log.h"

namespace kest::field {

struct Logs {
  Logs(platform::Platform& platform, ValueMemory& values, const ApplicationTables& tables,
       executive::SystemState& state);

  persistence::DatalogContext shared;
  persistence::FastLog fast;
  persistence::TrendLog trend;
  ConditionLog conditions;
};

}  // namespace kest::field
