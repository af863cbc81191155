// The ring that holds a port's received or waiting frames.
#pragma once

#include <cstddef>
#include <vector>

namespace kest::canopen {

// A ring of n slots holds n - 1 records. It takes no lock: its users hold the interrupt lock.
template <class Record>
class FifoParams {
 public:
  explicit FifoParams(size_t slots) : slots_(slots) {}

  // Empties the ring. Until the first call it takes and gives nothing.
  void FifoOpen() {
    write_ = read_ = 0;
    open_ = true;
  }

  // False when the ring is full or not open.
  bool FifoWrite(const Record& record) {
    if (!open_ || after(write_) == read_) return false;
    slots_[write_] = record;
    write_ = after(write_);
    return true;
  }

  // False when the ring is empty.
  bool FifoRead(Record& record) {
    if (read_ == write_) return false;
    record = slots_[read_];
    read_ = after(read_);
    return true;
  }

  size_t FifoGetCount() const { return write_ >= read_ ? write_ - read_ : write_ + slots_.size() - read_; }
  size_t slotCount() const { return slots_.size(); }

 private:
  size_t after(size_t slot) const { return slot + 1 == slots_.size() ? 0 : slot + 1; }

  std::vector<Record> slots_;
  size_t write_ = 0;
  size_t read_ = 0;
  bool open_ = false;
};

}  // namespace kest::canopen
