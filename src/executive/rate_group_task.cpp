/*
 * Gives a rate group its task, which runs one frame and then suspends itself until the master tick
 * resumes it. release() finds out from two counters whether the last frame was done in time and
 * charges the group if not; it returns false once the charge is over the limit.
 */
#include "executive/rate_group_task.h"

namespace kest::executive {
namespace {

constexpr int kFastestPriority = 11;
constexpr std::array<uint32_t, kRateGroupCount> kStackBytes{33'200, 33'088, 32'768, 32'768, 32'804};
constexpr int32_t kFirstReleaseDelayTicks = 2;

// A good release forgives 1, so the third miss within 64 releases is a slip.
constexpr int32_t kChargePerMiss = 64;
constexpr int32_t kChargeLimit = 128;

}  // namespace

void RateGroupTask::create() {
  frameCount_ = periodTicks() + kFirstReleaseDelayTicks;
  const size_t rank = indexOf(group_);
  pid_ = os_.HVOS_CreateProcess([this] { run(); }, kStackBytes[rank], kFastestPriority + static_cast<int>(rank),
                                nameOf(group_));
}

bool RateGroupTask::release() {
  frameCount_ = periodTicks();
  ++releases_;
  // TaskCounter counts finished frames and TaskCounterZ the releases. run() makes one frame before
  // it first suspends, so the two agree here whenever the last frame is done.
  const bool good = os_.HVOS_ResumeProcess(pid_) && ++TaskCounterZ == TaskCounter;
  if (good) {
    if (slipCount_ > 0) --slipCount_;
    times_.StartTaskTimeForRG(group_);
  } else {
    slipCount_ += kChargePerMiss;
    TaskCounterZ = TaskCounter;  // one late frame costs one charge
  }
  if (slipCount_ > 0) ++_RGSlipCounter;
  return slipCount_ <= kChargeLimit;
}

void RateGroupTask::run() {
  application_.hooks.beginGroup(group_);
  os_.HVOS_WaitSemaphore(application_.state.app_inited);
  const platform::TaskId self = os_.HVOS_GetCurrentProcessid();
  for (;;) {
    runFrame();
    times_.EndTaskTimeForRG(group_);
    // Must come before the suspend; counted after it, a finished frame would look late at the next
    // release.
    ++TaskCounter;
    os_.HVOS_SuspendProcess(self);
    application_.hooks.logFrame(group_);
  }
}

void RateGroupTask::runFrame() {
  const auto& [program, values, field, state, hooks] = application_;
  const size_t own = indexOf(group_);
  for (size_t slower = own + 1; slower < kRateGroupCount; ++slower) {
    if (!sched_move[slower]) continue;
    program.move_vals[own][slower](values);
    sched_move[slower] = false;
  }
  hooks.beginFrame(group_);
  program.runGroup[own]({values, state.VmeMasterController, state.AllRgExecutedwMMM, field});

  if (group_ == RateGroup::R160) {
    // Tested before AllRgExecuted is set, so AllRgExecutedwMMM turns true at the end of the second
    // R160 frame, not the first.
    if (state.AllRgExecuted) state.AllRgExecutedwMMM = true;
    state.AllRgExecuted = true;
  }
}

}  // namespace kest::executive
