#include "redundancy/backup_io.h"

#include <algorithm>

namespace kest::redundancy {
namespace {

constexpr int kPassesPerSend = 10;
constexpr int kPassesToSettle = 32;
constexpr int kMostPassesCounted = 10'000;

// These words tell the state of a backup, so they must not outlive a change of roles.
void clearStatusWords(std::span<uint8_t> buffer) {
  for (const size_t word : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u}) setWord(buffer, word, uint32_t{0});
}

}  // namespace

void BackupIo::exchange() {
  const SystemState& system = context_.system;
  if (system.VmeMasterController) {
    passesAsBackup_ = 0;
    clearStatusWords(outgoing());
    return;
  }

  passesAsBackup_ = std::min(passesAsBackup_ + 1, kMostPassesCounted);
  context_.data._SYS_INFO_HVC_OLC_SWOVER = false;
  if (!system.AllRgExecutedwMMM || ++passesSinceSend_ < kPassesPerSend) return;
  passesSinceSend_ = 0;
  if (passesAsBackup_ > kPassesToSettle) setWord(outgoing(), 0, kRunningMarker);
  clearStatusWords(_BackupIOValuesIn);
  if (system.ApplicationRunning) context_.streams.send(Stream::BackupIoMessage);
}

void BackupIo::RecvBackupIoValues(Bytes payload) {
  std::ranges::copy(payload.first(std::min(payload.size(), kBackupIoBytes)), _BackupIOValuesIn.begin());
}

}  // namespace kest::redundancy
