// How a backup comes to follow a SysCon: at a common start, or by being picked up by one that is already running.
//
// Each greets and acknowledges the other. The SysCon then judges the backup's software, sends its value memory and
// gives its verdict.
#pragma once

#include "redundancy/compatibility.h"
#include "redundancy/memory_image.h"
#include "redundancy/supervision.h"

namespace kest::redundancy {

class Handshake {
 public:
  enum class Occasion { StartUp, Pickup };

  Handshake(Context& context, Compatibility& records, Roles& roles, Supervision& supervision, MemoryImage& image)
      : context_(context), records_(records), roles_(roles), supervision_(supervision), image_(image) {}

  // The two sides. Without a partner either runs alone. False when this CPU must not run as backup.
  void IsCompatibleSyscon(Occasion occasion);
  bool IsCompatibleBackup(Occasion occasion);

  // Asks to be picked up, for as long as it takes.
  bool KestRedBackupResync();
  // Picks up a backup if one is asking.
  void CheckForBackupResync();

  // After an online change the SysCon's values may lie outside this application's limits.
  bool VerifyTunableRange();

  bool IAmAPickupCPU = false;
  std::array<int32_t, 3> OLC_SyncValue{};  // of the last real, integer and timer out of range: 1 above, -1 below

 private:
  bool sendUntil(Control word, Signal wanted, int polls, uint32_t intervalMs);
  void runAlone();
  void accept(Occasion occasion);
  void refuse(uint32_t refusals);
  bool rejoinHardware();
  Signal awaitVerdict();
  bool join();
  void reportRefusals(uint32_t refusals);
  template <class Limits>
  bool verifyRange(std::span<const Limits> table, SyncAlarm alarm, int32_t& direction);

  Context& context_;
  Compatibility& records_;
  Roles& roles_;
  Supervision& supervision_;
  MemoryImage& image_;
  bool standbyAnnounced_ = false;
};

}  // namespace kest::redundancy
