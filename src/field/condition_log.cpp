/*
 * Splits a snapshot between a block pass, which copies the inputs, and a task, which writes the
 * copy to the value log, so the pass does no storage work itself. One flag hands the copy over:
 * the pass fills it only while the flag is down, and the task lowers the flag after its last
 * write. When the task starts, it first brings the stored values back into the value memory.
 */
#include "field/condition_log.h"

#include <utility>

#include "generated/handles.h"
#include "values/convert.h"

namespace kest::field {
namespace {

constexpr uint32_t kStackBytes = 8192;
constexpr int kPriority = 40;
constexpr uint32_t kStartDelayMs = 1000;
constexpr uint32_t kIdlePollMs = 100;
constexpr uint32_t kPollMs = 250;

}  // namespace

void ConditionLog::start() {
  task_ = os_.HVOS_CreateProcess([this] { COND_MON_NV_MEM_LOG_3166(); }, kStackBytes, kPriority,
                                 "COND_MON_NV_MEM_LOG_3166");
}

void ConditionLog::stop() { os_.HVOS_KillProcess(std::exchange(task_, platform::TaskId::None)); }

void ConditionLog::snapshot(const Snapshot& b) {
  if (!b.B_ENABLE) return;
  if (!b.trigger) b.triggerEdge = false;
  if (!b.trigger || b.triggerEdge || pending_) return;
  b.triggerEdge = true;
  std::ranges::copy(b.inputs, b.OUT.begin());
  std::ranges::copy(b.inputs, pendingValues_.begin());
  // Goes up after the values are in place, since the task takes it as leave to read them.
  pending_ = true;
}

void ConditionLog::COND_MON_NV_MEM_LOG_3166() {
  os_.HVOS_WaitSemaphore(state_.app_inited);
  load();
  os_.HVOS_SleepMillisec(kStartDelayMs);
  while (true) {
    while (!state_.ApplicationRunning) os_.HVOS_SleepMillisec(kIdlePollMs);
    // Kept from before the store, because store() clears the flag and the busy mark is to be
    // dropped only by a round that raised it.
    const bool storing = pending_;
    if (storing) store();
    os_.HVOS_SleepMillisec(kPollMs);
    // The flag is shared with a save of the tunables, which must keep it while this task only looks on.
    if (storing) state_._SYS_INFO_EE_BUSY = false;
  }
}

void ConditionLog::load() {
  static_assert(std::tuple_size_v<decltype(generated::conditionLogValues)> == kChannelCount);
  for (int32_t index = 0; const Handle<float> output : generated::conditionLogValues) {
    values_[output] = file.EEget(index++);
  }
  values_[generated::COND_MON_NV_MEM_LOG_COUNT] = saturate(file.EEget(persistence::ValueLog::kWriteCountIndex));
}

void ConditionLog::store() {
  state_._SYS_INFO_EE_BUSY = true;
  constexpr int32_t kLast = kChannelCount - 1;
  for (int32_t index = 0; index < kLast; ++index) file.EElog(index, false, pendingValues_[index]);
  values_[generated::COND_MON_NV_MEM_LOG_ALM] = !file.EElog(kLast, true, pendingValues_[kLast]);
  int32_t& count = values_[generated::COND_MON_NV_MEM_LOG_COUNT];
  // Adding as unsigned lets the count wrap from 2147483647 to -2147483648, where a signed overflow
  // would be undefined.
  count = static_cast<int32_t>(static_cast<uint32_t>(count) + 1);
  pending_ = false;
}

}  // namespace kest::field
