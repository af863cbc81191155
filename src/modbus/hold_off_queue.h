// The slaves that a master leaves alone for a while, in the order in which they get another try.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kest::modbus {

// A delta list: an entry's delay counts from the moment at which the entry ahead of it leaves.
class ModbusHoldOffQueue {
 public:
  using Key = uint32_t;

  // Queues `key` to be due in `delayMs`. False when 15 entries wait already.
  bool modqput(int32_t delayMs, Key key);
  // Whether an entry with this key waits.
  bool modqon(Key key) const;
  // Drops the oldest entry. False when there is none.
  bool modqrmv();

  // Whether the oldest entry has this key and its delay has run down.
  bool isDue(Key key) const;
  // Runs the oldest entry's delay down, by `elapsedMs` or altogether.
  void age(int32_t elapsedMs);
  void expireOldest();

 private:
  struct Entry {
    int32_t delayMs = 0;
    Key key = 0;
  };
  static constexpr size_t kSlots = 16;

  static size_t after(size_t index) { return (index + 1) % kSlots; }
  bool empty() const { return put_ == take_; }

  std::array<Entry, kSlots> entries_{};
  size_t put_ = 0;
  size_t take_ = 0;
};

}  // namespace kest::modbus
