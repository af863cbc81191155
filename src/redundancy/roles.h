// Which CPU drives the I/O. That one is the SysCon (system controller), the other the backup. The hardware decides;
// this class asks it, tests it at start-up, and takes a CPU out of service.
#pragma once

#include "platform/pair_registers.h"
#include "redundancy/context.h"

namespace kest::redundancy {

namespace reg = platform::pair_register;

enum class ShutdownReason {
  BothSyscon = 1,
  HealthMismatch,
  LinkLost,
  ReportedFailed,
  SysconStalled,
  AloneButNotSyscon,
  SysconButRunsAsBackup,
};

enum class RunAlone : uint32_t { No = 0, Running = 0x44441222, Standby = 0x44442333 };

constexpr bool showsSyscon(uint32_t controlRegister) { return (controlRegister & reg::kSyscon) == reg::kSyscon; }

class Roles {
 public:
  explicit Roles(Context& context) : context_(context) {}

  // The hardware.
  void enterRedundantMode() { changeControl(reg::kRedundantMode, true); }
  Chassis DetermineChassisNumber();
  uint16_t control() { return read(reg::kControl); }
  uint16_t health() { return read(reg::kHealth); }
  uint16_t failoverReason() { return read(reg::kFailoverReason); }
  bool TestSysCon() { return showsSyscon(control()); }
  bool isHealthy() { return (health() & (context_.isPrimary() ? reg::kPrimaryHealthy : reg::kSecondaryHealthy)) != 0; }
  void enableCpu() { write(reg::kCpuDisable, reg::kCpuEnabled); }
  void leaveRoleToPartner() { changeControl(reg::kHandOver, true); }
  // Hands over only when this CPU has the role and both are healthy.
  bool RequestFailover();

  // The primary takes the role, and both pass it to and fro as a test. After a failure this CPU is alone.
  bool SetSyscon_Backup();

  // Goes on without a partner: running if the application permits it, else in standby.
  void CheckRunAlone();
  // Leaves standby once the application permits it.
  void resumeIfPermitted();

  // Final, until the module is restarted.
  void ShutdownBackupCPU(ShutdownReason reason);
  bool outOfService() const { return outOfService_; }

  // The health is to be trusted again only after it has agreed for a while.
  void SetCCFault() {
    context_.flags.CCFault = true;
    checksSinceCCFault = 0;
  }

  RunAlone KestDrRuningAlone = RunAlone::No;
  int checksSinceCCFault = 0;
  std::array<int32_t, 10> DiagnosticTest{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // -1 by each step that failed

 private:
  uint16_t read(uint32_t address) { return context_.platform.bus.HVIO_fpgaRdUint16(address); }
  void write(uint32_t address, uint16_t value) { context_.platform.bus.HVIO_fpgaWrUint16(address, value); }
  void changeControl(uint16_t bit, bool set);
  void io_lock(uint16_t code);
  bool bothHealthy() { return (health() & reg::kBothHealthy) == reg::kBothHealthy; }
  bool mayRunAlone() const;

  bool WaitBothHealthy();
  bool takeOwnRole();
  bool PingPongDiagnostic();
  bool DiagnosticTestFailOver();
  bool passes(size_t step, bool result);
  bool awaitRole(int polls);
  bool hasLostRole();
  void withdraw();
  void DisableUntilIntervention();
  void EnableWithIntervention();

  Context& context_;
  bool outOfService_ = false;
};

}  // namespace kest::redundancy
