// The block COND_MON.NV_MEM_LOG and its task, which keep the condition monitor's snapshots in the value log.
#pragma once

#include <array>
#include <span>

#include "executive/system_state.h"
#include "persistence/value_log.h"

namespace kest::field {

class ConditionLog {
 public:
  struct Snapshot {
    std::span<float> OUT;
    bool& triggerEdge;
    bool B_ENABLE;
    bool trigger;
    std::span<const float> inputs;
  };

  ConditionLog(platform::Platform& platform, ValueMemory& values, const ApplicationIdentity& identity,
               executive::SystemState& state)
      : file(platform, identity), os_(platform.os), values_(values), state_(state) {}

  void start();
  void stop();

  // One pass of the block. A trigger waits, for as long as it lasts, until the previous snapshot has been written.
  void snapshot(const Snapshot& b);

  persistence::ValueLog file;

 private:
  static constexpr size_t kChannelCount = 11;

  void COND_MON_NV_MEM_LOG_3166();
  void load();
  void store();

  platform::Os& os_;
  ValueMemory& values_;
  executive::SystemState& state_;
  platform::TaskId task_ = platform::TaskId::None;

  // The block fills these and sets the flag; the task writes them and clears it.
  std::array<float, kChannelCount> pendingValues_{};
  bool pending_ = false;
};

}  // namespace kest::field
