/*
 * Turns the pulse periods that the board captures into a filtered frequency and its derivative,
 * and works the probe circuits around them. InitKestTss and ConfigKestTss load a channel's Filter
 * from its record, FilterKestTss advances it by 50 samples a call, and RunKestTss copies the
 * result back to the record. The status feeds back: while belowMinimum holds, admittedFrequency
 * caps the samples of later FilterKestTss calls. Public calls with a channel out of range do
 * nothing, or return zero or nothing.
 */
#include "drivers/turbine_speed.h"

#include <algorithm>
#include <cmath>

#include "values/convert.h"

namespace kest::drivers {
namespace {

constexpr double kSampleMs = 0.1;
constexpr double kMsPerSecond = 1000.0;
constexpr uint32_t kShortestPeriod = 640;  // counts; anything shorter is noise
constexpr double kHighestFrequency = 38500.0;

constexpr double kLowestSlewSetting = 1.0;
constexpr double kHighestSlewSetting = 10000.0;
constexpr double kSlewUnit = 1e-6;
// Equals the highest setting, 10000 millionths, so a setting out of range gets the loosest limit
// rather than none.
constexpr double kFallbackSlew = 0.01;

// By pulses per period: the lowest frequency, in Hz, whose period still fits the counter.
constexpr std::array AbsoluteMinSpeedTable{0.0, 0.02, 0.03, 0.05, 0.06, 0.08, 0.09, 0.11};

constexpr uint16_t kIdleThresholdPeriod = 14222;
// SetKestProxVThresh scales by this period, so it relies on the PWM as InitKestTss sets it up, not
// on the idle setup.
constexpr uint16_t kThresholdPeriod = 5246;
constexpr float kThresholdFullScaleVolts = 30.0f;
constexpr float kLowestThresholdVolts = 4.0f;
constexpr float kHighestThresholdVolts = 20.0f;

// The probe monitor. Bits 13 and 12 of a command choose the input; bits 14 to 4 of the answer are the result.
constexpr uint16_t kProxCommand = 0xC3CA;
constexpr uint16_t kSupplyCommand = 0xE3CA;
constexpr int kInputShift = 12;
constexpr int kResultShift = 4;
constexpr uint16_t kResultBits = 0x7FF;
constexpr float kProxVoltsPerCount = 0.02f;
constexpr float kProxZeroVolts = 5.0f;
constexpr float kSupplyVoltsPerCount = 0.0175f;
constexpr float kOpenWireVolts = 6.836f;

bool isChannel(int channel) { return isBelow(channel, kSpeedChannels); }

}  // namespace

void TurbineSpeed::InitKestTss(int channel) {
  if (!isChannel(channel)) return;
  SetOpenWireTest(channel, false);

  KestTssData& data = stKestTssData[channel];
  data.belowMinimum = data.noSignal = true;
  data.derivative = 0.0f;

  Filter& filter = filters_[channel];
  filter.KestTssUsed = true;
  // A filter time of 10 ms gives 0.1 / 10 = 0.01 per sample. The times are divisors, so neither
  // may be 0.
  filter.TsTau1 = kSampleMs / data.filterTime1;
  filter.TsTau2 = kSampleMs / data.filterTime2;
  filter.DerivScale = kMsPerSecond / data.filterTime1;
  initPwm(platform_.bus, reg::proximityThreshold(channel), kThresholdPeriod);
}

void TurbineSpeed::ConfigKestTss(int channel) {
  if (!isChannel(channel)) return;
  const KestTssData& data = stKestTssData[channel];
  platform_.bus.HVIO_fpgaWrUint16(reg::pulsesPerPeriod(channel), static_cast<uint16_t>(data.pulsesPerPeriod - 1));
  if (channel < kProbeInputs) {
    selectProbeType(platform_.bus, channel, data.probeType);
    if (data.probeType == ProbeType::MagneticPickup) {
      setBits(platform_.bus, reg::kBoardControl, reg::mpuOptionOff(channel), !data.mpuOption);
    }
  }

  const double maximum = data.maxFrequency;
  const double slew = data.slewSetting;
  // A maximum of 10000 Hz gives a minimum of 200 Hz, and a slew setting of 100 then allows 10000 *
  // 100 * 1e-6 = 1 Hz per sample. Until this has run, SlewLimit is 0 and the filter cannot move.
  filters_[channel].MinSpeed = maximum / double{kSpeedTurndown};
  filters_[channel].SlewLimit =
      maximum * (slew >= kLowestSlewSetting && slew <= kHighestSlewSetting ? slew * kSlewUnit : kFallbackSlew);
}

// The board may change the count between the halves of a read.
uint32_t TurbineSpeed::readPeriodCount1(int channel) {
  const auto read = [&] { return platform_.bus.HVIO_fpgaRdUint32(reg::periodCount1(channel)); };
  // Two equal reads count as whole. If they differ, a third read is used as it comes.
  const uint32_t first = read();
  return read() == first ? first : read();
}

// When the pulses stop, the samples go stale while the period counts run on. So below the minimum speed no sample may
// exceed the frequency that those counts allow, rounded up to the next of MinSpeed, MinSpeed / 2, MinSpeed / 4, ...
double TurbineSpeed::admittedFrequency(int channel) {
  const double minimum = filters_[channel].MinSpeed;
  if (!stKestTssData[channel].belowMinimum || minimum <= 0.0) return kHighestFrequency;

  const uint32_t period =
      std::max(readPeriodCount1(channel), platform_.bus.HVIO_fpgaRdUint32(reg::periodCount2(channel)));
  // With MinSpeed at 200 Hz and a count of 1,280,000, which is 50 Hz, the ratio is 4, so two
  // halvings cap the samples at 50 Hz. A negative result means that the counts still allow more
  // than MinSpeed.
  const int halvings = saturate(std::log2(minimum * period / reg::kPulseClockHz));
  return halvings < 0 ? kHighestFrequency : std::min(std::ldexp(minimum, -halvings), kHighestFrequency);
}

// Two lags in a row, the first with a slew limit. What drives the second is the derivative, which gets a lag of its
// own.
inline void TurbineSpeed::Filter::step(double frequency) {
  // From rest, with TsTau1 at 0.01 and an input of 100 Hz, y1 moves by 50 * 0.01 = 0.5 Hz if
  // SlewLimit allows it; error is then 0.25 and LastY2 gains 0.0025. The averages need the
  // previous LastX1 and LastY1, so the history is updated last.
  const double y1 = LastY1 + std::clamp(((frequency + LastX1) / 2 - LastY1) * TsTau1, -SlewLimit, SlewLimit);
  const double error = (LastY1 + y1) / 2 - LastY2;
  LastY2 += error * TsTau1;
  LastY3 += ((error + LastX3) / 2 - LastY3) * TsTau2;
  LastX1 = frequency;
  LastY1 = y1;
  LastX3 = error;
}

void TurbineSpeed::FilterKestTss(int channel) {
  if (!isChannel(channel)) return;
  std::array<uint32_t, reg::kPeriodSamples> samples;
  platform_.bus.HVIO_fpgaRead(reg::periodSample(channel, 0), samples);

  const double limit = admittedFrequency(channel);
  const double countsAtOneHz = stKestTssData[channel].pulsesPerPeriod * reg::kPulseClockHz;
  Filter& filter = filters_[channel];
  for (const uint32_t period : samples) {
    // At one pulse per period, 64,000 counts give 1000 Hz. A period under 640 counts, 0 included,
    // is replaced by the longest one, so noise enters as nearly 0 Hz and the divisor is never 0.
    filter.step(std::min(countsAtOneHz / (period < kShortestPeriod ? reg::kNoPulse : period), limit));
  }
}

void TurbineSpeed::filterUsedChannels() {
  for (int channel = 0; channel < kSpeedChannels; ++channel) {
    if (filters_[channel].KestTssUsed) FilterKestTss(channel);
  }
}

void TurbineSpeed::RunKestTss(int channel) {
  if (!isChannel(channel)) return;
  KestTssData& data = stKestTssData[channel];
  const Filter& filter = filters_[channel];
  const double second = reg::kPulseClockHz / platform_.bus.HVIO_fpgaRdUint32(reg::periodCount2(channel));
  const double slower = std::min(second, reg::kPulseClockHz / readPeriodCount1(channel));
  const double absoluteMinimum =
      AbsoluteMinSpeedTable[std::clamp<int>(data.pulsesPerPeriod, 0, AbsoluteMinSpeedTable.size() - 1)];

  if (second > absoluteMinimum) data.noSignal = false;
  // The slower of the two frequencies sets belowMinimum; clearing it takes both at MinSpeed or
  // more, with that of periodCount2 strictly above. In between, the old status stands. noSignal
  // can be cleared above and set again here when periodCount1 alone is too long.
  if (slower < filter.MinSpeed) {
    data.belowMinimum = true;
    if (slower < absoluteMinimum) data.noSignal = true;
  } else if (second > absoluteMinimum && second > filter.MinSpeed) {
    data.belowMinimum = false;
  }
  data.speed = static_cast<float>(filter.LastY2);
  // LastY3 is the lagged gap between the two stages; divided by the filter time in seconds, it is
  // the slope of LastY2.
  data.derivative = static_cast<float>(filter.LastY3 * filter.DerivScale);
}

int16_t TurbineSpeed::ReadToothCount(int channel) {
  if (!isChannel(channel)) return 0;
  return stKestTssData[channel].toothCount =
             static_cast<int16_t>(platform_.bus.HVIO_fpgaRdUint16(reg::toothCounter(channel)));
}

float TurbineSpeed::ReadKestSpeedPhase(int channel) {
  // Relies on the speed that RunKestTss last published; at a speed of 0 the phase is 0.
  return isChannel(channel) ? readProbePhase(platform_.bus, stKestTssData[channel].speed) : 0.0f;
}

void TurbineSpeed::InitKestProxVThresh(int channel) {
  if (isChannel(channel)) initPwm(platform_.bus, reg::proximityThreshold(channel), kIdleThresholdPeriod);
}

// Channels 0 and 2 address the same PWM, as do 1 and 3, so the last write counts for both.
void TurbineSpeed::SetKestProxVThresh(int channel, float volts) {
  if (!isChannel(channel)) return;
  const float share = std::clamp(volts, kLowestThresholdVolts, kHighestThresholdVolts) / kThresholdFullScaleVolts;
  // 15 V is half of full scale and writes 2623.
  platform_.bus.HVIO_fpgaWrUint16(reg::proximityThreshold(channel), saturate<uint16_t>(share * kThresholdPeriod));
}

void TurbineSpeed::SetOpenWireTest(int channel, int32_t on) {
  if (isBelow(channel, kProbeInputs)) {
    // The register bit turns the test off, hence the inversion.
    setBits(platform_.bus, reg::kBoardControl, reg::openWireTestOff(channel), !isOn(on));
  }
}

std::optional<float> TurbineSpeed::readMonitor(int device, uint16_t command, const char* complaint) {
  uint16_t word = command;
  if (platform_.board.ADT1018_Read(device, word)) return static_cast<float>(word >> kResultShift & kResultBits);
  platform_.library.logMsg(complaint);
  return std::nullopt;
}

std::optional<float> TurbineSpeed::ReadKestProxVolts(int device, ProxLevel level) {
  const auto command = static_cast<uint16_t>(kProxCommand | static_cast<int>(level) << kInputShift);
  const auto counts = readMonitor(device, command, "Voltage Monitor SPI error\n");
  if (!counts) return std::nullopt;
  return *counts * kProxVoltsPerCount - kProxZeroVolts;
}

std::optional<float> TurbineSpeed::ReadKestMpuPs(int device) {
  const auto counts = readMonitor(device, kSupplyCommand, "MPU Voltage Monitor SPI error\n");
  if (!counts) return std::nullopt;
  return *counts * kSupplyVoltsPerCount;
}

std::optional<float> TurbineSpeed::ReadOpenWire(int channel) {
  if (!isChannel(channel)) return std::nullopt;
  const auto volts = ReadKestMpuPs(channel);
  // The channel number served as the device number. A reading of 390 counts, 6.825 V, leaves
  // openWire false; 391 counts, 6.8425 V, set it.
  if (volts) stKestTssData[channel].openWire = *volts > kOpenWireVolts;
  return volts;
}

}  // namespace kest::drivers
