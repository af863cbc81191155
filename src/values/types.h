// The five kinds of value that the application computes with, and the ways to address one.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kest {

// A time of day or a duration. The seconds are unsigned, so they run on past 2038.
struct HVTime {
  uint32_t seconds = 0;  // since 1970
  uint32_t microseconds = 0;

  friend constexpr bool operator==(const HVTime&, const HVTime&) = default;
};

// A 40-byte text slot: at most 39 characters, and zeros after them.
class TextSlot {
 public:
  static constexpr size_t kSize = 40;
  static constexpr size_t kMaxLength = kSize - 1;

  constexpr TextSlot() = default;
  constexpr TextSlot(const char* text) : TextSlot(std::string_view(text)) {}
  // Keeps what stands before the first zero, as far as it fits.
  constexpr TextSlot(std::string_view text) {
    for (size_t k = 0; k < std::min(text.size(), kMaxLength) && text[k] != '\0'; ++k) bytes_[k] = text[k];
  }

  constexpr std::string_view view() const { return bytes_.data(); }
  constexpr const char* c_str() const { return bytes_.data(); }
  constexpr const std::array<char, kSize>& bytes() const { return bytes_; }

  friend constexpr bool operator==(const TextSlot&, const TextSlot&) = default;

 private:
  std::array<char, kSize> bytes_{};
};

// Stored as bool, float, int32_t, HVTime and TextSlot.
enum class ValueType : uint8_t { Bool, Real, Int, Time, Text };
inline constexpr size_t kValueTypeCount = 5;

template <class T>
inline constexpr ValueType kValueTypeOf = std::is_same_v<T, bool>      ? ValueType::Bool
                                          : std::is_same_v<T, float>   ? ValueType::Real
                                          : std::is_same_v<T, int32_t> ? ValueType::Int
                                          : std::is_same_v<T, HVTime>  ? ValueType::Time
                                                                       : ValueType::Text;

constexpr std::string_view nameOf(ValueType type) {
  constexpr std::array<std::string_view, kValueTypeCount> kNames{"boolean", "real", "integer", "time", "text"};
  return kNames[static_cast<size_t>(type)];
}

// Fastest first. None is for values that no rate group computes; Unnamed for the identity, whose directory rows name no
// group at all.
enum class RateGroup : uint8_t { R10, R20, R40, R80, R160, None, Unnamed };
inline constexpr size_t kRateGroupCount = 5;
inline constexpr std::array<RateGroup, kRateGroupCount> kRateGroups{RateGroup::R10, RateGroup::R20, RateGroup::R40,
                                                                    RateGroup::R80, RateGroup::R160};

constexpr size_t indexOf(RateGroup group) { return static_cast<size_t>(group); }
constexpr int periodMs(RateGroup group) { return 10 << indexOf(group); }
constexpr float periodSeconds(RateGroup group) { return std::array{0.01f, 0.02f, 0.04f, 0.08f, 0.16f}[indexOf(group)]; }
constexpr std::string_view nameOf(RateGroup group) {
  constexpr std::array<std::string_view, 7> kNames{"_R10", "_R20", "_R40", "_R80", "_R160", "_RNone", ""};
  return kNames[indexOf(group)];
}

// The address of a value of any type: its place in the value memory's array of that type.
struct Slot {
  ValueType type = ValueType::Bool;
  uint32_t index = 0;

  friend constexpr bool operator==(const Slot&, const Slot&) = default;
};

// The address of a value whose type is known when compiling.
template <class T>
struct Handle {
  uint32_t index = 0;

  constexpr operator Slot() const { return {kValueTypeOf<T>, index}; }
};

}  // namespace kest
