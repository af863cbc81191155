/*
 * Allocates a zeroed array for each value type.
 */
#include "values/value_memory.h"

namespace kest {

// layout_ must be initialised before arrays_, since allocate() reads its counts.
ValueMemory::ValueMemory(const MemoryLayout& layout)
    : layout_(layout),
      arrays_(allocate<bool>(), allocate<float>(), allocate<int32_t>(), allocate<HVTime>(), allocate<TextSlot>()) {}

}  // namespace kest
