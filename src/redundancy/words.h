// Everything on the pair link is a row of big-endian 32-bit words. The caller sees to it that a word is there.
#pragma once

#include "values/byte_order.h"

namespace kest::redundancy {

using Bytes = std::span<const uint8_t>;

inline constexpr size_t kWordBytes = 4;

constexpr size_t wordCount(Bytes bytes) { return bytes.size() / kWordBytes; }

template <class Byte>
constexpr std::span<Byte> wordsFrom(std::span<Byte> bytes, size_t first) {
  return bytes.subspan(first * kWordBytes);
}

template <class T = uint32_t>
constexpr T wordAt(Bytes bytes, size_t index) {
  static_assert(sizeof(T) == kWordBytes);
  return loadBig<T>(wordsFrom(bytes, index));
}

template <class T>
constexpr void setWord(std::span<uint8_t> bytes, size_t index, T value) {
  static_assert(sizeof(T) == kWordBytes);
  storeBig(wordsFrom(bytes, index), value);
}

}  // namespace kest::redundancy
