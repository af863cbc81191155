// A CAN bus in memory.
#include "host/can/can_bus.h"

namespace kest::host {
namespace {

// Far more than a wire carries, yet two nodes that answer each other for ever cannot stop the clock.
constexpr size_t kMaxFramesPerTick = 1000;

}  // namespace

void CanBus::tick() {
  for (CanNode* node : nodes_) node->tick();

  size_t delivered = 0;
  for (; delivered < waiting_.size() && delivered < kMaxFramesPerTick; ++delivered) {
    const Transfer transfer = waiting_[delivered];  // a copy, since an answer may move the queue
    for (CanNode* node : nodes_) {
      if (node != transfer.sender) node->receive(transfer.frame);
    }
  }
  waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<ptrdiff_t>(delivered));
}

void CanBus::announceBitRate(int kbitPerSecond) {
  for (CanNode* node : nodes_) node->setBitRate(kbitPerSecond);
}

}  // namespace kest::host
