/*
 * Plays the hardware under the drivers: a window of 16-bit registers, with the plant on one side
 * and the drivers' reads and writes on the other. When a setter or a driver's write changes a
 * register, what follows from it, such as current readbacks, relay contacts or pulse periods, is
 * worked out at once and stored, while timers and tooth counters are computed when read. Faults
 * override the results on the way. An interrupt reaches the connected handler once its cause is
 * set, the registers let it through and the request is armed.
 */
#include "host/board/io_board.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "values/convert.h"

namespace kest::host {
namespace {

namespace reg = drivers::reg;
using drivers::kAnalogOutputs;

constexpr int kWordBits = 16;
constexpr int kTimerCountsPerUs = 2;

// The readback converters, in mA per count.
constexpr float kAnalogSourceSlope = 0.04002001f;
// Puts zero current near the middle of the readback: 40.96048 / 0.04002001 is about 1023.5 of 2047
// counts.
constexpr float kAnalogSourceZeroMa = 40.96048f;
constexpr float kAnalogReturnSlope = 0.01235f;
constexpr float kActuatorSourceSlope = 0.0522f;
constexpr float kHighRangeSourceSlope = 0.4002f;
constexpr float kActuatorReturnSlope = 0.2001f;
constexpr int kMaxReadback = 2047;

// The rail monitor's conversions of healthy supplies, and where a command holds the rail to convert next.
constexpr std::array<uint16_t, drivers::kSupplyRails> kRailCounts{1966, 2293, 2948, 2703, 3511, 3205, 1879, 3581};
constexpr int kRailAddressShift = 10;

// The probe monitor's conversions by input: a proximity probe's highest and lowest level, 24 V and 0 V, and a
// pickup's supply.
constexpr std::array<uint16_t, 4> kProbeCounts{1450, 250, 0, 0};
constexpr uint16_t kOpenWireCounts = 800;
constexpr size_t kSupplyInput = 2;
constexpr int kProbeInputShift = 12;
constexpr int kProbeResultShift = 4;

constexpr int kExpanderPortShift = 8;

// Clamped before the shift, so that a negative current reads 0 and a large one stays at 2047 and
// can't spill into higher bits.
uint16_t readbackWord(float counts) {
  return static_cast<uint16_t>(std::clamp(saturateRounded(counts), 0, kMaxReadback) << reg::kReadbackShift);
}

// The clock counts that the given number of pulses take. A standstill has no period and gives
// kNoPulse, which also avoids a division by zero.
uint32_t periodCounts(double frequencyHz, int pulses) {
  return frequencyHz > 0.0 ? saturateRounded<uint32_t>(pulses * reg::kPulseClockHz / frequencyHz) : reg::kNoPulse;
}

// Inputs 0 to 15 lie in the low word and the rest in the high one; callers take the bit modulo 16,
// so input 18 is bit 2 of the high word.
uint32_t snapshotOf(int input, int ageMs) {
  return input < kWordBits ? reg::contactsLow(ageMs) : reg::contactsHigh(ageMs);
}

}  // namespace

IoBoard::IoBoard(FiberKernel& kernel) : kernel_(kernel), registers_(reg::kWindowSize / sizeof(uint16_t)) {
  drivers::CalBlock calibration;
  // Must come before encode, which would otherwise store a block with an outdated checksum.
  calibration.updateChecksum();
  flash_ = calibration.encode();
  // A register of 0 stands for the middle of the converter's range, not for 0 mA, so the inputs
  // need setting even at rest.
  for (int input = 0; input < drivers::kAnalogInputs; ++input) setAnalogIn(input, 0.0f);
  setFaults({});
}

// Replaces the whole set of faults. Only the registers that were worked out under the old ones
// need showing again; the bus, flash and converter faults are looked up at each access.
void IoBoard::setFaults(const BoardFaults& faults) {
  faults_ = faults;
  showOutputs();
  for (int probe = 0; probe < drivers::kSpeedChannels; ++probe) showPulses(probe);
}

// The older snapshots must agree with the present one, or the drivers would find edges at every tick.
void IoBoard::setContact(int contact, bool closed) {
  for (int ageMs = 0; ageMs < reg::kSnapshots; ++ageMs)
    set(snapshotOf(contact, ageMs), reg::bit(contact % kWordBits), closed);
}

bool IoBoard::contact(int contact) const { return isSet(snapshotOf(contact, 0), reg::bit(contact % kWordBits)); }

void IoBoard::setAnalogIn(int input, float current) {
  analogIn_.at(input) = current;
  at(reg::analogInput(input)) =
      static_cast<uint16_t>(saturateRounded<int16_t>((current - drivers::kAnalogInMiddleMa) / drivers::kAnalogInSlope));
}

void IoBoard::setProbe(int probe, float frequencyHz) {
  // An unchanged frequency leaves the registers and the tooth count's starting point alone.
  if (std::exchange(probes_.at(probe).frequencyHz, frequencyHz) != frequencyHz) showPulses(probe);
}

void IoBoard::setKey(const drivers::Key& key, bool pressed) { set(reg::keypad(key.word), reg::bit(key.bit), pressed); }

bool IoBoard::key(const drivers::Key& key) const { return isSet(reg::keypad(key.word), reg::bit(key.bit)); }

// The key only shows in the status register. Tripping is the application's business.
void IoBoard::setEstop(bool pressed) { set(reg::kBoardStatus, reg::kEstopInput, pressed); }

bool IoBoard::estop() const { return isSet(reg::kBoardStatus, reg::kEstopInput); }

bool IoBoard::relay(int relay) const {
  // A stuck relay ignores its command. Otherwise it needs both its own bit and the common output
  // enable.
  return faults_.stuckRelay.at(relay).value_or(isSet(reg::kBoardControl, reg::kOutputsEnabled) &&
                                               isSet(reg::kRelays, reg::bit(relay)));
}

float IoBoard::outputCurrent(int channel) const {
  // The order ranks the causes: a stuck current shows even with the outputs disabled or the loop
  // open.
  if (const auto& stuck = faults_.stuckMa.at(channel)) return *stuck;
  if (faults_.openLoop[channel] || !isSet(reg::kBoardControl, reg::kOutputsEnabled)) return 0.0f;

  const float counts = at(reg::currentOutput(channel));
  if (channel < kAnalogOutputs) return counts / drivers::kAnalogOutCountsPerMa;
  // Channels number the analog outputs first and then the actuators, which also need their own
  // enable bit. The range bit changes what a count is worth, so the same register can mean two
  // currents.
  const int actuator = channel - kAnalogOutputs;
  if (!isSet(reg::kBoardControl, reg::actuatorEnabled(actuator))) return 0.0f;
  return counts / (isSet(reg::kBoardControl, reg::actuatorHighRange(actuator)) ? drivers::kHighRangeCountsPerMa
                                                                               : drivers::kLowRangeCountsPerMa);
}

void IoBoard::showOutputs() {
  for (int channel = 0; channel < drivers::kCurrentOutputs; ++channel) showReadbacks(channel);
  showRelays();
}

void IoBoard::showReadbacks(int channel) {
  const float current = outputCurrent(channel);
  if (channel < kAnalogOutputs) {
    // At 20 mA the source side reads (20 + 40.96048) / 0.04002001, rounded to 1523, and the return
    // side 20 / 0.01235, rounded to 1619.
    at(reg::sourceReadback(channel)) = readbackWord((current + kAnalogSourceZeroMa) / kAnalogSourceSlope);
    at(reg::returnReadback(channel)) = readbackWord(current / kAnalogReturnSlope);
  } else {
    const bool high = isSet(reg::kBoardControl, reg::actuatorHighRange(channel - kAnalogOutputs));
    at(reg::sourceReadback(channel)) = readbackWord(current / (high ? kHighRangeSourceSlope : kActuatorSourceSlope));
    at(reg::returnReadback(channel)) = readbackWord(current / kActuatorReturnSlope);
  }
}

void IoBoard::showRelays() {
  // The relays' readbacks are ordinary contacts, so a stuck relay shows there as it really stands,
  // and a value set on such a contact lasts only until the relays are next shown.
  for (int k = 0; k < drivers::kRelays; ++k) setContact(drivers::readbackOfRelay(k), relay(k));
}

void IoBoard::showPulses(int probe) {
  Probe& state = probes_[probe];
  // Teeth passed so far are banked at the old rate before the time and rate change. After 2 s at
  // 100 Hz and 1 s at 50 Hz the count is 250; with the rate changed first, the past would be
  // counted anew at 50 Hz.
  state.teeth = teethNow(state);
  state.since = kernel_.queue().now();
  state.countedHz = probe < drivers::kProbeInputs && faults_.openProbeWire[probe] ? 0.0f : state.frequencyHz;

  // The register holds the number of pulses less one, so 0 measures over a single pulse.
  const uint32_t sample = periodCounts(state.countedHz, at(reg::pulsesPerPeriod(probe)) + 1);
  for (int k = 0; k < reg::kPeriodSamples; ++k) write32(reg::periodSample(probe, k), sample);
  write32(reg::periodCount1(probe), periodCounts(state.countedHz, 1));
  write32(reg::periodCount2(probe), periodCounts(state.countedHz, 1));
}

// Stays a double, so that fractions of a tooth survive a change of rate.
double IoBoard::teethNow(const Probe& probe) const {
  return probe.teeth + probe.countedHz * std::chrono::duration<double>(kernel_.queue().now() - probe.since).count();
}

uint16_t IoBoard::read16(uint32_t address) {
  // Goes through 64 bits, so that the 16-bit counter wraps as hardware does: 65540 teeth read as
  // 4.
  const auto teeth = [this](int probe) { return static_cast<uint16_t>(saturate<uint64_t>(teethNow(probes_[probe]))); };
  switch (address) {
    case reg::kFrameTimer:
    // The cast makes the timer wrap after 65536 counts, which is 32768 us.
    case reg::kFrameCount: return static_cast<uint16_t>(kTimerCountsPerUs * kernel_.HVGetTimer());
    case reg::kSpiControl: return drivers::withBits(at(address), reg::kSpiDone, !faults_.converterHangs);
    case reg::toothCounter(0): return teeth(0);
    case reg::toothCounter(1): return teeth(1);
    case reg::toothCounter(2): return teeth(2);
    case reg::toothCounter(3): return teeth(3);
    default: return at(address);
  }
}

void IoBoard::write16(uint32_t address, uint16_t value) {
  if (address == reg::kInterruptAcknowledge) {
    set(reg::kInterruptCause, value, false);
  } else if (std::exchange(at(address), value) != value) {
    // Only a changed value has consequences; writing the same word again does nothing.
    followChange(address);
  }
}

void IoBoard::followChange(uint32_t address) {
  switch (address) {
    case reg::kWatchdogService1: return;
    case reg::kWatchdogService2:
      if (at(address) == reg::kWatchdogLastKey) ++watchdogServices_;
      return;
    // This register holds the common enable, the actuator enables and the ranges, so currents and
    // relays are both shown again.
    case reg::kBoardControl: return showOutputs();
    case reg::kRelays: return showRelays();
    case reg::kInterruptEnable:
    // A cause may have been waiting for this enable or mask.
    case reg::kInterruptMask: return interruptIfDue();
  }
  for (int channel = 0; channel < drivers::kCurrentOutputs; ++channel) {
    if (address == reg::currentOutput(channel)) return showReadbacks(channel);
  }
  for (int probe = 0; probe < drivers::kSpeedChannels; ++probe) {
    if (address == reg::pulsesPerPeriod(probe)) return showPulses(probe);
  }
}

// The high half lies at the lower address.
uint32_t IoBoard::read32(uint32_t address) {
  return uint32_t{at(address)} << kWordBits | at(address + sizeof(uint16_t));
}

// Stores the halves directly, without followChange: 0x00012345 puts 0x0001 at the address and
// 0x2345 two bytes on.
void IoBoard::write32(uint32_t address, uint32_t value) {
  at(address) = static_cast<uint16_t>(value >> kWordBits);
  at(address + sizeof(uint16_t)) = static_cast<uint16_t>(value);
}

bool IoBoard::AD7927_Read(uint16_t& word) {
  if (faults_.spiFails) return false;
  // The answer belongs to the rail addressed by the previous call, and this command picks the next
  // one. After a command for rail 3, one for rail 5 returns 2703, the count of rail 3. A failed
  // transfer leaves the addressed rail as it was.
  word = kRailCounts[std::exchange(addressedRail_, (word >> kRailAddressShift) % drivers::kSupplyRails)];
  return true;
}

bool IoBoard::ADT1018_Read(int device, uint16_t& word) {
  if (faults_.spiFails || !drivers::isBelow(device, drivers::kProbeInputs)) return false;
  const size_t input = (word >> kProbeInputShift) % kProbeCounts.size();
  // An open wire shows only at the supply input, and only while the open-wire test is on, that is,
  // while its off bit is clear.
  const bool floating = input == kSupplyInput && faults_.openProbeWire[device] &&
                        !isSet(reg::kBoardControl, reg::openWireTestOff(device));
  word = static_cast<uint16_t>((floating ? kOpenWireCounts : kProbeCounts[input]) << kProbeResultShift);
  return true;
}

bool IoBoard::MAX7317_Write(uint16_t word) {
  if (faults_.spiFails) return false;
  // The upper byte is the port and a low bit of 0 means lit: 0x0300 lights port 3 and 0x0301
  // darkens it.
  expanderLeds_[word >> kExpanderPortShift] = (word & 1) == 0;
  return true;
}

bool IoBoard::HVReadCalibrationData(std::span<uint8_t> block) {
  // A block of another size is refused whole, before a byte is copied.
  if (faults_.flashFails || block.size() != flash_.size()) return false;
  std::ranges::copy(flash_, block.begin());
  return true;
}

bool IoBoard::HVWriteCalibrationData(std::span<const uint8_t> block) {
  if (faults_.flashFails || block.size() != flash_.size()) return false;
  std::ranges::copy(block, flash_.begin());
  return true;
}

float IoBoard::QZReadBacklightPercent() {
  const float period = at(reg::periodOf(reg::kBacklight));
  // A compare value of 250 in a period of 1000 gives 25 %. A period not yet set gives 0 and no
  // division by zero.
  return period > 0.0f ? 100.0f * at(reg::kBacklight) / period : 0.0f;
}

void IoBoard::HVCpuRqstConnect(std::function<void()> handler) {
  handler_ = std::move(handler);
  // A new handler isn't called until HVCpuRqstInit arms it.
  armed_ = false;
}

void IoBoard::HVCpuRqstInit() {
  armed_ = true;
  // Delivers a cause that was raised before arming.
  interruptIfDue();
}

// The cause stays set until the driver acknowledges it, even if masked now, so a later enable can
// still deliver it.
void IoBoard::raise(drivers::Cause cause) {
  set(reg::kInterruptCause, reg::bit(static_cast<int>(cause)), true);
  interruptIfDue();
}

void IoBoard::interruptIfDue() {
  const bool due =
      isSet(reg::kInterruptEnable, reg::kInterruptsOn) && isSet(reg::kInterruptCause, at(reg::kInterruptMask));
  // The last condition keeps the handler from being entered again when it raises a cause or writes
  // the mask itself.
  if (!due || !armed_ || !handler_ || interrupting_) return;
  kernel_.interrupt([this] {
    // Set inside the lambda, so that it marks the handler's run itself and not the request to the
    // kernel.
    interrupting_ = true;
    handler_();
    interrupting_ = false;
  });
}

}  // namespace kest::host
