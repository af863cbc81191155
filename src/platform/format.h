// The system's own formatted output. It follows printf, but computes in single precision, squeezes a number into its
// width, and adds %t (an HVTime), %B and %b (TRUE, false) and %K and %k (ON, off).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>
#include <variant>

#include "values/types.h"

namespace kest::platform {

// The result of one call. It needs no heap.
class FormattedText {
 public:
  static constexpr size_t kCapacity = 256;

  // Both drop what does not fit.
  void append(char character, size_t count = 1);
  void append(std::string_view text);

  size_t size() const { return size_; }
  std::string_view view() const { return {characters_.data(), size_}; }
  const char* c_str() const { return characters_.data(); }
  operator std::string_view() const { return view(); }

 private:
  std::array<char, kCapacity + 1> characters_{};
  size_t size_ = 0;
};

// A missing argument, or one of the wrong kind, prints as zero or as an empty text.
using FormatArgument = std::variant<uint32_t, float, std::string_view, HVTime>;

FormattedText _xdoprnt(std::string_view format, std::span<const FormatArgument> arguments);

namespace detail {

template <class T>
FormatArgument formatArgument(const T& value) {
  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<uint32_t>(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<float>(value);
  } else if constexpr (std::is_same_v<T, HVTime>) {
    return value;
  } else if constexpr (std::is_same_v<T, TextSlot>) {
    return value.view();
  } else {
    return std::string_view(value);
  }
}

}  // namespace detail

// Takes integers (as 32 bits), enumerations, reals, texts of any kind and HVTime.
template <class... Arguments>
FormattedText HVIO_sprintf(std::string_view format, const Arguments&... arguments) {
  const std::array<FormatArgument, sizeof...(Arguments)> list{detail::formatArgument(arguments)...};
  return _xdoprnt(format, list);
}

}  // namespace kest::platform
