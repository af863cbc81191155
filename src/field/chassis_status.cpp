/*
 * Copies the condition of the chassis into the application's values and drives the panel's lamps
 * from them. start() hands a monitor task one pass, which takes temperature, lamps, supplies and
 * identity in turn, while the calibration and converter faults come in by calls of their own. The
 * last lamp states are remembered from pass to pass, and a temperature or supply reading that
 * fails leaves the former figure in place.
 */
#include "field/chassis_status.h"

#include <utility>

#include "field/monitor_task.h"
#include "generated/handles.h"

namespace kest::field {
namespace {

// A serial or part number as one integer. Dashes are skipped, and nothing else is tested.
int32_t kestStrtoI(std::string_view text) {
  // Unsigned, so that a number too long wraps, where a signed one would be undefined. "12-34"
  // gives 1234, and an empty text 0.
  uint32_t number = 0;
  for (const char character : text) {
    if (character != '-') number = number * 10 + static_cast<uint32_t>(character - '0');
  }
  return static_cast<int32_t>(number);
}

}  // namespace

void ChassisStatus::start(const executive::SystemState& state) {
  // The closure keeps this, so the object has to outlive the task.
  startMonitorTask(platform_.os, state, "KESTK9T_IO_CHASS_STATUS_4027", [this] {
    TemperatureValue = platform_.library.HVGetTemperature().value_or(TemperatureValue);
    driveLamps();
    readSupplies();
    readIdentity();
  });
}

void ChassisStatus::reportBadCalibration() { values_[generated::CAL_FLT] = true; }

void ChassisStatus::gatherConverterFault() {
  values_[generated::FPGA_ADC_FLT] = drivers_.analogInputs.GetFpgaAdcFault();
}

void ChassisStatus::driveLamps() {
  drivers::FrontPanel& panel = drivers_.panel;
  panel.SetKestGPIOExpLeds(drivers::FrontPanel::kAlarmLed, values_[generated::alarmLed]);
  panel.SetKestGPIOExpLeds(drivers::FrontPanel::kTrippedLed, values_[generated::trippedLed]);

  const bool red = values_[generated::CPU_RED_LED];
  const bool green = values_[generated::CPU_GREEN_LED];
  // The CPU LEDs are left alone until a wanted state differs from the remembered one.
  if (red == redLed_ && green == greenLed_) return;
  // At the first change both are driven off, because the lamp that did not change gets no call
  // below and would otherwise keep whatever state it had before.
  if (!std::exchange(cpuLedsTaken_, true)) {
    panel.DriveKestRedLED(false);
    panel.DriveKestGreenLED(false);
  }
  if (std::exchange(redLed_, red) != red) panel.DriveKestRedLED(red);
  if (std::exchange(greenLed_, green) != green) panel.DriveKestGreenLED(green);
}

void ChassisStatus::readSupplies() {
  for (int rail = 0; rail < drivers::kSupplyRails; ++rail) {
    // The test is for a reading, not for its size: 0 volts is stored like any other.
    if (const auto volts = drivers_.analogInputs.ReadKestPSMon(rail)) values_[generated::supplyRails[rail]] = *volts;
  }
}

void ChassisStatus::readIdentity() {
  const platform::Identity& identity = platform_.library;
  values_[generated::CONTROL_SN] = kestStrtoI(identity.HVGetControlSN());
  values_[generated::FOOTPRINT_PN] = identity.QZVersionGetFootprintPN();
  values_[generated::FOOTPRINT_REV] = identity.QZVersionGetFootprintRevString();
  values_[generated::CPU_SN] = kestStrtoI(identity.HVGetSerialNumber());
  values_[generated::PRODUCT_MODEL] = identity.HVGetModel();
  values_[generated::CONTROL_REV] = identity.HVGetControlRev();
  values_[generated::CONTROL_PN] = kestStrtoI(identity.HVGetControlPN());
}

}  // namespace kest::field
