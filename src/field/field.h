// What native blocks reach beyond the value memory: the drivers, the networks and the logs.
#pragma once

#include "blocks/pid_blocks.h"
#include "executive/system_state.h"
#include "field/tool_sessions.h"
#include "persistence/event_log.h"
#include "platform/platform.h"
#include "values/tables.h"

namespace kest::field {

// Making one starts no task and touches no hardware: the module does that, in the order of its start.
class Field {
 public:
  Field(platform::Platform& services, ValueMemory& memory, const ApplicationTables& application,
        executive::SystemState& system);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  platform::Platform& platform;
  ValueMemory& values;
  const ApplicationTables& tables;
  executive::SystemState& state;

  blocks::TuningPids tuningPids;
  ToolSessions toolSessions;

  // TODO(drivers): the I/O drivers.

  // TODO(canopen): the two CANopen nodes.

  persistence::EventLog eventLog{platform};
  // TODO(persistence): the value log and the data loggers.
};

}  // namespace kest::field
