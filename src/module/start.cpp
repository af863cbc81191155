// tRGStart: brings everything up with its tasks waiting, then releases them all at once.
#include "generated/handles.h"
#include "module/module.h"

namespace kest::module {
namespace {

namespace pair_register = platform::pair_register;
using platform::AppEventCode;
using platform::AppStateCode;
using platform::HVIO_sprintf;
using platform::kNullDevice;

constexpr std::string_view kKernelVersion = "VxWorks 6.9";
constexpr size_t kPartNumberLength = 9;

constexpr uint32_t kEntryDelayMs = 200;
constexpr uint32_t kReachBarrierMs = 10;
constexpr uint32_t kServiceAfterFailureMs = 4000;

constexpr uint32_t kCpuSwitchMask = 0b111;
constexpr uint32_t kFirstOfPairSwitches = 1;
constexpr uint32_t kSecondOfPairSwitches = 2;

constexpr int32_t kCursorCharacter = 11;
constexpr int32_t kClearCharacter = 12;

}  // namespace

Result Module::tRGStart(StartAs role) {
  if (ApplicationIsNotStopped || tRGStartLocation != 0) return Result::Failed;
  events_.CurrentAppState = AppStateCode::Starting;
  ApplicationIsNotStopped = true;
  os_.HVOS_SleepMillisec(kEntryDelayMs);

  AppEventMonitorPID = events_.startMonitor();
  enterState(AppStateCode::Initializing, "Application is initializing");
  state_.app_inited = os_.HVOS_CreateSemaphore("app_inited", 0);
  tunables_.createMutex();
  tRGStartLocation = 1;

  field_.io.control.WatchdogDisable();
  executive_.connectIdleHook();
  platform_.board.HVCpuRqstConnect([this] { field_.io.interrupts.CpuIntrHandler(); });
  platform_.board.HVCpuRqstInit();
  tRGStartLocation = 2;

  ApplicationInitedOK = init_application(role);
  tRGStartLocation = 3;

  if (!checkFootprint()) ApplicationInitedOK = false;
  if (role == StartAs::PairMember && ApplicationInitedOK) {
    pair_.InitRedundant();
    ApplicationInitedOK = pair_.SyncRedundant();
  }
  executive_.startSupervision();
  os_.HVOS_SleepMillisec(kReachBarrierMs);
  tRGStartLocation = 4;

  releaseTasks();
  tRGStartLocation = 5;
  return ApplicationInitedOK ? finishGoodStart() : finishFailedStart();
}

// A failure does not end it early: the stop expects everything to be there.
bool Module::init_application(StartAs role) {
  tunables_.init_eeram();
  if (platform_.library.HVGetAccountManagement()) {
    events_.SendAppEvent(AppEventCode::Information, "Cyber Security Enabled");
  }
  modbus_.bindDevices();
  platform_.devices.init_devs();

  const bool hardwareFits = role == StartAs::PairMember || checkCpuType();
  platform::Bus& bus = platform_.bus;
  bus.HVIO_fpgaWrUint16(pair_register::kCpuDisable, pair_register::kCpuEnabled);
  bus.HVIO_fpgaWrUint16(pair_register::kControl,
                        bus.HVIO_fpgaRdUint16(pair_register::kControl) & ~pair_register::kRedundantMode);

  housekeeping_.start();
  executive_.startIdleCounter();
  platform_.devices.HVIO_devPuts(kNullDevice, "System Initializing");
  platform_.devices.HVIO_devPutc(kNullDevice, kClearCharacter);
  init_io();

  events_.SendAppEvent(AppEventCode::BlockInit, "");
  const bool blocksReady = init_blks();
  update_ee();
  return hardwareFits && blocksReady;
}

bool Module::checkCpuType() {
  _CpuHWType = HVOS_FindCpuType();
  if (_CpuHWType == CpuType::Single) return true;
  if (_CpuHWType == CpuType::Pair) {
    events_.SendAppEvent(AppEventCode::Error, "To run Kest700 the hardware must be configured for non-Redundant.");
  }
  events_.SendAppEvent(AppEventCode::Error, "Switch settings are not correct for simplex Kest700.");
  return false;
}

CpuType Module::HVOS_FindCpuType() const {
  const auto& HVGetKestDR = os_.HVOS_FindSymbol(&platform::Symbols::HVGetKestDR);
  if (!HVGetKestDR) return CpuType::Unknown;
  const uint32_t switches = platform_.library.QZGetLatchedDipSw() & kCpuSwitchMask;
  if (HVGetKestDR() != 0) return switches == 0 ? CpuType::Single : CpuType::Unknown;
  return switches == kFirstOfPairSwitches || switches == kSecondOfPairSwitches ? CpuType::Pair : CpuType::Unknown;
}

void Module::init_io() {
  platform_.devices.HVIO_devPutc(kNullDevice, kCursorCharacter);
  platform_.devices.HVIO_devPuts(kNullDevice, "Initializing IO Modules ");
  platform_.devices.HVIO_devPutc(kNullDevice, kClearCharacter);
  if (!field_.io.init_local()) field_.chassis.reportBadCalibration();

  field_.can.connectInterrupts();
}

// False when the memory for a data log could not be had.
bool Module::init_blks() {
  executive_.CreateAllRgTasks();
  const bool fastLogFits = field_.logs.fast.allocate();
  program_.initBlocks(values_);

  field_.startHardwareMonitors();

  field_.eventLog.start(state_.app_inited);
  field_.logs.fast.start(state_.app_inited);
  field_.logs.conditions.start();

  field_.can.network1.startTasks();

  startCommunications();
  const bool trendLogFits = field_.logs.trend.LoadStaticDATA_LOG_M_Configuration(generated::trendLogValues);
  field_.logs.trend.start(state_.app_inited);
  return fastLogFits && trendLogFits;
}

void Module::startCommunications() {
  serialSettings_.sio_control();
  field_.can.init_can_protocols();

  modbus_.start();

  startServiceProtocol();
}

bool Module::checkFootprint() {
  const platform::Library& library = platform_.library;
  const std::string_view installed = library.HVGetFootprintPartNumber();
  const std::string_view expected = tables_.identity.footprintPartNumber;
  if (library.vxWorksVersion().starts_with(kKernelVersion) && installed.substr(0, kPartNumberLength) == expected) {
    events_.SendAppState(AppStateCode::Status, HVIO_sprintf("CPU footprint %s%s (%s)", installed,
                                                            library.HVGetFootprintVersion(), library.vxWorksVersion()));
    return true;
  }
  events_.SendAppEvent(AppEventCode::Error, "ERROR: Wrong footprint version installed.");
  events_.SendAppEvent(AppEventCode::Information,
                       HVIO_sprintf("  The footprint is %s, expected %s", installed, expected));
  return false;
}

// The clock, the barrier and the flag change together, before any task that was waiting runs.
void Module::releaseTasks() {
  os_.HVOS_TaskLock();
  if (ApplicationInitedOK) {
    events_.SendAppState(AppStateCode::Status,
                         HVIO_sprintf("Bdx Forge Version : %s", tables_.identity.OSVersionNumber));
    executive_.connectRunningHook();
  }
  os_.HVOS_FlushSemaphore(state_.app_inited);
  state_.ApplicationRunning = true;
  os_.HVOS_TaskUnlock();
}

Result Module::finishGoodStart() {
  if (pair_.roles.KestDrRuningAlone != redundancy::RunAlone::Standby) io_lock(platform::OutputLock::kOutputsEnabled);
  field_.io.control.WatchdogEnable();
  enterState(AppStateCode::Running, "Application is running");
  return Result::Done;
}

Result Module::finishFailedStart() {
  state_.ApplicationRunning = false;
  enterState(AppStateCode::NotRunning, executive::kNotRunningText);
  os_.HVOS_SleepMillisec(kServiceAfterFailureMs);
  closeServiceProtocol();
  return Result::Failed;
}

}  // namespace kest::module
