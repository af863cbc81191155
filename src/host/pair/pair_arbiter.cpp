#include "host/pair/pair_arbiter.h"

#include <utility>

#include "platform/pair_registers.h"

namespace kest::host {
namespace {

namespace reg = platform::pair_register;

constexpr Time kTimerCount = std::chrono::nanoseconds(500);  // of the frame timer, its bias and the counters
constexpr int kCounter1 = 0;

}  // namespace

void PairArbiter::reconsider() {
  queue_.post(Time::zero(), [this] { decide(); });
}

void PairArbiter::decide() {
  PairBoard* const owner = boards_[owner_];
  const PairBoard* const other = boards_[1 - owner_];
  const bool requested = owner != nullptr && std::exchange(owner->handsOver_, false);
  const FailoverReason reason = owner == nullptr   ? FailoverReason::OwnerDead
                                : owner->disabled_ ? FailoverReason::OwnerDisabled
                                : requested        ? FailoverReason::Requested
                                                   : FailoverReason::None;
  if (reason == FailoverReason::None || other == nullptr || other->disabled_) return;

  owner_ = 1 - owner_;
  reason_ = reason;
  for (PairBoard* board : boards_) {
    if (board != nullptr) board->raise(drivers::Cause::Failover);
  }
}

uint16_t PairArbiter::health() const {
  return (boards_[0] ? reg::kPrimaryHealthy : 0) | (boards_[1] ? reg::kSecondaryHealthy : 0);
}

PairBoard::PairBoard(FiberKernel& kernel, PairArbiter& arbiter, Place place)
    : IoBoard(kernel), cpu_(kernel), arbiter_(arbiter), place_(static_cast<size_t>(place)) {
  arbiter_.boards_[place_] = this;
  arbiter_.reconsider();
}

PairBoard::~PairBoard() {
  runCounter(false);
  arbiter_.boards_[place_] = nullptr;
  arbiter_.reconsider();
}

uint16_t PairBoard::read16(uint32_t address) {
  switch (address) {
    case reg::kControl: return drivers::withBits(IoBoard::read16(address), reg::kSyscon, stuckRole.value_or(ownsIo()));
    case reg::kHealth: return drivers::withBits(arbiter_.health(), lostHealthBits, false);
    case reg::kFailoverReason: return static_cast<uint16_t>(arbiter_.reason_);
    case reg::kFrameCount: return static_cast<uint16_t>(cpu_.sinceTick() / kTimerCount);
    default: return IoBoard::read16(address);
  }
}

void PairBoard::write16(uint32_t address, uint16_t value) {
  switch (address) {
    case reg::kControl:
      if ((value & reg::kHandOver) != 0 && ownsIo()) {
        handsOver_ = true;
        arbiter_.reconsider();
      }
      value = drivers::withBits(value, reg::kHandOver, false);
      break;
    case reg::kCpuDisable:
      disabled_ = value == reg::kCpuDisabled;
      arbiter_.reconsider();
      break;
    case reg::kFrameBiasEnable:
      if (value == 1) cpu_.delayNextTick(static_cast<int16_t>(IoBoard::read16(reg::kFrameBias)) * kTimerCount);
      break;
    case drivers::reg::counterControl(kCounter1): runCounter(value == drivers::reg::kCounterInterrupting); break;
  }
  IoBoard::write16(address, value);
}

void PairBoard::runCounter(bool running) {
  EventQueue& queue = cpu_.queue();
  if (counterExpiry_) queue.cancel(*std::exchange(counterExpiry_, std::nullopt));
  if (!running) return;
  counterExpiry_ = queue.post(IoBoard::read16(drivers::reg::counterPeriod(kCounter1)) * kTimerCount,
                              [this] { raise(drivers::Cause::Counter1); });
}

}  // namespace kest::host
