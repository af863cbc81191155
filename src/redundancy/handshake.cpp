/*
 * Brings two CPUs together, at start-up or when a backup is picked up by a running SysCon. Each
 * side writes control words into its own record, sends it, and watches the partner's record for
 * the answer: hello, acknowledge, then the SysCon's verdict. A side that gets no hello or
 * acknowledge in time goes on alone. For a pickup, a request and a ready word come before the same
 * exchange. Both sides clear the records after a pickup, so that old words do not start or answer
 * another one.
 */
#include "redundancy/handshake.h"

#include <utility>

#include "values/directory.h"

namespace kest::redundancy {
namespace {

constexpr uint32_t kPollMs = 10;
// With 10 ms between polls, the hello may take 30 s at start-up but 0.5 s in a pickup, the
// acknowledge 1 s and the verdict 20 s.
constexpr int kHelloPolls = 3000;
constexpr int kPickupHelloPolls = 50;  // the SysCon's pair task has other work
constexpr int kAcknowledgePolls = 100;
constexpr int kVerdictPolls = 2000;
constexpr uint32_t kPickupPollMs = 100;
constexpr int kPickupPolls = 600;
constexpr uint32_t kRunAloneSettleMs = 120;
constexpr uint32_t kRejoinSettleMs = 20;

template <class T>
T comparable(T value) {
  return value;
}
// Timer tunables are compared with their limits by the seconds field alone; this overload is
// preferred to the template for HVTime.
uint32_t comparable(HVTime time) { return time.seconds; }

}  // namespace

// Sends the record again before every look, so a partner that starts late or loses a packet still
// gets it. Even when the wanted word is already there, the record goes out once.
bool Handshake::sendUntil(Control word, Signal wanted, int polls, uint32_t intervalMs) {
  return context_.poll(polls, intervalMs, [&] {
    records_.send();
    return records_.heard(word) == wanted;
  });
}

void Handshake::runAlone() {
  roles_.enableCpu();
  context_.os.HVOS_SleepMillisec(kRunAloneSettleMs);
  roles_.CheckRunAlone();
}

void Handshake::IsCompatibleSyscon(Occasion occasion) {
  const bool pickup = occasion == Occasion::Pickup;
  records_.say(Control::Hello, Signal::SysconHello);
  // The old answers are wiped before the hello is sent, or the backup could take a verdict from an
  // earlier handshake for the new one.
  records_.say(Control::Acknowledge, Signal::None);
  records_.say(Control::Verdict, Signal::None);
  if (!sendUntil(Control::Hello, Signal::BackupHello, pickup ? kPickupHelloPolls : kHelloPolls, kPollMs)) {
    return runAlone();
  }
  records_.say(Control::Acknowledge, Signal::SysconAcknowledge);
  if (!sendUntil(Control::Acknowledge, Signal::BackupAcknowledge, kAcknowledgePolls, kPollMs)) return runAlone();

  context_.interrupts.EnableFailoverIntr();
  uint32_t refusals = 0;
  // A pickup skips the role test, since this CPU is already running as SysCon.
  if (pickup) {
    supervision_.ResetDRCommsCheck();
  } else if (!roles_.SetSyscon_Backup()) {
    refusals = kRoleTestFailed;
  }
  // The software is judged even after a failed role test, so one verdict carries all the reasons:
  // a failed test and a different OS version give 1 | 16 = 17.
  refusals |= records_.judgePartner();
  if (refusals == 0) {
    accept(occasion);
  } else {
    refuse(refusals);
  }
  records_.send();
}

void Handshake::accept(Occasion occasion) {
  // The image must go out before the verdict: on hearing Compatible, the backup checks at once
  // whether its image is complete.
  image_.RedMemoryUpdateMaster();
  context_.report("CPU: SysCon  -  Status: ** Backup Ready **!");
  context_.backupIsJoining = true;
  // The detail is 1 when the applications match and 0 when they differ; join() tests for exactly
  // 1.
  records_.sayVerdict(Signal::Compatible, context_.CurrentAppsMatch);
  if (occasion == Occasion::StartUp) context_.system.BackupCpuStatus = SystemState::kBackupHealthy;
}

void Handshake::refuse(uint32_t refusals) {
  context_.dropBackup();
  context_.report("CPU: SysCon  -  Status: ** Backup not running **!");
  records_.sayVerdict(Signal::NotCompatible, refusals);
}

// True does not prove that a pair was formed: it is also the result when no partner answers and
// this CPU runs alone. A refusal, a verdict that never comes or an incomplete image gives false.
bool Handshake::IsCompatibleBackup(Occasion occasion) {
  records_.say(Control::Hello, Signal::BackupHello);
  records_.say(Control::Acknowledge, Signal::None);
  const bool greeted = sendUntil(Control::Hello, Signal::SysconHello, kHelloPolls, kPollMs);
  if (greeted) {
    // The request is withdrawn once the SysCon has greeted, so that it is not read as a new one
    // later.
    records_.say(Control::Pickup, Signal::None);
    records_.say(Control::Acknowledge, Signal::BackupAcknowledge);
  }
  if (!greeted || !sendUntil(Control::Acknowledge, Signal::SysconAcknowledge, kAcknowledgePolls, kPollMs)) {
    runAlone();
    return true;
  }

  roles_.KestDrRuningAlone = RunAlone::No;
  context_.interrupts.EnableFailoverIntr();
  if (occasion == Occasion::Pickup) {
    if (!rejoinHardware()) return false;
  } else if (!roles_.SetSyscon_Backup()) {
    return true;
  }

  const Signal verdict = awaitVerdict();
  if (verdict == Signal::NotCompatible) reportRefusals(records_.heardVerdictDetail());
  return verdict == Signal::Compatible && join();
}

bool Handshake::rejoinHardware() {
  // Health is checked before the CPU is enabled; a failed check is recorded as a crisscross fault
  // and ends the pickup.
  if (!roles_.isHealthy()) {
    roles_.SetCCFault();
    context_.report("Backup CPU failed, check DR crisscross connections!");
    return false;
  }
  roles_.enableCpu();
  context_.os.HVOS_SleepMillisec(kRejoinSettleMs);
  roles_.leaveRoleToPartner();
  return true;
}

// A backup that is not in step yet must not be left holding the role.
Signal Handshake::awaitVerdict() {
  for (int k = 0; k < kVerdictPolls; ++k) {
    const Signal verdict = records_.heard(Control::Verdict);
    if (verdict == Signal::Compatible || verdict == Signal::NotCompatible) return verdict;
    const bool hadRole = roles_.TestSysCon();
    context_.os.HVOS_SleepMillisec(kPollMs);
    // The role is given up only if it was held both before and after the sleep, so a passing
    // glimpse of it is ignored.
    if (hadRole && roles_.TestSysCon()) roles_.leaveRoleToPartner();
  }
  return Signal::None;
}

bool Handshake::join() {
  context_.CurrentAppsMatch = records_.heardVerdictDetail() == 1;
  // With different applications, the values in memory may lie outside this application's limits,
  // so they are checked before the backup may join.
  if (!context_.CurrentAppsMatch && !VerifyTunableRange()) return false;

  const ResyncStatistics& image = context_.debug.resync;
  context_.backupIsJoining = image.complete();
  if (image.complete()) {
    context_.report("CPU: Backup  -  Status: ** Backup Ready **!");
    return true;
  }
  context_.report("CPU: Backup  -  Status: ** Backup Failed to resync, see log.txt for more details**!");
  platform::Library& library = context_.platform.library;
  library.HVLogMsg(
      "Resync was incomplete because backup controller did not recieve some MR_X values from the Syscon. Please "
      "re-check the ethernet connection\n");
  library.HVLogMsg(platform::HVIO_sprintf(
      "IncorrectResyncPacketCounter=%d,ResyncStartPacketRecieved=%d,ResyncEndPacketRecieved=%d\n",
      image.IncorrectResyncPacketCounter, image.ResyncStartPacketRecieved, image.ResyncEndPacketRecieved));
  return false;
}

// Each bit has its own text, and several may be reported. 0x50, for example, gives the OS version
// line as a status and the line on the missing permissive in the online-change log and the events.
void Handshake::reportRefusals(uint32_t refusals) {
  using Text = std::pair<Refusal, std::string_view>;
  constexpr Text kStates[] = {
      {kRoleTestFailed, "CPU: Backup  -  Status: ** Backup SYSCON Test failed **!"},
      {kFootprintVersionDiffers, "CPU: Backup  -  Status: ** Footprint Mismatch1 **!"},
      {kFootprintPartNumberDiffers, "CPU: Backup  -  Status: ** Footprint Mismatch2 **!"},
      {kApplicationDiffers, "CPU: Backup  -  Status: ** Applicaton Mismatch **!"},
      {kOsVersionDiffers, "CPU: Backup  -  Status: ** OSVersion Mismatch **!"},
      {kOsReleaseDateDiffers, "CPU: Backup  -  Status: ** OSReleaseDate Mismatch **!"},
  };
  constexpr Text kLogLines[] = {
      {kOnlineChangeForbidden, "CPU: Backup  -  OLC not allowed, BDX permissive not set"},
      {kBaselinesDiffer, "CPU: Backup  -  OLC not allowed, Baseline do not match"},
      {kRevisionsDiffer, "CPU: Backup  -  REVISION blocks are not compatible"},
  };
  for (const auto& [refusal, text] : kStates) {
    if (refusals & refusal) context_.report(text);
  }
  for (const auto& [refusal, line] : kLogLines) {
    if (refusals & refusal) context_.HVLogOLCEvent(line, true);
  }
}

bool Handshake::KestRedBackupResync() {
  // There is no overall limit: the caller is held here, in rounds of about 60 s, until the SysCon
  // is ready.
  do {
    records_.say(Control::Pickup, Signal::PickupRequest);
  } while (!sendUntil(Control::Pickup, Signal::PickupReady, kPickupPolls, kPickupPollMs));

  context_.os.print("The SYSCON is ready to check my compatibility\n");
  const bool joined = IsCompatibleBackup(Occasion::Pickup);
  IAmAPickupCPU = true;
  records_.InvalidateCompatableData();
  return joined;
}

void Handshake::CheckForBackupResync() {
  records_.LoadCompatableData();
  // Running is not the hello that a backup waits for, so a CPU at that stage does not go on until
  // a real handshake starts.
  records_.say(Control::Hello, Signal::Running);
  records_.send();
  if (records_.heard(Control::Pickup) != Signal::PickupRequest) return;

  if (roles_.KestDrRuningAlone == RunAlone::Standby) {
    // Announced once only, although the request may be seen again at every check.
    if (!std::exchange(standbyAnnounced_, true)) context_.announce("Resync not allowed when in STANDBY mode");
    return;
  }
  // The backup begins its hello only after hearing this word. The handshake leaves the word in
  // place, so each later send repeats it.
  records_.say(Control::Pickup, Signal::PickupReady);
  records_.send();
  IsCompatibleSyscon(Occasion::Pickup);
  // Without this the partner's request would still stand in the record, and the next check would
  // start another pickup.
  records_.InvalidateCompatableData();
}

bool Handshake::VerifyTunableRange() {
  // Each table is checked before the results are combined, so a fault in one does not hide faults
  // in the others.
  const bool reals = verifyRange(context_.tables._an_tune, kRealOutOfRange, OLC_SyncValue[0]);
  const bool integers = verifyRange(context_.tables._int_tune, kIntegerOutOfRange, OLC_SyncValue[1]);
  const bool timers = verifyRange(context_.data._tmr_tune, kTimerOutOfRange, OLC_SyncValue[2]);
  return reals && integers && timers;
}

template <class Limits>
bool Handshake::verifyRange(std::span<const Limits> table, SyncAlarm alarm, int32_t& direction) {
  bool allInRange = true;
  for (const Limits& limits : table) {
    const auto value = comparable(context_.values[limits.value]);
    // Both limits are allowed values: for 10 to 50, 50 passes, 60 gives direction 1 and 5 gives
    // -1.
    if (value >= limits.minimum && value <= limits.maximum) continue;  // which not-a-number never is
    allInRange = false;
    // With several values out of range the last one sets the direction, while each gets its own
    // log line. A not-a-number counts as too high, and a table wholly in range leaves the
    // direction as it was.
    direction = value < limits.minimum ? -1 : 1;
    context_.dropBackup();
    context_.OLC_SyncAlarm |= alarm;
    context_.HVLogOLCEvent(platform::HVIO_sprintf("CPU: Backup - Block %s: Tunable out of range",
                                                  Directory(context_.tables).get_block_name(limits.value)),
                           true);
  }
  return allInRange;
}

}  // namespace kest::redundancy
