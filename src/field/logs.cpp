/*
 * Connects the fast, trend and condition logs to the value memory when a Logs object is built.
 * Small functions look up a log's entries by their generated handles and bundle them under the
 * log's own field names. The constructor hands these bundles to the fast and trend logs, while the
 * condition log gets the whole value memory.
 */
#include "field/logs.h"

#include "generated/handles.h"

namespace kest::field {
namespace {

using namespace generated;

persistence::FastLog::Block fastLogBlock(ValueMemory& values) {
  // Designated initialisers must follow the order in which the members are declared, so a new
  // field needs the same place here as in the type.
  return {.B_ENABLE = values[DATALOG_FAST_DLOG_B_ENABLE],
          .LOG_RATE = values[DATALOG_FAST_DLOG_LOG_RATE],
          .COLLECTING = values[DATALOG_FAST_DLOG_COLLECTING],
          .BUF_FULL = values[DATALOG_FAST_DLOG_BUF_FULL],
          .MAX_SEC = values[DATALOG_FAST_DLOG_MAX_SEC],
          .PRINTING = values[DATALOG_FAST_DLOG_PRINTING],
          .P_ERROR = values[DATALOG_FAST_DLOG_P_ERROR],
          .print = values[fastLogPrint],
          .stopPrint = values[fastLogStopPrint],
          .fileNumber = values[fastLogFileNumber]};
}

// Takes the value memory as const, unlike trendLogOutputs(), which keeps the entries the log reads
// apart from those it reports through.
persistence::TrendLog::Inputs trendLogInputs(const ValueMemory& values) {
  return {.B_ENABLE = values[DATALOG_SLOW_TREND_DLOG_B_ENABLE],
          .REQ_SEC = values[DATALOG_SLOW_TREND_DLOG_REQ_SEC],
          .minimumIntervalMs = values[trendLogIntervalMs],
          .continuous = values[trendLogContinuous],
          .timeOfDay = values[trendLogTimeOfDay],
          .start = values[trendLogStart],
          .stop = values[trendLogStop],
          .print = values[trendLogPrint],
          .stopPrint = values[trendLogStopPrint],
          .fileNumber = values[trendLogFileNumber]};
}

persistence::TrendLog::Outputs trendLogOutputs(ValueMemory& values) {
  return {.CONTINUING = values[DATALOG_SLOW_TREND_DLOG_CONTINUING],
          .COLLECTING = values[DATALOG_SLOW_TREND_DLOG_COLLECTING],
          .BUF_FULL = values[DATALOG_SLOW_TREND_DLOG_BUF_FULL],
          .PRINTING = values[DATALOG_SLOW_TREND_DLOG_PRINTING],
          .P_ERROR = values[DATALOG_SLOW_TREND_DLOG_P_ERROR],
          .CFG_ERROR = values[DATALOG_SLOW_TREND_DLOG_CFG_ERROR],
          .CFG_ID = values[DATALOG_SLOW_TREND_DLOG_CFG_ID],
          .ACTUAL_MEM = values[DATALOG_SLOW_TREND_DLOG_ACTUAL_MEM],
          .MAX_SEC = values[DATALOG_SLOW_TREND_DLOG_MAX_SEC],
          .ANALOG_CNT = values[DATALOG_SLOW_TREND_DLOG_ANALOG_CNT],
          .INT_CNT = values[DATALOG_SLOW_TREND_DLOG_INT_CNT],
          .BOOL_CNT = values[DATALOG_SLOW_TREND_DLOG_BOOL_CNT]};
}

}  // namespace

// The fast and trend logs are built from `shared`, so it has to be declared before them in the
// class: members are built in the order of declaration, whatever the order of this list.
Logs::Logs(platform::Platform& platform, ValueMemory& values, const ApplicationTables& tables,
           executive::SystemState& state)
    : shared{platform, tables.identity},
      fast(shared, fastLogColumns, fastLogBlock(values)),
      trend(shared, tables, values, trendLogInputs(values), trendLogOutputs(values)),
      conditions(platform, values, tables.identity, state) {}

}  // namespace kest::field
