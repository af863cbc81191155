/*
 * Sets up the converter of the current inputs over SPI, then leaves the sampling to a sequencer in
 * the FPGA and reads the results from registers. During set-up the sequencer is stopped, the
 * transfers go out one at a time through program(), and the sequencer is started last. The supply
 * rails take another path, one transfer for each reading. That path keeps state between calls, so
 * its results depend on the order in which the rails are read.
 */
#include "drivers/analog_inputs.h"

#include <array>
#include <utility>

#include "drivers/register_bits.h"

namespace kest::drivers {
namespace {

// The converter's set-up.
constexpr uint16_t kSetup1 = 3;
constexpr uint16_t kSetup2 = 1;
constexpr uint16_t kSetup3 = 6144;
constexpr uint16_t kConfigureCommand = 96;
constexpr uint16_t kDataRateCommand = 80;
constexpr uint16_t kFirstConfiguration = 22600;
constexpr uint16_t kLastConfiguration = 7180;
constexpr uint16_t kStartTransfer = 5;
constexpr uint16_t kHandOverToSequencer = 260;
constexpr int kMaxPolls = 10000;

// The rail monitor: write, normal power, 0 to 2.5 V, straight binary.
constexpr uint16_t kMonitorCommand = 0x8330;
constexpr int kMonitorAddressShift = 10;
constexpr uint16_t kMonitorFullScale = 0xFFF;
constexpr float kMonitorVolts = 2.5f;
// Each factor scales the 2.5 V range up to its rail: 10.979 lets the 24 V rail read up to about
// 27.4 V.
constexpr std::array<float, kSupplyRails> kDividers{1.0f, 1.0f, 1.0f, 2.0f, 2.333f, 7.665f, 8.5f, 10.979f};
constexpr int kRail3V3 = 3;
constexpr int kRailMinus15V = 6;
constexpr float kShareOf3V3 = 7.5f;

}  // namespace

void AnalogInputs::InitKestAnalogInsFpga(uint16_t dataRate) {
  platform::Bus& bus = platform_.bus;
  // The sequencer stands still while program() uses the SPI registers directly.
  ResetFpgaAdcSpi();
  bus.HVIO_fpgaWrUint16(reg::kSpiSetup1, kSetup1);
  bus.HVIO_fpgaWrUint16(reg::kSpiSetup2, kSetup2);
  bus.HVIO_fpgaWrUint16(reg::kSpiSetup3, kSetup3);
  program(kConfigureCommand, kFirstConfiguration, "Spif bit error1.");
  program(kDataRateCommand, dataRate, "Spif bit error1.");
  bus.HVIO_fpgaWrUint16(reg::kSpiSetup3, kSetup3);
  program(kConfigureCommand, kLastConfiguration, "Spif bit error2.");
  bus.HVIO_fpgaWrUint16(reg::kSpiControl, kHandOverToSequencer);
  bus.HVIO_fpgaWrUint16(reg::kSequencer, reg::kSequencerRunning);
}

void AnalogInputs::program(uint16_t command, uint16_t data, const char* complaint) {
  platform::Bus& bus = platform_.bus;
  bus.HVIO_fpgaWrUint16(reg::kSpiCommand, command);
  bus.HVIO_fpgaWrUint16(reg::kSpiData, data);
  bus.HVIO_fpgaWrUint16(reg::kSpiControl, kStartTransfer);
  // The wait is bounded. After 10000 polls without the done bit it prints the complaint and
  // returns, and the caller carries on with the next step.
  for (int poll = 0; poll < kMaxPolls; ++poll) {
    if (anyBit(bus, reg::kSpiControl, reg::kSpiDone)) return;
  }
  platform_.os.printf("%s\n", complaint);
}

void AnalogInputs::GetDataRate() {
  ResetFpgaAdcSpi();
  platform_.bus.HVIO_fpgaWrUint16(reg::kSequencer, reg::kSequencerRunning);
}

void AnalogInputs::ResetFpgaAdcSpi() { platform_.bus.HVIO_fpgaWrUint16(reg::kSequencer, reg::kSequencerStopped); }

float AnalogInputs::ReadKestAnalogIn(int channel, bool& fault) {
  fault = !isBelow(channel, kAnalogInputs);
  if (fault) {
    platform_.os.print("Unknown Analog Input Channel\n");
    return 0.0f;
  }
  // The register holds a signed number, so the cast matters: 0xB040 is -20416 counts, or about 4
  // mA, and 18034 counts are about 20 mA.
  const auto counts = static_cast<int16_t>(platform_.bus.HVIO_fpgaRdUint16(reg::analogInput(channel)));
  return counts * kAnalogInSlope + kAnalogInMiddleMa;
}

void AnalogInputs::SetKestAnalogInsLoopPower(int channel, int mode) {
  if (isBelow(channel, kAnalogInputs)) setBits(platform_.bus, reg::kLoopPower, reg::bit(channel), mode == kLoopPowered);
}

bool AnalogInputs::GetFpgaAdcFault() {
  const bool first = anyBit(platform_.bus, reg::kBoardStatus, reg::kConverterFault1);
  const bool second = anyBit(platform_.bus, reg::kBoardStatus, reg::kConverterFault2);
  return first || second;
}

std::optional<float> AnalogInputs::ReadKestPSMon(int channel) {
  // An unknown channel returns before any transfer, so the sequence of rails is not disturbed.
  if (!isBelow(channel, kSupplyRails)) return 0.0f;

  // After the last rail the address wraps to 0. For channel 2 the word is 0x8330 | 3 << 10 =
  // 0x8F30.
  auto word = static_cast<uint16_t>(kMonitorCommand | (channel + 1) % kSupplyRails << kMonitorAddressShift);
  const bool transferred = platform_.board.AD7927_Read(word);
  // This transfer's outcome is kept for the next call, and the previous one tells whether the data
  // now in hand belongs to this rail. One failure therefore costs two readings.
  const bool rightRail = std::exchange(railAddressed_, transferred);
  if (!transferred) platform_.library.logMsg("Port expander SPI error\n");
  if (!transferred || !rightRail) return std::nullopt;

  // The mask strips the bits above the 12-bit result. On the 24 V rail 0xDFD is 3581 counts, 2.186
  // V at the converter and about 24.0 V at the rail.
  const float volts =
      kDividers[channel] * (static_cast<float>(word & kMonitorFullScale) / kMonitorFullScale * kMonitorVolts);
  if (channel == kRail3V3) last3V3_ = volts;
  // With 3.3 V on rail 3, a scaled 9.75 V gives 9.75 - 7.5 × 3.3 = -15 V. Rail 3 must have been
  // read before, as last3V3_ starts at 0.
  return channel == kRailMinus15V ? volts - kShareOf3V3 * last3V3_ : volts;
}

}  // namespace kest::drivers
