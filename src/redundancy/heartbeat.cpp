#include "redundancy/heartbeat.h"

#include <utility>

namespace kest::redundancy {
namespace {

constexpr int kToleratedStalledBeats = 101;
constexpr int kToleratedFailedBeats = 11;
constexpr int kBeatsToJoin = 52;
constexpr uint32_t kFirstListenMs = 2000;
constexpr uint32_t kSecondListenMs = 200;

}  // namespace

void PairStatusHeartbeat::encode(std::span<uint8_t> words) const {
  size_t next = 0;
  const auto put = [&](auto... values) { (setWord(words, next++, values), ...); };
  put(marker, counter, secondCounter, footprintPartNumber, sendDelayUs, syncAlarm, uint32_t{0}, backupStatus,
      uint32_t{majorTick}, running, frameCount, view.health, view.switches, view.control, view.sysconCount);
}

PairStatusHeartbeat PairStatusHeartbeat::decode(Bytes words) {
  return {.marker = wordAt(words, 0),
          .counter = wordAt(words, 1),
          .secondCounter = wordAt(words, 2),
          .footprintPartNumber = wordAt<int32_t>(words, 3),
          .sendDelayUs = wordAt(words, 4),
          .syncAlarm = wordAt(words, 5),
          .backupStatus = wordAt<int32_t>(words, 7),
          .majorTick = wordAt(words, 8) == 1,
          .running = wordAt<Signal>(words, 9),
          .frameCount = wordAt(words, 10),
          .view = {wordAt(words, 11), wordAt(words, 12), wordAt(words, 13), wordAt(words, 14)}};
}

void Heartbeat::KestRedSendStatusValues() {
  const SystemState& system = context_.system;
  if (context_.backupInStep()) watchPartnerCounter();
  send();

  if (system.VmeMasterController) {
    if (context_.backupInStep()) {
      clock_.HVtNetYieldEnable(FrameClock::Yield::Long);
      if (!clock_.ExpectSyncMessage) clock_.HVtNetYieldDisable();
    }
  } else if (!clock_.ExpectSyncMessage) {
    // Lets the network task send the heartbeat before the tick goes on.
    clock_.HVtNetYieldEnable(FrameClock::Yield::Short);
    clock_.HVtNetYieldDisable();
  }

  const bool due = std::exchange(supervisionIsDue_, system.ApplicationRunning && !supervisionIsDue_);
  if (due && system.ApplicationRunning) supervision_.RealTimeDRChecks();
}

void Heartbeat::watchPartnerCounter() {
  if (++expectedCounter_ == _ReceivedStatusVals.counter) return;
  expectedCounter_ = _ReceivedStatusVals.counter;
  ++(context_.system.VmeMasterController ? BackupWatchdogFault : SysconWatchdogFault);
}

void Heartbeat::send() {
  ++sent_;
  const PairStatusHeartbeat beat{.marker = PairStatusHeartbeat::kMarker,
                                 .counter = sent_,
                                 .secondCounter = sent_,
                                 .footprintPartNumber = context_.platform.library.QZVersionGetFootprintPN(),
                                 .sendDelayUs = clock_.microsecondsIntoFrame(),
                                 .syncAlarm = context_.OLC_SyncAlarm,
                                 .backupStatus = context_.system.BackupCpuStatus,
                                 .majorTick = context_.system._MajorTickComming,
                                 .running = Signal::Running,
                                 .frameCount = clock_.frameCount(),
                                 .view = supervision_.ownView()};
  beat.encode(context_.streams.payload(Stream::SyncStatus));
  context_.streams.send(Stream::SyncStatus);
}

void Heartbeat::ReceiveStatusValues(Bytes payload) {
  HeartbeatCounters& counters = context_.debug.heartbeat;
  if (wordCount(payload) < PairStatusHeartbeat::kWords) {
    ++counters.HVDB_StatusValsError;
    return;
  }
  _ReceivedStatusVals = PairStatusHeartbeat::decode(payload);
  supervision_.notePartnerView(_ReceivedStatusVals.view);

  clock_.HVtNetYieldDisable();
  if (!std::exchange(clock_.ExpectSyncMessage, false)) ++counters.HVDB_ExpectSyncError;
  if (_ReceivedStatusVals.marker != PairStatusHeartbeat::kMarker) ++counters.HVDB_StatusValsError;

  if (roles_.outOfService()) return;
  if (context_.system.VmeMasterController) {
    judgeBackup();
  } else {
    judgeSyscon();
  }
}

void Heartbeat::judgeBackup() {
  clock_.KestMFT_ClockSetOff();  // the SysCon's frame is the reference

  if (partnerStalled(_ReceivedStatusVals.counter)) {
    context_.dropBackup();
  } else if (stalledBeats_ == 0 && !context_.backupInStep() && context_.backupIsJoining &&
             ++joiningBeats_ >= kBeatsToJoin) {
    joiningBeats_ = 0;
    context_.backupIsJoining = false;
    context_.system.BackupCpuStatus = SystemState::kBackupHealthy;
    if (context_.data.ActCorrReloadResync) context_.data.ActCorrReloadResync();
  }

  if (!context_.backupInStep()) {
    context_.OLC_SyncAlarm |= _ReceivedStatusVals.syncAlarm & (kRealOutOfRange | kIntegerOutOfRange | kTimerOutOfRange);
  } else if (reportedFailed()) {
    failedBeats_ = 0;
    context_.dropBackup();
    records_.InvalidateCompatableData();
  }
}

void Heartbeat::judgeSyscon() {
  const PairStatusHeartbeat& syscon = _ReceivedStatusVals;
  HeartbeatCounters& counters = context_.debug.heartbeat;
  clock_.KestMFT_ClockSync(syscon.sendDelayUs);

  if (partnerStalled(syscon.secondCounter)) {
    counters.HVDB_RedundantFlt5.note(syscon.secondCounter, lastCounter_, stalledBeats_);
    roles_.ShutdownBackupCPU(ShutdownReason::SysconStalled);
  } else if (stalledBeats_ == 0 && !context_.backupInStep()) {
    context_.system.BackupCpuStatus = syscon.backupStatus;
  } else if (stalledBeats_ == 0 && reportedFailed()) {
    counters.HVDB_RedundantFlt4.note(0, syscon.secondCounter, failedBeats_);
    roles_.ShutdownBackupCPU(ShutdownReason::ReportedFailed);
  }
  clock_.compareMajorTicks(syscon.majorTick);
}

// A partner that has stalled must shake hands anew, so both records are cleared at that moment.
bool Heartbeat::partnerStalled(uint32_t counter) {
  if (std::exchange(lastCounter_, counter) != counter) {
    stalledBeats_ = 0;
  } else if (stalledBeats_ <= kToleratedStalledBeats && ++stalledBeats_ > kToleratedStalledBeats) {
    records_.InvalidateCompatableData();
  }
  return stalledBeats_ > kToleratedStalledBeats;
}

bool Heartbeat::reportedFailed() {
  failedBeats_ = _ReceivedStatusVals.backupStatus == SystemState::kNoBackup ? failedBeats_ + 1 : 0;
  return failedBeats_ > kToleratedFailedBeats;
}

// The second, short wait makes sure that the partner has not stopped during the first.
bool Heartbeat::CheckIfOtherCPUIsRunning() {
  const auto hearsWithin = [this](uint32_t ms) {
    _ReceivedStatusVals.running = Signal::None;
    context_.os.HVOS_SleepMillisec(ms);
    return _ReceivedStatusVals.running == Signal::Running;
  };
  return hearsWithin(kFirstListenMs) && hearsWithin(kSecondListenMs);
}

}  // namespace kest::redundancy
