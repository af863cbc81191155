/*
 * Ties the parts of the pair together and runs the task that keeps them going. InitRedundant has
 * to come first, since it starts the streams over which SyncRedundant looks for a partner and
 * settles this CPU's role. Incoming frames reach receive(), which passes each payload to the part
 * that handles its stream. Outgoing changes are queued by the sender and leave from KestRedResync,
 * the periodic task, which also exchanges backup I/O and runs the supervision checks until
 * ApplicationRunning falls.
 */
#include "redundancy/pair.h"

#include <utility>

namespace kest::redundancy {
namespace {

constexpr int kDataProducerPriority = 8;
constexpr int kTaskPriority = 39;
constexpr uint32_t kTaskStackBytes = 8192;
constexpr uint32_t kTaskPeriodMs = 5;
// With a 5 ms sleep in each pass, 102 passes put at least 510 ms between two checks.
constexpr int kPassesPerPickupCheck = 102;
constexpr int32_t kUnknownRevision = -1;

}  // namespace

// The receiver lambda refers to members that are constructed after streams. That holds because no
// consumer task exists until InitRedundant creates it.
Pair::Pair(const Controller& controller)
    : streams(controller.platform.os, [this](Stream stream, Bytes payload) { receive(stream, payload); }),
      context{controller, streams} {
  context.interrupts.connect(drivers::Cause::Failover, [this] { supervision.HandleFailover(); });
  context.interrupts.connect(drivers::Cause::Counter1, context.HandleTimer1Function);
}

void Pair::InitRedundant() {
  context.RedundantCpusExpected = true;
  roles.enterRedundantMode();
  context.interrupts.retrigger();  // a single CPU leaves the interrupt controller off
  // The chassis must be known before the streams start, because it selects the exchange ids they
  // send with and the partner whose ids they accept.
  const Chassis chassis = roles.DetermineChassisNumber();
  streams.CreateNWConsumers(chassis);
  streams.CreateNWProducers(chassis, kDataProducerPriority);
  task_ = context.os.HVOS_CreateProcess([this] { KestRedResync(); }, kTaskStackBytes, kTaskPriority, "KestRedResync");
  context.platform.devices.CpuSlot = chassis == Chassis::Primary ? platform::kFirstCpuSlot : platform::kSecondCpuSlot;
}

bool Pair::SyncRedundant() {
  records.InvalidateCompatableData();
  records.LoadCompatableData();

  bool mayRun = true;
  if (heartbeat.CheckIfOtherCPUIsRunning()) {
    context.system.VmeMasterController = false;
    mayRun = handshake.KestRedBackupResync();
  } else {
    records.noteRevisions(kUnknownRevision);
    if (context.isPrimary()) {
      ++context.IamSysconCnt;
      handshake.IsCompatibleSyscon(Handshake::Occasion::StartUp);
    } else {
      // Without a running partner the compatibility check can refuse only the secondary; the
      // primary keeps mayRun true.
      mayRun = handshake.IsCompatibleBackup(Handshake::Occasion::StartUp);
    }
  }
  return mayRun && !roles.outOfService();
}

void Pair::EndRedundant() {
  // The task goes before the streams because it sends through them. The exchange leaves None
  // behind, so a second call does not name the old task again.
  context.os.HVOS_KillProcess(std::exchange(task_, platform::TaskId::None));
  streams.EndRedundant();
}

void Pair::receive(Stream stream, Bytes payload) {
  context.data._RTN_CFail = false;
  switch (stream) {
    case Stream::SyncStatus: return heartbeat.ReceiveStatusValues(payload);
    case Stream::LatchAe: return fragments.ReceiveLatchAEData(payload);
    case Stream::SystemStatus: return records.receive(payload);
    case Stream::SendSysMessage: return receiver.RecvKestRedMessage(payload);
    case Stream::BackupIoMessage: return backupIo.RecvBackupIoValues(payload);
    case Stream::MemSyncMessage: return image.RecvMemSyncValues(payload);
    default:
      // The named cases leave R5Out to R160Out for this branch, so the group runs from 0 to 5:
      // R20Out is 3 and R5Out is 1, which gives group 2.
      const size_t group = static_cast<size_t>(stream) - static_cast<size_t>(Stream::R5Out);
      if (const auto& unpack = context.data.UnpackRGData[group]) unpack(payload);
  }
}

void Pair::KestRedResync() {
  context.os.HVOS_WaitSemaphore(context.system.app_inited);
  while (context.system.ApplicationRunning) {
    if (context.system.VmeMasterController) {
      roles.resumeIfPermitted();
      lookAfterBackup();
    }
    // The ring is emptied on either path, as a caller that finds it full waits for this task to
    // make room. Discarding also keeps old records from a partner that joins later.
    if (context.backupInStep()) {
      sender.EmptySendKestRedMessage();
    } else {
      sender.discard();
    }
    backupIo.exchange();
    supervision.RunTimeDRChecks();
    context.os.HVOS_SleepMillisec(kTaskPeriodMs);
  }
}

void Pair::lookAfterBackup() {
  // The exchange stores the present state and yields that of the previous pass, so the records are
  // invalidated once, on the pass that sees the backup drop out.
  const bool wasInStep = std::exchange(backupWasInStep_, context.backupInStep());
  if (context.backupInStep()) return;
  if (wasInStep) records.InvalidateCompatableData();
  context.data._NumLongAllowed.fill(false);
  // The count is kept while a backup is in step. If it stood at 60 then, the next check comes 42
  // passes after the loss.
  if (++passesSincePickupCheck_ < kPassesPerPickupCheck) return;
  passesSincePickupCheck_ = 0;
  handshake.CheckForBackupResync();
}

// The lambdas hold references into this Pair and its context, so the table must not outlive the
// Pair.
std::vector<std::pair<std::string_view, std::function<void()>>> Pair::shellFunctions() {
  DebugCounters& debug = context.debug;
  platform::Os& os = context.os;
  return {
      {"HVDB_Show", [&, this] { debug.HVDB_Show(os, context.data.HVDB_ShowUnpack); }},
      {"HVDB_ShowRed", [&] { debug.HVDB_ShowRed(os); }},
      {"HVDB_ShowDiag", [&] { debug.HVDB_ShowDiag(os); }},
      {"HVDB_ShowInit", [&] { debug.HVDB_ShowInit(os); }},
      {"HVDB_ShowSupport", [&] { debug.HVDB_ShowSupport(os); }},
      {"HVDB_Clear", [&] { debug.HVDB_Clear(); }},
      {"HVDB_ClearRed", [&] { debug.HVDB_ClearRed(); }},
      {"HVDB_ClearDiag", [&] { debug.HVDB_ClearDiag(); }},
      {"HVDB_ClearInit", [&] { debug.HVDB_ClearInit(); }},
      {"HVDB_ClearSupport", [&] { debug.HVDB_ClearSupport(); }},
      {"HVPrintResyncPacketStats", [&, this] { debug.HVPrintResyncPacketStats(os, context.values.layout()); }},
      {"PrintBaselineRevisionInfo", [] {}},  // service scripts call it, and it has nothing to print
  };
}

}  // namespace kest::redundancy
