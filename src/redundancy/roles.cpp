/*
 * Reads the SysCon role and the health bits from the hardware, and moves the role by setting bits
 * in the control register. SetSyscon_Backup is the start-up path: it enables the CPU, waits for
 * health, settles each CPU in its own role and then passes the role to and fro. A failure on that
 * path leads to CheckRunAlone, which lets the CPU go on alone or leaves it in standby until
 * resumeIfPermitted finds the permissive. ShutdownBackupCPU is the final exit, as nothing here
 * clears outOfService_.
 */
#include "redundancy/roles.h"

#include <algorithm>
#include <utility>

#include "redundancy/switches.h"

namespace kest::redundancy {
namespace {

using platform::OutputLock;

constexpr uint32_t kSettleMs = 100;
constexpr uint32_t kHardwareResponseMs = 20;
constexpr int kHealthPolls = 200;
constexpr int kRolePolls = 22;
constexpr uint32_t kPrimaryRolePollMs = 100;
constexpr uint32_t kSecondaryRolePollMs = 10;

constexpr int kPingPongRounds = 3;
constexpr size_t kPingPongSteps = 6;
constexpr uint32_t kRoundPauseMs = 500;
constexpr uint32_t kSecondaryHoldMs = 300;
// The primary waits longer because the role returns only after the secondary has seen it arrive
// and held it for 300 ms. At 20 ms a poll that is about 4 s, against about 2 s for the secondary.
constexpr int kPrimaryRegainPolls = 200;
constexpr int kSecondaryGainPolls = 100;

}  // namespace

Chassis Roles::DetermineChassisNumber() {
  const uint32_t switches = context_.platform.library.QZGetLatchedDipSw();
  const Chassis chassis = chassisOf(switches);
  switch (chassis) {
    case Chassis::Primary: context_.os.print("Kest running redundant, I am Primary\n"); break;
    case Chassis::Secondary: context_.os.print("Kest running redundant, I am Secondary\n"); break;
    case Chassis::Invalid: context_.os.printf("Invalid Switch position - sw = 0x%X\n", switches); break;
  }
  return chassis;
}

// True means that the hand-over was requested, not that it has happened; hasLostRole checks that
// afterwards.
bool Roles::RequestFailover() {
  if (!TestSysCon() || !bothHealthy()) return false;
  leaveRoleToPartner();
  return true;
}

bool Roles::SetSyscon_Backup() {
  enableCpu();
  io_lock(OutputLock::kOutputsEnabled);
  context_.os.HVOS_SleepMillisec(kSettleMs);

  const bool primary = context_.isPrimary();
  // When the wait runs out, the partner's own bit still counts. A CPU that lacks just its own
  // health bit therefore goes on to the role tests instead of reporting a partner fault.
  const bool partnerHealthy =
      WaitBothHealthy() || (health() & (primary ? reg::kSecondaryHealthy : reg::kPrimaryHealthy));
  const bool hasOwnRole = takeOwnRole();
  // A secondary that could not shed the role is still SysCon in the hardware, so it has to act as
  // the master too.
  context_.system.VmeMasterController = primary || !hasOwnRole;
  if (partnerHealthy && hasOwnRole && PingPongDiagnostic()) {
    context_.report(primary ? "CPU: SysCon  -  Status: OK" : "CPU: Backup  -  Status: OK");
    return true;
  }

  context_.flags.DR_DiagnosticFault = true;
  CheckRunAlone();
  if (!partnerHealthy) {
    context_.report(primary ? "CPU: Primary  -  Status: Health Fault" : "CPU: Secondary  -  Status: Health Fault");
    return false;
  }
  // The partner is healthy here, so the fault lies in passing the role. If this CPU did reach its
  // own role, it was the ping-pong test that failed.
  SetCCFault();
  if (hasOwnRole) {
    context_.report("Failed DR diagnostics, check DR crisscross connections!");
  } else {
    context_.report(primary ? "Can't be Syscon, check DR crisscross connections!"
                            : "Always Syscon, Primary health is bad, check DR crisscross connections!");
  }
  return false;
}

bool Roles::WaitBothHealthy() {
  return context_.poll(kHealthPolls, kHardwareResponseMs, [this] { return bothHealthy(); });
}

// The primary's own role is SysCon, the secondary's is backup.
bool Roles::takeOwnRole() {
  if (context_.isPrimary()) return context_.poll(kRolePolls, kPrimaryRolePollMs, [this] { return TestSysCon(); });
  leaveRoleToPartner();
  if (context_.poll(kRolePolls, kSecondaryRolePollMs, [this] { return !TestSysCon(); })) return true;
  // The request is taken back, or the hand-over bit would stay set while this CPU goes on as
  // SysCon.
  changeControl(reg::kHandOver, false);
  return false;
}

bool Roles::PingPongDiagnostic() {
  // Steps count from 1, so entry 0 is not used. A 0 does not prove a pass: steps after a failed
  // one are not run and stay 0, as do those that belong to the other chassis.
  std::fill_n(DiagnosticTest.begin() + 1, kPingPongSteps, 0);
  context_.os.HVOS_SleepMillisec(kSettleMs);
  changeControl(reg::kDiagnosticPulse, true);
  changeControl(reg::kDiagnosticPulse, false);

  bool passed = true;
  for (int round = 0; round < kPingPongRounds; ++round) {
    if (round > 0) context_.os.HVOS_SleepMillisec(kRoundPauseMs);
    // A failed round does not end the loop, so this CPU keeps to the same number of rounds as its
    // partner.
    if (!DiagnosticTestFailOver()) passed = false;
  }
  context_.flags.DR_DiagnosticFault = !passed;
  return passed;
}

// Both CPUs run this at once: the primary hands the role over, and the secondary hands it back.
bool Roles::DiagnosticTestFailOver() {
  if (context_.isPrimary()) {
    // The steps interlock as 1 and 2 here, 4 to 6 on the secondary, then 3 here. Each && stops at
    // the first failure, so later steps do not touch the hardware.
    return passes(1, RequestFailover()) && passes(2, hasLostRole()) && passes(3, awaitRole(kPrimaryRegainPolls));
  }
  if (!passes(4, awaitRole(kSecondaryGainPolls))) return false;
  // The hold gives the primary time to see that it lost the role. It looks once, 20 ms after
  // handing over, and would find the role back if it were returned at once.
  context_.os.HVOS_SleepMillisec(kSecondaryHoldMs);
  return passes(5, RequestFailover()) && passes(6, hasLostRole());
}

bool Roles::passes(size_t step, bool result) {
  if (!result) DiagnosticTest[step] = -1;
  return result;
}

bool Roles::awaitRole(int polls) {
  return context_.poll(polls, kHardwareResponseMs, [this] { return TestSysCon(); });
}

bool Roles::hasLostRole() {
  context_.os.HVOS_SleepMillisec(kHardwareResponseMs);
  return !TestSysCon();
}

void Roles::CheckRunAlone() {
  SystemState& system = context_.system;
  context_.dropBackup();
  system.VmeMasterController = true;
  if (!TestSysCon()) {
    context_.debug.heartbeat.HVDB_RedundantFlt6.note(false, system.BackupCpuStatus, system.VmeMasterController);
    ShutdownBackupCPU(ShutdownReason::AloneButNotSyscon);
  }
  const bool permitted = mayRunAlone();
  if (!permitted) DisableUntilIntervention();
  KestDrRuningAlone = permitted ? RunAlone::Running : RunAlone::Standby;
}

void Roles::resumeIfPermitted() {
  // The pair task calls this on its passes as master, so any state but standby must return without
  // effect.
  if (KestDrRuningAlone != RunAlone::Standby || !mayRunAlone()) return;
  KestDrRuningAlone = RunAlone::No;
  EnableWithIntervention();
}

bool Roles::mayRunAlone() const {
  return context_.isPrimary() ? context_.data._SYS_INFO_KEST_RUN_ALONE_P : context_.data._SYS_INFO_KEST_RUN_ALONE_S;
}

void Roles::DisableUntilIntervention() {
  withdraw();
  context_.flags.WaitingForIntervention = true;
  context_.report("CPU disabled and waiting for run permissive!");
}

void Roles::EnableWithIntervention() {
  io_lock(OutputLock::kOutputsEnabled);
  context_.flags.WaitingForIntervention = false;
  enableCpu();
  context_.report("CPU was enabled with run permissive");
}

void Roles::ShutdownBackupCPU(ShutdownReason reason) {
  SystemState& system = context_.system;
  withdraw();
  // Tested before the flag is cleared below, so a repeated shutdown does not stop the rate groups
  // again.
  if (system.ApplicationRunning) {
    context_.stopReleasingRateGroups();
    context_.os.printf("ShutdownBackupCPU() called #%d\n", reason);
  }
  // The loop of the pair task runs on this flag, so clearing it ends that task as well.
  system.ApplicationRunning = false;
  system.VmeMasterController = false;
  // A later call still withdraws the CPU, but the state change is announced once.
  if (std::exchange(outOfService_, true)) return;
  context_.platform.events.CurrentAppState = platform::AppStateCode::NotRunning;
  context_.platform.events.SendAppState(platform::AppStateCode::NotRunning, "Application is NOT running");
}

// Takes this CPU off the shared I/O.
void Roles::withdraw() {
  io_lock(OutputLock::kOutputsOff);
  context_.dropBackup();
  write(reg::kCpuDisable, reg::kCpuDisabled);
}

void Roles::io_lock(uint16_t code) {
  // An empty hook is skipped, and the lock code then goes nowhere.
  if (const auto& lock = context_.platform.outputLock.io_lock) lock(code);
}

void Roles::changeControl(uint16_t bit, bool set) {
  // The register is read, changed and written back. An interrupt that changed another bit in
  // between would have its change overwritten.
  const platform::InterruptLock lock(context_.os);
  // The operands widen to int, so the result is cast back to 16 bits: clearing bit 0x0004 in
  // 0x0005 writes 0x0001.
  write(reg::kControl, static_cast<uint16_t>(set ? control() | bit : control() & ~bit));
}

}  // namespace kest::redundancy
