// The heartbeat that each CPU sends at every master tick, and what each concludes from the other's.
#pragma once

#include "redundancy/compatibility.h"
#include "redundancy/frame_clock.h"
#include "redundancy/supervision.h"

namespace kest::redundancy {

struct PairStatusHeartbeat {
  static constexpr uint32_t kMarker = 0x12345678;
  static constexpr size_t kWords = 15;

  uint32_t marker = 0;
  uint32_t counter = 0;        // watched by the SysCon
  uint32_t secondCounter = 0;  // watched by the backup
  int32_t footprintPartNumber = 0;
  uint32_t sendDelayUs = 0;  // since the sender's frame began
  uint32_t syncAlarm = 0;
  int32_t backupStatus = 0;
  bool majorTick = false;  // the sender's next tick releases the 160 ms group
  Signal running = Signal::None;
  uint32_t frameCount = 0;
  HardwareView view;

  void encode(std::span<uint8_t> words) const;
  static PairStatusHeartbeat decode(Bytes words);
};

class Heartbeat {
 public:
  Heartbeat(Context& context, Roles& roles, Supervision& supervision, FrameClock& clock, Compatibility& records)
      : context_(context), roles_(roles), supervision_(supervision), clock_(clock), records_(records) {}

  // At every master tick of a pair.
  void KestRedSendStatusValues();
  void ReceiveStatusValues(Bytes payload);

  // Listens for some 2 s.
  bool CheckIfOtherCPUIsRunning();

  // Times that the partner's counter had not moved on by exactly one since the last tick.
  uint32_t BackupWatchdogFault = 0;
  uint32_t SysconWatchdogFault = 0;

 private:
  void watchPartnerCounter();
  void send();
  void judgeBackup();
  void judgeSyscon();
  bool partnerStalled(uint32_t counter);
  bool reportedFailed();

  Context& context_;
  Roles& roles_;
  Supervision& supervision_;
  FrameClock& clock_;
  Compatibility& records_;

  PairStatusHeartbeat _ReceivedStatusVals;
  uint32_t sent_ = 0;
  uint32_t expectedCounter_ = 0;
  uint32_t lastCounter_ = 0;
  // Heartbeats in a row.
  int stalledBeats_ = 0;
  int failedBeats_ = 0;
  int joiningBeats_ = 0;
  bool supervisionIsDue_ = false;
};

}  // namespace kest::redundancy
