// The value memory: every input, output, setting and hidden state of every block.
#pragma once

#include <memory>
#include <span>
#include <tuple>

#include "values/types.h"

namespace kest {

// How many slots of one type there are. They lie in one array, in this order.
struct SlotCounts {
  uint32_t own = 0;     // mr_: the blocks' fields and hidden words
  uint32_t down = 0;    // dn_: copies of a faster group's values for a slower reader
  uint32_t up = 0;      // up_: copies of a slower group's values for a faster reader
  uint32_t delays = 0;  // _zblock: the captured inputs of unit delays

  constexpr uint32_t total() const { return own + down + up + delays; }
};

// Indexed by ValueType.
using MemoryLayout = std::array<SlotCounts, kValueTypeCount>;

// Begins cleared. Slots never move, so references to them stay good for as long as the memory lives.
class ValueMemory {
 public:
  explicit ValueMemory(const MemoryLayout& layout);

  template <class T>
  T& operator[](Handle<T> handle) {
    return data<T>()[handle.index];
  }
  template <class T>
  const T& operator[](Handle<T> handle) const {
    return data<T>()[handle.index];
  }

  // The slot must be of type T.
  template <class T>
  T& at(Slot slot) {
    return data<T>()[slot.index];
  }
  template <class T>
  const T& at(Slot slot) const {
    return data<T>()[slot.index];
  }

  // Calls `visitor` with a reference to the value, whatever its type.
  template <class Visitor>
  decltype(auto) visit(Slot slot, Visitor&& visitor) {
    switch (slot.type) {
      case ValueType::Bool: return visitor(at<bool>(slot));
      case ValueType::Real: return visitor(at<float>(slot));
      case ValueType::Int: return visitor(at<int32_t>(slot));
      case ValueType::Time: return visitor(at<HVTime>(slot));
      default: return visitor(at<TextSlot>(slot));
    }
  }

  // Every slot of a type, exchange slots and delay buffers included.
  template <class T>
  std::span<T> all() {
    return {data<T>(), counts<T>().total()};
  }

  // The blocks' own slots. A slot's index is its place here.
  std::span<bool> mr_b() { return own<bool>(); }
  std::span<float> mr_r() { return own<float>(); }
  std::span<int32_t> mr_i() { return own<int32_t>(); }
  std::span<HVTime> mr_t() { return own<HVTime>(); }
  std::span<TextSlot> mr_c() { return own<TextSlot>(); }

  // The start of each type's array, for the generated code.
  struct Arrays {
    bool* b;
    float* r;
    int32_t* i;
    HVTime* t;
    TextSlot* c;
  };
  Arrays arrays() { return {data<bool>(), data<float>(), data<int32_t>(), data<HVTime>(), data<TextSlot>()}; }

  const MemoryLayout& layout() const { return layout_; }

 private:
  template <class T>
  using Array = std::unique_ptr<T[]>;

  template <class T>
  T* data() const {
    return std::get<Array<T>>(arrays_).get();
  }
  template <class T>
  const SlotCounts& counts() const {
    return layout_[static_cast<size_t>(kValueTypeOf<T>)];
  }
  template <class T>
  std::span<T> own() {
    return {data<T>(), counts<T>().own};
  }
  template <class T>
  Array<T> allocate() const {
    return std::make_unique<T[]>(counts<T>().total());
  }

  MemoryLayout layout_;
  std::tuple<Array<bool>, Array<float>, Array<int32_t>, Array<HVTime>, Array<TextSlot>> arrays_;
};

}  // namespace kest
