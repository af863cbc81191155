// Texts as the bytes that files, sockets and devices carry, and back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kest::platform {

inline std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

inline std::string_view textOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace kest::platform
