/*
 * Measures on each heartbeat how far the backup's frame is from the SysCon's, and turns a lasting
 * error into a bias for the FPGA's frame length. KestMFT_ClockSync only stores the bias; the next
 * KestMFT_ClockStart writes it and resets it. A separate comparison of the 160 ms ticks finds
 * frames that are aligned but counted differently.
 */
#include "redundancy/frame_clock.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/pair_registers.h"

namespace kest::redundancy {
namespace {

namespace reg = platform::pair_register;

constexpr int kYieldCounter = 1;
constexpr int kUrgentNetworkPriority = 5;
constexpr int kUsualNetworkPriority = 20;

constexpr uint32_t kDelayMask = 0xFFFFFF;
constexpr int32_t kFrameUs = 5000;
constexpr int32_t _Adj_DTimeKest = 160;  // µs that a heartbeat takes to cross

// An error beyond a band's limit (µs) is corrected by its bias (FPGA units).
constexpr int32_t _Adj_DVTime1 = 1000;
constexpr int32_t _Adj_DVTime2 = 100;
constexpr int32_t _Adj_DVTime3 = 10;
constexpr int16_t _AdjFast = 200;
constexpr int16_t _AdjMed = 40;
constexpr int16_t _AdjSlow = 2;

// Heartbeats that an error must last first. Once the clocks have agreed, a late one is more likely the network's doing.
constexpr int32_t _KestDelayAdjCountSlow = 1;
// The count must exceed the patience, so a medium or large error is first corrected at its 5th
// heartbeat, later at the 101st, or the 121st with the runtime adder.
constexpr int32_t kPatienceAtFirst = 4;
constexpr int32_t kPatienceOnceInSync = 100;
constexpr int32_t _KestRuntimeAdder = 20;
constexpr int32_t kHeartbeatsForSync = 100;
constexpr uint32_t kMajorTicksForSync = 32;

constexpr int32_t kMostHeartbeatsCounted = 10'000;
constexpr uint32_t kToleratedMajorTickMisses = 20;

}  // namespace

void FrameClock::KestMFT_ClockStart() {
  // The tick runs a little after the frame began, so the FPGA's count is taken off to get the true
  // start.
  frameStart_ = context_.platform.kernel.HVGetTimer() - frameCount();
  const bool syscon = context_.system.VmeMasterController;
  // A flag still set from the previous tick means that no heartbeat came in between.
  if (std::exchange(ExpectSyncMessage, true)) {
    ClockCounters& counters = context_.debug.clock;
    ++(syscon ? counters.HVDB_BackupSyncMissed : counters.HVDB_SysconSyncMissed);
  }
  // The SysCon's clock is the reference and is never biased here.
  if (syscon) return;
  HVtNetYieldEnable(Yield::Long);
  applyBias();
}

void FrameClock::applyBias() {
  platform::Bus& bus = context_.platform.bus;
  bus.HVIO_fpgaWrUint16(reg::kFrameBias, static_cast<uint16_t>(MFTBiasVal));
  // The stored bias is used once: the next tick writes 0 unless another heartbeat has asked for a
  // correction.
  if (std::exchange(MFTBiasVal, int16_t{0}) != 0) bus.HVIO_fpgaWrUint16(reg::kFrameBiasEnable, 1);
}

void FrameClock::KestMFT_ClockSync(uint32_t sendDelayUs) {
  auto arrival = static_cast<int32_t>(microsecondsIntoFrame());
  // An arrival in the second half of the frame counts as early for the next one: 4900 becomes
  // -100. With a send delay of 0 the error is then -260, which is in the medium band and gives a
  // bias of -40.
  if (arrival > kFrameUs / 2) arrival -= kFrameUs;
  const int32_t error = arrival - (_Adj_DTimeKest + static_cast<int32_t>(sendDelayUs & kDelayMask));
  const bool late = error > 0;

  int32_t patience = DRSystemMftInSync > kHeartbeatsForSync ? kPatienceOnceInSync : kPatienceAtFirst;
  if (_MFTInSync > kMajorTicksForSync) patience += _KestRuntimeAdder;

  Band band = Band::OnTime;
  int16_t bias = 0;
  if (std::abs(error) > _Adj_DVTime1) {
    band = late ? Band::LateFast : Band::EarlyFast;
    bias = _AdjFast;
  } else if (std::abs(error) > _Adj_DVTime2) {
    band = late ? Band::LateMedium : Band::EarlyMedium;
    bias = _AdjMed;
  } else if (std::abs(error) > _Adj_DVTime3) {
    band = late ? Band::LateSlow : Band::EarlySlow;
    bias = _AdjSlow;
    patience = _KestDelayAdjCountSlow;
  } else {
    MFTBiasVal = 0;
    DRSystemMftInSync = std::min(DRSystemMftInSync + 1, kMostHeartbeatsCounted);
  }

  // Late and early are separate bands, so jitter that changes sign keeps restarting the count.
  if (std::exchange(band_, band) != band) heartbeatsInBand_ = 0;
  heartbeatsInBand_ = std::min(heartbeatsInBand_ + 1, kMostHeartbeatsCounted);
  if (heartbeatsInBand_ <= patience) return;
  MFTBiasVal = late ? bias : static_cast<int16_t>(-bias);
  // The larger corrections go on with every heartbeat; the fine one waits anew each time.
  if (bias == _AdjSlow) heartbeatsInBand_ = 0;
}

void FrameClock::KestMFT_ClockSetOff() {
  context_.platform.bus.HVIO_fpgaWrUint16(reg::kFrameBias, 0);
  context_.platform.bus.HVIO_fpgaWrUint16(reg::kFrameBiasEnable, 0);
  MFTBiasVal = 0;
}

void FrameClock::compareMajorTicks(bool sysconMajorTick) {
  // More than 20 misses in a row have the rate groups' frame counts set anew. Only ticks that are
  // major on the SysCon count as shared or missed.
  if (_MFTNotSync > kToleratedMajorTickMisses) {
    if (context_.data.SetRGFrameCounts) context_.data.SetRGFrameCounts();
    _MFTNotSync = 0;
  }
  if (!sysconMajorTick) return;
  const bool shared = context_.system._MajorTickComming;
  _MFTInSync = shared ? _MFTInSync + 1 : 0;
  _MFTNotSync = shared ? 0 : _MFTNotSync + 1;
}

uint32_t FrameClock::microsecondsIntoFrame() const {
  // The mask keeps the difference right when the timer wraps between the two readings.
  return (context_.platform.kernel.HVGetTimer() - frameStart_) & kDelayMask;
}

uint32_t FrameClock::frameCount() { return context_.platform.bus.HVIO_fpgaRdUint16(reg::kFrameCount) / 2u; }

void FrameClock::HVtNetYieldEnable(Yield limit) {
  // The counter is armed before the priority rises, so the urgent turn has a limit from its
  // beginning.
  context_.interrupts.EnableCounterIntr(kYieldCounter, static_cast<int>(limit));
  setNetworkPriority(kUrgentNetworkPriority);
}

void FrameClock::HVtNetYieldDisable() {
  context_.interrupts.DisableCounterIntr(kYieldCounter);
  setNetworkPriority(kUsualNetworkPriority);
}

void FrameClock::setNetworkPriority(int priority) {
  context_.os.HVOS_SetProcessPriority(context_.os.HVOS_GetProcessId("tNet0"), priority);
}

}  // namespace kest::redundancy
