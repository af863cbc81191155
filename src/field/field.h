// What native blocks reach beyond the value memory: the drivers, the networks and the logs.
#pragma once

#include "blocks/pid_blocks.h"
#include "executive/system_state.h"
#include "field/can_networks.h"
#include "field/chassis_status.h"
#include "field/ethernet_settings.h"
#include "field/io_channels.h"
#include "field/keypad.h"
#include "field/logs.h"
#include "field/modbus_links.h"
#include "field/probe_monitor.h"
#include "field/real_time_clock.h"
#include "field/speed_channels.h"
#include "field/tool_sessions.h"
#include "persistence/event_log.h"
#include "platform/platform.h"
#include "values/tables.h"

namespace kest::field {

// Making one starts no task and touches no hardware: the module does that, in the order of its start.
class Field {
 public:
  Field(platform::Platform& services, ValueMemory& memory, const ApplicationTables& application,
        executive::SystemState& system, persistence::EventLogMemory& eventLogMemory);
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  // In the master tick, right after the group's release.
  void _R10_iogather();
  void _R20_iogather();
  void _R80_iogather() { keypad.gatherEstop(); }

  // Puts the speed channels to use, and starts the tasks that watch the probes and the chassis.
  void startHardwareMonitors();
  // The 5 ms thread, for work that may take too long for a frame.
  void _RGStartsFreerunThread();
  void stopFreerunThread() { platform.os.HVOS_KillProcess(freerunThread_); }

  platform::Platform& platform;
  ValueMemory& values;
  const ApplicationTables& tables;
  executive::SystemState& state;

  blocks::TuningPids tuningPids;
  ToolSessions toolSessions;

  drivers::Drivers io{platform};
  IoChannels channels{io};
  SpeedChannels speeds{io.speed};
  std::array<ProbeMonitor, drivers::kProbeInputs> probes{{{0, platform.os, io, values}, {1, platform.os, io, values}}};
  Keypad keypad{io, platform.board};
  RealTimeClock clock{platform.clock};
  ChassisStatus chassis{platform, io, values};
  EthernetSettings ethernet{platform, values};
  ModbusLinks modbus;

  CanNetworks can{{{platform, platform.target.can, state.VmeMasterController}, values, state.AllRgExecutedwMMM}};

  persistence::EventLog eventLog;
  Logs logs{platform, values, tables, state};

 private:
  void freeRun();

  platform::TaskId freerunThread_ = platform::TaskId::None;
};

}  // namespace kest::field
