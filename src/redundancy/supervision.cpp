#include "redundancy/supervision.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "redundancy/switches.h"

namespace kest::redundancy {
namespace {

// In checks of 10 ms.
constexpr uint32_t kMissesToLoseLink = 16;
constexpr uint32_t kMissesToLoseLinkAtStart = 200;
constexpr int kChecksToTrustLink = 5;
constexpr int kChecksToTrustHealth = 32;
constexpr int kToleratedConflictChecks = 4;
constexpr uint32_t kChecksAsNewSyscon = 5;

// In checks of 5 ms.
constexpr int kToleratedUnhealthyChecks = 12;

// Empty when the switches are right.
std::string_view switchAlarm(uint32_t own, uint32_t partner) {
  if ((own ^ partner) & kNetworkSwitch) return "DIP switch network settings for DR comm ports don't match!";
  if (chassisOf(own) == Chassis::Invalid || chassisOf(partner) == Chassis::Invalid) {
    return "Check DIP switch settings, they are incorrect!";
  }
  if (chassisOf(own) != chassisOf(partner)) return {};
  return chassisOf(own) == Chassis::Primary ? "DIP switches set both units as Primary!"
                                            : "DIP switches set both units as Secondary!";
}

}  // namespace

bool Supervision::Conflict::persists() {
  if (checks <= kToleratedConflictChecks) ++checks;
  return checks > kToleratedConflictChecks;
}

bool Supervision::Conflict::isNew() { return !std::exchange(reported, true); }

HardwareView Supervision::ownView() {
  return {roles_.health(), context_.platform.library.QZGetDipSw(), roles_.control(), context_.IamSysconCnt};
}

bool Supervision::RealTimeDRChecks() {
  HardwareView partner;
  {
    const platform::InterruptLock lock(context_.os);
    partner = std::exchange(partnerView_, {});
    context_.OtherIsSysconCnt = partner.sysconCount;
  }
  if (partner.isEmpty()) {
    missHeartbeat();
    return false;
  }

  CommMisses = 0;
  EthDebounce = std::min(EthDebounce + 1, kChecksToTrustLink);
  if (EthDebounce < kChecksToTrustLink || context_.system.IoLockAsserted) return false;
  context_.flags.DRCommsWorking = true;

  const bool healthGood = checkHealth(partner.health);
  checkSwitches(partner.switches);
  const bool allWell = checkRoles(showsSyscon(partner.control)) && healthGood && !context_.flags.DipSwitchAlarm;
  if (allWell) DRDiagStartGood = true;
  return allWell;
}

void Supervision::missHeartbeat() {
  EthDebounce = 0;
  if (roles_.TestSysCon()) countOwnRole();
  if (!context_.flags.DRCommsWorking) return;

  SupervisionCounters& counters = context_.debug.supervision;
  ++CommMisses;
  ++counters.HVDB_CommMisses1;
  counters.HVDB_CommMissesMax = std::max(counters.HVDB_CommMissesMax, CommMisses);
  if (CommMisses >= (DRDiagStartGood ? kMissesToLoseLink : kMissesToLoseLinkAtStart)) loseLink();
}

void Supervision::loseLink() {
  context_.dropBackup();
  context_.flags.DRCommsWorking = false;
  context_.CurrentAppsMatch = true;
  CommMisses = kMissesToLoseLink;
  context_.report(" ** DR units are not communicating! **");
  const bool syscon = roles_.TestSysCon();
  context_.debug.supervision.HVDB_RedundantFlt3.note(context_.flags.DRCommsWorking, CommMisses, context_.IamSysconCnt,
                                                     context_.OtherIsSysconCnt, syscon);
  if (syscon && context_.IamSysconCnt >= context_.OtherIsSysconCnt) return;
  context_.report("Shutting down Backup CPU, check DR port 4 comms cable!");
  roles_.ShutdownBackupCPU(ShutdownReason::LinkLost);
}

bool Supervision::checkHealth(uint32_t partnerHealth) {
  const uint32_t own = roles_.health() & reg::kBothHealthy;
  const uint32_t partner = partnerHealth & reg::kBothHealthy;
  if (own == partner) {
    healthMismatch_ = {};
    roles_.checksSinceCCFault = std::min(roles_.checksSinceCCFault + 1, kChecksToTrustHealth);
    if (roles_.checksSinceCCFault < kChecksToTrustHealth) return false;
    context_.flags.CCFault = false;
    return true;
  }

  if (!healthMismatch_.persists()) return false;
  roles_.SetCCFault();
  if (!context_.WasILastSyscon()) {
    context_.debug.supervision.HVDB_RedundantFlt2.note(own, partner, healthMismatch_.checks, context_.IamSysconCnt,
                                                       context_.OtherIsSysconCnt);
    yieldToPartner("Health status mismatch", ShutdownReason::HealthMismatch);
  } else if (healthMismatch_.isNew()) {
    context_.report("Health status mismatch, check DR crisscross connections!");
  }
  return false;
}

void Supervision::checkSwitches(uint32_t partnerSwitches) {
  const uint32_t own = context_.platform.library.QZGetDipSw();
  const uint32_t partner = partnerSwitches & (kPositionSwitches | kNetworkSwitch);
  if (own == judgedOwnSwitches_ && partner == judgedPartnerSwitches_) return;
  judgedOwnSwitches_ = own;
  judgedPartnerSwitches_ = partner;

  const std::string_view alarm = switchAlarm(own, partner);
  const bool wasAlarmed = std::exchange(context_.flags.DipSwitchAlarm, !alarm.empty());
  if (!alarm.empty()) {
    context_.report(alarm);
  } else if (wasAlarmed) {
    context_.report("DIP switch settings are OK");
  }
}

// True when exactly one CPU is SysCon.
bool Supervision::checkRoles(bool partnerIsSyscon) {
  const bool syscon = roles_.TestSysCon();
  if (syscon) {
    countOwnRole();
  } else {
    context_.IamSysconCnt = 0;
  }
  // Just after a failover the partner's count is still that of its time in the role.
  if (!partnerIsSyscon || (syscon && context_.IamSysconCnt <= kChecksAsNewSyscon)) context_.OtherIsSysconCnt = 0;

  if (syscon != partnerIsSyscon) {
    bothSyscon_ = neitherSyscon_ = {};
    return true;
  }
  if (syscon) {
    if (bothSyscon_.persists()) settleDoubleSyscon();
  } else if (neitherSyscon_.persists() && neitherSyscon_.isNew()) {
    context_.report("Neither unit thinks it is the Syscon!");
  }
  return false;
}

void Supervision::settleDoubleSyscon() {
  context_.flags.CCFault = true;
  if (!context_.WasILastSyscon()) {
    context_.debug.supervision.HVDB_RedundantFlt1.note(context_.system.VmeMasterController, roles_.control(), true,
                                                       true, context_.IamSysconCnt, context_.OtherIsSysconCnt);
    yieldToPartner("Both units think they are the Syscon!", ShutdownReason::BothSyscon);
  } else if (bothSyscon_.isNew()) {
    context_.dropBackup();
    context_.CurrentAppsMatch = true;
    context_.report("Backup CPU failed, check DR crisscross connections!");
  }
}

void Supervision::yieldToPartner(std::string_view conflict, ShutdownReason reason) {
  if (context_.system.ApplicationRunning) {
    context_.report(conflict);
    context_.report("Shutting down the CPU, check DR crisscross connections!");
  }
  roles_.ShutdownBackupCPU(reason);
}

void Supervision::countOwnRole() {
  if (context_.IamSysconCnt < std::numeric_limits<uint32_t>::max()) ++context_.IamSysconCnt;
}

void Supervision::RunTimeDRChecks() {
  const SystemState& system = context_.system;
  context_.flags.WDTimeout = (roles_.health() & reg::kWatchdogTimeout) != 0;

  if (system.VmeMasterController) {
    unhealthyChecks_ = roles_.isHealthy() ? 0 : std::min(unhealthyChecks_, kToleratedUnhealthyChecks) + 1;
    if (unhealthyChecks_ > kToleratedUnhealthyChecks) context_.dropBackup();
  } else if (context_.backupInStep() && !system.IoLockAsserted && roles_.TestSysCon()) {
    roles_.ShutdownBackupCPU(ShutdownReason::SysconButRunsAsBackup);
  }
}

void Supervision::HandleFailover() {
  SystemState& system = context_.system;
  if (system.IoLockAsserted || !system.ApplicationRunning) return;
  const bool syscon = roles_.TestSysCon();
  if (syscon == system.VmeMasterController) return;

  system.VmeMasterController = syscon;
  ResetDRdiags(syscon);
  if (syscon) {
    context_.data.FirstRed.fill(true);
    context_.data.FirstRtRed.fill(true);
    context_.announce("CPU: SysCon -  Status: HW failover Req");
  } else {
    context_.data.MasterCpuReady = true;
    context_.announce(
        platform::HVIO_sprintf("CPU: Backup -  Status: HW failover Req -Reason=0x%04x", roles_.failoverReason()));
  }
}

void Supervision::ResetDRdiags(bool syscon) {
  partnerView_ = {};
  context_.IamSysconCnt = syscon ? 1 : 0;
  context_.OtherIsSysconCnt = syscon ? 0 : 1;
}

void Supervision::ResetDRCommsCheck() {
  CommMisses = 0;
  EthDebounce = 0;
  DRDiagStartGood = false;
  context_.flags.DRCommsWorking = true;
}

}  // namespace kest::redundancy
