// The cross-wired logic that lets exactly one board of a pair drive the I/O.
#pragma once

#include "host/board/io_board.h"

namespace kest::host {

// Why the role last moved, as the failover reason register shows it.
enum class FailoverReason : uint16_t { None, Requested, OwnerDisabled, OwnerDead };

class PairBoard;

class PairArbiter {
 public:
  // It must outlive its boards, and the queue must not run once it is gone.
  explicit PairArbiter(EventQueue& queue) : queue_(queue) {}

 private:
  friend PairBoard;

  // The role moves in an event of its own, together with the interrupts that tell of it.
  void reconsider();
  void decide();
  uint16_t health() const;

  EventQueue& queue_;
  std::array<PairBoard*, 2> boards_{};  // the primary's and the secondary's; null while that CPU is dead
  size_t owner_ = 0;
  FailoverReason reason_ = FailoverReason::None;
};

// An I/O board in a pair: with the arbiter's registers, interrupt counter 1 and a frame timer that can be trimmed. Its
// CPU counts as alive for as long as this lives.
class PairBoard final : public IoBoard {
 public:
  enum class Place : size_t { Primary, Secondary };

  PairBoard(FiberKernel& kernel, PairArbiter& arbiter, Place place);
  ~PairBoard() override;
  PairBoard(const PairBoard&) = delete;
  PairBoard& operator=(const PairBoard&) = delete;

  bool ownsIo() const { return arbiter_.owner_ == place_; }

  // Faults of the crisscross wiring, as this board alone sees them.
  std::optional<bool> stuckRole;
  uint16_t lostHealthBits = 0;

  uint16_t read16(uint32_t address) override;
  void write16(uint32_t address, uint16_t value) override;

 private:
  friend PairArbiter;

  void runCounter(bool running);

  FiberKernel& cpu_;
  PairArbiter& arbiter_;
  size_t place_;
  bool disabled_ = false;
  bool handsOver_ = false;
  std::optional<EventQueue::EventId> counterExpiry_;
};

}  // namespace kest::host
