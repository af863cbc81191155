/*
 * Turns current demands in mA into PWM counts, and converter counts back into calibrated mA that
 * can be judged against the demand. The two directions meet in `stKestActData`: readback counts go
 * in, currents and error flags come out, and `S_actout` waits there to be written. In a frame the
 * check comes before the new output is worked out, so it compares the readback with the
 * `MaDemandwDither` and bands left by the previous pass. What must last from pass to pass, such as
 * filter history, dither time and fault counting, is kept per channel in `states_`. A channel or
 * output number outside a method's range is ignored.
 */
#include "drivers/current_outputs.h"

#include <algorithm>

#include "values/convert.h"

namespace kest::drivers {
namespace {

constexpr uint16_t kPwmPeriod = 14222;
constexpr float kMaxCounts = 13937.56f;  // 98 % of the period
constexpr uint16_t kReadbackSetupWord = 7;

// The readback converters, in mA per count.
constexpr uint16_t kMaxReadback = 2047;
constexpr float kAnalogSourceSlope = 0.04002001f;
// This converter is centred: 1023.5 counts stand for 0 mA, and the full 2047 counts for 81.92 -
// 40.96 = 40.96 mA. Lower counts give a negative current, which is cut to 0 after calibration.
constexpr float kAnalogSourceZeroMa = 40.96048f;
constexpr float kAnalogReturnSlope = 0.01235f;
constexpr float kActuatorSourceSlope = 0.0522f;
constexpr float kHighRangeSourceSlope = 0.4002f;
constexpr float kActuatorReturnSlope = 0.2001f;  // in both ranges

// Dither is one pass up at the middle of its cycle and one pass down at the end.
constexpr uint16_t kDitherUpMs = 20;
constexpr uint16_t kDitherDownMs = 40;
constexpr float kLowRangeFloorMa = 1.375f;
constexpr float kHighRangeFloorMa = 10.5f;

constexpr int16_t kSourceBackupHoldOff = -64;

bool isChannel(int channel) { return isBelow(channel, kCurrentOutputs); }
bool isActuator(int channel) { return isBelow(channel - kAnalogOutputs, kActuators); }

// Only actuators have high-range pairs; the second one's serve any other channel.
int highRangePairsOf(int channel) { return channel == channelOfActuator(0) ? 0 : 1; }

// Writes the limited count back to the record too, so later readers, including the printout, see
// the value that was converted.
float countsOf(uint16_t& readback) {
  readback = std::min(readback, kMaxReadback);
  return readback;
}

// The three checks that watch the source share these flags, so the one that ran last decides what
// the record shows.
ReadbackPath sourcePath(KestActData& data) {
  return {data.SourceRbMa, data.SourceRbLoErr, data.SourceRbHiErr, data.SourceRbErr};
}

ReadbackPath returnPath(KestActData& data) {
  return {data.ReturnRbMa, data.ReturnRbLoErr, data.ReturnRbHiErr, data.ReturnRbErr};
}

// The smallest current that one path by itself is trusted to tell from none.
float smallestCurrent(const FaultBands& bands) { return 1.5f * bands.Act1PercentErr; }

CheckRule singlePathRule(const FaultBands& bands) {
  return {.followsDemand = true, .holdOffBelow = smallestCurrent(bands), .lowRecovery = smallestCurrent(bands)};
}

}  // namespace

void CurrentOutputs::InitKestReadbacksFpga() {
  // The setup word is written while the sequencer stands still, and the sequencer starts again
  // only once it is in place.
  platform_.bus.HVIO_fpgaWrUint16(reg::kSequencer, reg::kSequencerStopped);
  platform_.bus.HVIO_fpgaWrUint16(reg::kReadbackSetup, kReadbackSetupWord);
  platform_.bus.HVIO_fpgaWrUint16(reg::kSequencer, reg::kSequencerRunning);
}

void CurrentOutputs::InitKestActOut(int channel) {
  if (isActuator(channel)) initPwm(platform_.bus, reg::currentOutput(channel), kPwmPeriod);
}

void CurrentOutputs::InitAnalogOut(int output) {
  if (isBelow(output - 1, kAnalogOutputs)) initPwm(platform_.bus, reg::currentOutput(output - 1), kPwmPeriod);
}

void CurrentOutputs::GatherKestSrcRetReadback(int channel) {
  if (!isChannel(channel)) return;
  KestActData& data = stKestActData[channel];
  data.SourceReadback = platform_.bus.HVIO_fpgaRdUint16(reg::sourceReadback(channel)) >> reg::kReadbackShift;
  data.ReturnReadback = platform_.bus.HVIO_fpgaRdUint16(reg::returnReadback(channel)) >> reg::kReadbackShift;
}

// Expects counts in which the 98 % cap and the output lock are already applied, as
// `CalcKestActOutput` does when it forms `S_actout`. Neither is looked at here.
void CurrentOutputs::WriteKestActOut(int channel, float counts) {
  if (!isActuator(channel)) return;
  platform_.bus.HVIO_fpgaWrUint16(reg::currentOutput(channel), static_cast<uint16_t>(saturate(counts)));
}

void CurrentOutputs::WriteAnalogOut(int output, float counts) {
  if (!isBelow(output - 1, kAnalogOutputs)) return;
  // Unlike an actuator's, these counts come straight from the caller, so the lock and the cap have
  // to be applied at the write itself.
  const uint16_t value = control_.outputsLocked() ? 0 : saturate<uint16_t>(std::min(counts, kMaxCounts));
  platform_.bus.HVIO_fpgaWrUint16(reg::currentOutput(output - 1), value);
}

// Limiting the new value to the span of the two before it yields the median without sorting. After
// 12 and 10, a spike of 50 gives 12, and a following 11 gives 11, so one bad sample never gets
// through. The history starts at 0, which makes the very first result 0 for a positive current.
float CurrentOutputs::MedianOfThree::next(float value) {
  const float median = std::clamp(value, std::min(z1_, z2_), std::max(z1_, z2_));
  z2_ = z1_;
  z1_ = value;
  return median;
}

void CurrentOutputs::CalcKestSrcRetReadback(int channel) {
  CalcKestSrcReadback(channel);
  CalcKestRetReadback(channel);
}

void CurrentOutputs::CalcKestSrcReadback(int channel) {
  if (!isChannel(channel)) return;
  KestActData& data = stKestActData[channel];
  const float counts = countsOf(data.SourceReadback);
  // The range is tested before the kind of channel, so `Command` alone selects the high-range
  // slope and the calibration pair that belongs to it. Slope and pair must be chosen by the same
  // condition.
  const float raw = data.highRange()      ? counts * kHighRangeSourceSlope
                    : isActuator(channel) ? counts * kActuatorSourceSlope
                                          : counts * kAnalogSourceSlope - kAnalogSourceZeroMa;
  const int pair = data.highRange() ? cal::sourceHighRange(highRangePairsOf(channel)) : cal::sourceLowRange(channel);
  data.SourceRbMa = std::max(calibration_[pair].apply(raw), 0.0f);
  data.FiltSrcRbMa = states_[channel].sourceFilter.next(data.SourceRbMa);
}

void CurrentOutputs::CalcKestRetReadback(int channel) {
  if (!isChannel(channel)) return;
  KestActData& data = stKestActData[channel];
  const float slope = data.highRange() || isActuator(channel) ? kActuatorReturnSlope : kAnalogReturnSlope;
  const int pair = data.highRange() ? cal::returnHighRange(highRangePairsOf(channel)) : cal::returnLowRange(channel);
  data.ReturnRbMa = std::max(calibration_[pair].apply(countsOf(data.ReturnReadback) * slope), 0.0f);
  data.FiltRtnRbMa = states_[channel].returnFilter.next(data.ReturnRbMa);
}

// The demand with this pass's share of the dither.
float CurrentOutputs::dithered(int channel) {
  KestActData& data = stKestActData[channel];
  // Passes more than 20 ms apart are too slow to place both halves of the cycle, so they get the
  // plain demand.
  if (data.Rategroup > kDitherUpMs) return data.MaDemand;

  const float room = data.MaDemand - (data.highRange() ? kHighRangeFloorMa : kLowRangeFloorMa);
  // With a low-range demand of 5 mA there is room for 3.625 mA, so a dither of 4 is cut to that
  // and the downward pass ends exactly on the 1.375 mA floor. The cut is stored in the record: a
  // demand that rises later does not bring the old amplitude back.
  if (data.Dither > room) data.Dither = std::max(room, 0.0f);
  // Written as a negation so that a NaN amplitude also means no dither.
  if (!(data.Dither > 0.0f)) return data.MaDemand;

  uint16_t& time = states_[channel].TimeCount;
  // The times are compared for equality, so `Rategroup` has to divide 20. At 10 ms the clock runs
  // 0, 10, 20 (up), 30, 40 (down), and then goes on with 10, which makes a cycle of four passes.
  const float swing = time == kDitherUpMs ? data.Dither : time == kDitherDownMs ? -data.Dither : 0.0f;
  time = static_cast<uint16_t>((time == kDitherDownMs ? 0 : time) + data.Rategroup);
  return std::max(data.MaDemand + swing, 0.0f);
}

void CurrentOutputs::CalcKestActOutput(int channel) {
  if (!isActuator(channel)) return;
  const int actuator = channel - kAnalogOutputs;
  KestActData& data = stKestActData[channel];
  const bool high = data.highRange();
  const float current = dithered(channel);

  // Kept for the checks, which must judge by the range that was in force when the output was
  // calculated. Analog channels never come here and stay with the low-range bands.
  states_[channel].bands = high ? kHighRangeBands : kLowRangeBands;
  setBits(platform_.bus, reg::kBoardControl, reg::actuatorHighRange(actuator), high);
  setBits(platform_.bus, reg::kBoardControl, reg::actuatorEnabled(actuator), !data.Shutdown);

  const float calibrated =
      calibration_[high ? cal::actuatorHighRange(actuator) : cal::actuatorLowRange(actuator)].apply(current);
  // A NaN fails this comparison as well, so a demand that is not a number drives 0. A calibration
  // that takes a small demand below zero also ends here.
  const bool driven = calibrated >= 0.0f && !control_.outputsLocked() && !data.Shutdown;
  // The cap can act below the top of the range: at 517.86 counts per mA, 27.5 mA would need 14241
  // counts, and the limit of 13937.56 is reached at about 26.9 mA.
  data.S_actout = driven ? std::min(calibrated * data.SlopeMaBits, kMaxCounts) : 0.0f;
  // This is the current before the output calibration, because the readbacks are corrected to real
  // mA as well. It is limited to the range, so a low-range demand of 30 mA is expected to read
  // back as 27.5.
  data.MaDemandwDither = driven ? std::min(current, high ? kHighRangeMa : kLowRangeMa) : 0.0f;
}

// Both `Shutdown` and, unless the caller opts out, the emergency stop count as a shutdown.
// `periodMs` is taken from the channel's own pass time, so that must be set before a check runs.
CheckInput CurrentOutputs::checkInput(int channel, bool estopShutsDown) const {
  const KestActData& data = stKestActData[channel];
  return {.reference = data.MaDemandwDither,
          .shutdown = data.Shutdown || (estopShutsDown && control_.ReadKestEstop()),
          .periodMs = data.Rategroup,
          .bands = states_[channel].bands};
}

void CurrentOutputs::CheckKestSrcRetReadbackFaults(int channel) {
  if (!isChannel(channel)) return;
  ChannelState& state = states_[channel];
  const CheckRule rule{.followsDemand = true,
                       .holdOffBelow = state.bands.Act5PercentErr,
                       .lowRecovery = 2.0f * state.bands.Act5PercentErr,
                       .holdOffClears = true};
  // Source and return go through a single check object, while each of the other checks has its
  // own, so their counts do not mix.
  state.both.run(checkInput(channel), rule,
                 std::array{sourcePath(stKestActData[channel]), returnPath(stKestActData[channel])});
}

void CurrentOutputs::CheckKestSrcReadbackFaults(int channel) {
  if (!isChannel(channel)) return;
  ChannelState& state = states_[channel];
  state.sourceOnly.run(checkInput(channel), singlePathRule(state.bands),
                       std::array{sourcePath(stKestActData[channel])});
}

void CurrentOutputs::CheckKestRetReadbackFaults(int channel) {
  if (!isChannel(channel)) return;
  ChannelState& state = states_[channel];
  state.returnOnly.run(checkInput(channel), singlePathRule(state.bands),
                       std::array{returnPath(stKestActData[channel])});
}

void CurrentOutputs::CheckKestSrcBkupRBFaults(int channel) {
  if (!isChannel(channel)) return;
  ChannelState& state = states_[channel];
  // `followsDemand` is left at its default here and in the return backup check, unlike in the
  // checks of driven outputs.
  const CheckRule rule{.lowRecovery = smallestCurrent(state.bands), .lowCountInShutdown = kSourceBackupHoldOff};
  state.sourceBackup.run(checkInput(channel, /*estopShutsDown=*/false), rule,
                         std::array{sourcePath(stKestActData[channel])});
}

void CurrentOutputs::CheckKestRetBkupRBFaults(int channel) {
  if (!isChannel(channel)) return;
  ChannelState& state = states_[channel];
  const CheckRule rule{.holdOffBelow = state.bands.Act1PercentErr,
                       .lowRecovery = smallestCurrent(state.bands),
                       .lowCountInShutdown = ReadbackCheck::kHoldOff};
  state.returnBackup.run(checkInput(channel), rule, std::array{returnPath(stKestActData[channel])});
}

// Decides afresh at each call, with no delay and no memory, from the unfiltered current. Neither
// demand nor `Shutdown` is considered, so an output resting at 0 mA reads as open; the caller has
// to choose when the answer means something.
void CurrentOutputs::CheckKestOpenWire(int channel) {
  if (!isChannel(channel)) return;
  KestActData& data = stKestActData[channel];
  // The path refers to the flags in the record, so setting `failed` on this constant object still
  // changes the channel's data.
  const ReadbackPath path = isActuator(channel) ? sourcePath(data) : returnPath(data);
  path.failed = path.current <= states_[channel].bands.Act2PercentErr;
}

void CurrentOutputs::printKestActData(int channel) const {
  if (!isChannel(channel)) return;
  const KestActData& data = stKestActData[channel];
  const auto number = [&](const char* name, int value) { platform_.os.printf("%-16s = %d\n", name, value); };
  const auto real = [&](const char* name, float value) { platform_.os.printf("%-16s = %f\n", name, value); };
  const auto flag = [&](const char* name, bool value) { platform_.os.printf("%-13s = %d\n", name, value); };

  number("SourceReadback", data.SourceReadback);
  number("ReturnReadback", data.ReturnReadback);
  real("SourceRbMa", data.SourceRbMa);
  real("ReturnRbMa", data.ReturnRbMa);
  real("FiltSrcRbMa", data.FiltSrcRbMa);
  real("FiltRtnRbMa", data.FiltRtnRbMa);
  real("MaDemand", data.MaDemand);
  real("MaDemandCal", data.MaDemandCal);
  real("SlopeMaBits", data.SlopeMaBits);
  real("Dither", data.Dither);
  real("DitherCal", data.DitherCal);
  number("Command", data.Command);
  number("Rategroup", data.Rategroup);
  real("S_actout", data.S_actout);
  real("MaDemandwDither", data.MaDemandwDither);
  flag("Shutdown", data.Shutdown);
  flag("SourceRbErr", data.SourceRbErr);
  flag("SourceRbHiErr", data.SourceRbHiErr);
  flag("SourceRbLoErr", data.SourceRbLoErr);
  flag("ReturnRbErr", data.ReturnRbErr);
  flag("ReturnRbHiErr", data.ReturnRbHiErr);
  flag("ReturnRbLoErr", data.ReturnRbLoErr);
}

}  // namespace kest::drivers
