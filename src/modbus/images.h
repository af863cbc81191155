// The register images, which the application owns, and how their elements are packed into frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kest::modbus {

template <class T>
struct Image {
  std::span<T> elements;
  int32_t base = 0;  // the Modbus address of element 0
};

inline constexpr size_t kBitsPerByte = 8;
inline constexpr size_t kBytesPerRegister = 2;

constexpr size_t bytesForBits(size_t quantity) { return (quantity + kBitsPerByte - 1) / kBitsPerByte; }
constexpr size_t bytesForRegisters(size_t quantity) { return quantity * kBytesPerRegister; }

// Both pack `quantity` elements from `first` on and give the number of bytes. Elements past the image's end read 0.
size_t fetchreg(std::span<const int16_t> registers, size_t first, size_t quantity, std::span<uint8_t> out);
size_t fetchdig(std::span<const bool> bits, size_t first, size_t quantity, std::span<uint8_t> out);

}  // namespace kest::modbus
