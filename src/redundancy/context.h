// What the classes of the pair layer share.
#pragma once

#include "platform/platform.h"
#include "redundancy/controller.h"
#include "redundancy/debug_counters.h"
#include "redundancy/pair_data.h"
#include "redundancy/streams.h"

namespace kest::redundancy {

// The bits of OLC_SyncAlarm.
enum SyncAlarm : uint32_t {
  kFootprintMismatch = 0x01,
  kOsMismatch = 0x02,
  kOnlineChangeNotPermitted = 0x08,
  kBaselineProblem = 0x10,
  kRevisionsIncompatible = 0x40,
  kRealOutOfRange = 0x400,
  kIntegerOutOfRange = 0x800,
  kTimerOutOfRange = 0x1000,
};

struct DiagnosticFlags {
  bool DR_DiagnosticFault = false;      // the start-up test of the failover hardware failed
  bool WaitingForIntervention = false;  // in standby
  bool DRCommsWorking = true;
  bool CC_DO8_ReadbackFault = false;  // set by the application
  bool WDTimeout = false;
  bool CCFault = false;  // the crisscross wiring of the health signals is suspect
  bool DipSwitchAlarm = false;

  // As the application is given them: true is always the fault.
  std::array<bool, 7> GetDiagnosticStatus() const {
    return {DR_DiagnosticFault, WaitingForIntervention, !DRCommsWorking, CC_DO8_ReadbackFault, WDTimeout, CCFault,
            DipSwitchAlarm};
  }
};

struct Context : Controller {
  Streams& streams;
  platform::Os& os = platform.os;

  PairData data{};
  DebugCounters debug{};
  DiagnosticFlags flags{};

  bool RedundantCpusExpected = false;
  bool backupIsJoining = false;  // TempBackupCpuStatus: accepted, and to be counted in step once its heartbeat runs
  bool CurrentAppsMatch = true;
  uint32_t OLC_SyncAlarm = 0;
  // For how many checks in a row this CPU, and the partner, has been SysCon. The longer one wins a conflict.
  uint32_t IamSysconCnt = 0;
  uint32_t OtherIsSysconCnt = 0;

  bool isPrimary() const { return platform.devices.CpuSlot == platform::kFirstCpuSlot; }
  bool backupInStep() const { return system.BackupCpuStatus == SystemState::kBackupHealthy; }
  void dropBackup() { system.BackupCpuStatus = SystemState::kNoBackup; }
  bool WasILastSyscon() const { return OtherIsSysconCnt < IamSysconCnt; }

  void report(std::string_view text) { platform.events.SendAppState(platform::AppStateCode::Status, text); }
  void announce(std::string_view text) { platform.events.SendAppEvent(platform::AppEventCode::Information, text); }

  // Writes a line to the platform's online-change log, and with `announced` to the events too.
  void HVLogOLCEvent(std::string_view line, bool announced) {
    if (const auto& log = os.HVOS_FindSymbol(&platform::Symbols::HVLogOLCMsg)) log(line);
    if (announced) announce(line);
  }

  // Looks up to `polls` times, with a sleep after each look.
  template <class Condition>
  bool poll(int polls, uint32_t intervalMs, Condition holds) {
    for (int k = 0; k < polls; ++k) {
      if (holds()) return true;
      os.HVOS_SleepMillisec(intervalMs);
    }
    return false;
  }
};

}  // namespace kest::redundancy
