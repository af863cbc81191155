// Keeps the backup's 5 ms frames in step with the SysCon's, by the time at which the SysCon's heartbeat arrives.
#pragma once

#include "redundancy/context.h"

namespace kest::redundancy {

class FrameClock {
 public:
  // For how long the network task may outrank the master clock.
  enum class Yield { Short = 300, Long = 1000 };  // µs

  explicit FrameClock(Context& context) : context_(context) {}

  // At the start of every master tick, paired or not.
  void KestMFT_ClockStart();
  // On the backup, for every heartbeat. `sendDelayUs` is how far into its own frame the SysCon sent it.
  void KestMFT_ClockSync(uint32_t sendDelayUs);
  void KestMFT_ClockSetOff();
  // On the backup: whether the two CPUs release their 160 ms groups on the same tick.
  void compareMajorTicks(bool sysconMajorTick);

  uint32_t microsecondsIntoFrame() const;
  uint32_t frameCount();  // the same, as the FPGA has it

  // While a heartbeat is due the network task runs urgently, until it comes or counter 1 runs out.
  void HVtNetYieldEnable(Yield limit);
  void HVtNetYieldDisable();

  bool ExpectSyncMessage = false;
  int16_t MFTBiasVal = 0;         // for the next tick; positive lengthens the frame
  int32_t DRSystemMftInSync = 0;  // heartbeats that came on time

 private:
  // How far a heartbeat is off its time, and which way.
  enum class Band { OnTime, LateSlow, LateMedium, LateFast, EarlySlow, EarlyMedium, EarlyFast };

  void applyBias();
  void setNetworkPriority(int priority);

  Context& context_;
  uint32_t frameStart_ = 0;  // of the microsecond timer
  Band band_ = Band::OnTime;
  int32_t heartbeatsInBand_ = 0;
  uint32_t _MFTInSync = 0;  // major ticks in a row that both CPUs shared
  uint32_t _MFTNotSync = 0;
};

}  // namespace kest::redundancy
