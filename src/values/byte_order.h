// The one place where numbers become bytes. The caller sees to it that the bytes are there.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace kest {
namespace detail {

template <class T>
using BitsOf = std::conditional_t<
    sizeof(T) == 1, uint8_t,
    std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <std::endian order, class T>
constexpr size_t shiftOfByte(size_t k) {
  return 8 * (order == std::endian::big ? sizeof(T) - 1 - k : k);
}

template <std::endian order, class T>
constexpr T load(std::span<const uint8_t> bytes) {
  uint64_t bits = 0;
  for (size_t k = 0; k < sizeof(T); ++k) bits |= uint64_t{bytes[k]} << shiftOfByte<order, T>(k);
  return std::bit_cast<T>(static_cast<BitsOf<T>>(bits));
}

template <std::endian order, class T>
constexpr void store(std::span<uint8_t> bytes, T value) {
  const uint64_t bits = std::bit_cast<BitsOf<T>>(value);
  for (size_t k = 0; k < sizeof(T); ++k) bytes[k] = static_cast<uint8_t>(bits >> shiftOfByte<order, T>(k));
}

}  // namespace detail

template <class T>
constexpr T loadBig(std::span<const uint8_t> bytes) {
  return detail::load<std::endian::big, T>(bytes);
}

template <class T>
constexpr T loadLittle(std::span<const uint8_t> bytes) {
  return detail::load<std::endian::little, T>(bytes);
}

template <class T>
constexpr void storeBig(std::span<uint8_t> bytes, T value) {
  detail::store<std::endian::big>(bytes, value);
}

template <class T>
constexpr void storeLittle(std::span<uint8_t> bytes, T value) {
  detail::store<std::endian::little>(bytes, value);
}

}  // namespace kest
