#include "modbus/hold_off_queue.h"

#include <algorithm>

namespace kest::modbus {

bool ModbusHoldOffQueue::modqput(int32_t delayMs, Key key) {
  if (after(put_) == take_) return false;
  for (size_t k = take_; k != put_; k = after(k)) delayMs -= entries_[k].delayMs;
  entries_[put_] = {delayMs, key};
  put_ = after(put_);
  return true;
}

bool ModbusHoldOffQueue::modqon(Key key) const {
  for (size_t k = take_; k != put_; k = after(k)) {
    if (entries_[k].key == key) return true;
  }
  return false;
}

bool ModbusHoldOffQueue::modqrmv() {
  if (empty()) return false;
  take_ = after(take_);
  return true;
}

bool ModbusHoldOffQueue::isDue(Key key) const {
  return !empty() && entries_[take_].key == key && entries_[take_].delayMs == 0;
}

void ModbusHoldOffQueue::age(int32_t elapsedMs) {
  if (!empty()) entries_[take_].delayMs = std::max(0, entries_[take_].delayMs - elapsedMs);
}

void ModbusHoldOffQueue::expireOldest() {
  if (!empty()) entries_[take_].delayMs = 0;
}

}  // namespace kest::modbus
