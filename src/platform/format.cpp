#include "platform/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "platform/calendar.h"
#include "values/convert.h"

namespace kest::platform {
namespace {

// The limit of a width, of a precision and of a number's text, and the room that a conversion needs to begin.
constexpr size_t kFieldLimit = 80;
constexpr float kLargestFixed = 99999.0f;
constexpr float kLargestReal = 1e38f;
constexpr size_t kFixedDigits = 5;
constexpr size_t kExponentDigits = 6;
constexpr size_t kTimeDigits = 3;

// What stands between the '%' and the conversion letter.
struct Layout {
  bool left = false;
  bool alternate = false;
  bool zeros = false;
  std::string_view plus;  // the prefix of a number that is not negative
  size_t width = 0;       // 0 is none
  std::optional<size_t> precision;
};

struct Field {
  std::string_view prefix;
  FormattedText text;
};

FormattedText copyOf(std::string_view text) {
  FormattedText result;
  result.append(text);
  return result;
}

void appendNumber(FormattedText& text, uint32_t value, int base = 10, size_t minimumDigits = 1) {
  std::array<char, 16> digits;
  const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), value, base).ptr;
  const auto count = static_cast<size_t>(end - digits.data());
  if (count < minimumDigits) text.append('0', minimumDigits - count);
  text.append({digits.data(), count});
}

// Takes the digit of that weight out of the value.
char takeDigit(float& value, float weight) {
  const int32_t digit = std::clamp<int32_t>(saturate(value / weight), 0, 9);
  value -= static_cast<float>(digit) * weight;
  return static_cast<char>('0' + digit);
}

void appendUnitsAndFraction(FormattedText& text, float value, size_t fractionDigits) {
  text.append(takeDigit(value, 1.0f));
  if (fractionDigits > 0) text.append('.');
  for (size_t k = 0; k < fractionDigits; ++k) {
    value *= 10.0f;
    text.append(takeDigit(value, 1.0f));
  }
}

float halfUnit(size_t fractionDigits) {
  float half = 0.5f;
  for (size_t k = 0; k < fractionDigits; ++k) half /= 10.0f;
  return half;
}

FormattedText fixedText(float magnitude, size_t fractionDigits) {
  FormattedText text;
  float value = magnitude + halfUnit(fractionDigits);
  for (const float weight : {10000.0f, 1000.0f, 100.0f, 10.0f}) {
    const char digit = takeDigit(value, weight);
    if (digit != '0' || text.size() > 0) text.append(digit);
  }
  appendUnitsAndFraction(text, value, fractionDigits);
  return text;
}

FormattedText exponentText(float magnitude, size_t fractionDigits, char letter) {
  float value = std::min(magnitude, kLargestReal);
  int exponent = 0;
  for (; value >= 10.0f; ++exponent) value /= 10.0f;
  for (; value > 0.0f && value < 1.0f; --exponent) value *= 10.0f;
  value += halfUnit(fractionDigits);
  if (value >= 10.0f) {
    value /= 10.0f;
    ++exponent;
  }

  FormattedText text;
  appendUnitsAndFraction(text, value, fractionDigits);
  text.append(letter);
  text.append(exponent < 0 ? '-' : '+');
  appendNumber(text, static_cast<uint32_t>(std::abs(exponent)));
  return text;
}

Field realField(float value, char letter, const Layout& layout) {
  if (std::isnan(value)) return {.text = copyOf("NaN")};
  const float magnitude = std::abs(value);
  const FormattedText text =
      letter == 'f' && magnitude <= kLargestFixed
          ? fixedText(magnitude, layout.precision.value_or(kFixedDigits))
          : exponentText(magnitude, layout.precision.value_or(kExponentDigits), letter == 'E' ? 'E' : 'e');
  return {value < 0.0f ? "-" : layout.plus, copyOf(text.view().substr(0, kFieldLimit))};
}

Field integerField(uint32_t value, char letter, const Layout& layout) {
  const bool marked = layout.alternate && value != 0;
  Field field;
  if (letter == 'd' || letter == 'i') {
    const bool negative = static_cast<int32_t>(value) < 0;
    field.prefix = negative ? "-" : layout.plus;
    appendNumber(field.text, negative ? 0u - value : value);
  } else if (letter == 'u') {
    appendNumber(field.text, value);
  } else if (letter == 'o') {
    if (marked) field.prefix = "0";
    appendNumber(field.text, value, 8);
  } else {
    if (marked) field.prefix = letter == 'x' ? "0x" : "0X";
    FormattedText lower;
    appendNumber(lower, value, 16);
    for (const char digit : lower.view()) {
      field.text.append(letter == 'X' && digit >= 'a' ? static_cast<char>(digit - 'a' + 'A') : digit);
    }
  }
  return field;
}

// A time in 1970 is a duration, and has no date.
FormattedText _timertoascii(HVTime time, const Layout& layout) {
  const TimeFields fields = tohms(time.seconds);
  FormattedText text;
  const auto add = [&](std::string_view separator, int16_t value) {
    text.append(separator);
    appendNumber(text, static_cast<uint32_t>(value), 10, layout.zeros ? 2 : 1);
  };
  if (fields.year != 1970) {
    appendNumber(text, static_cast<uint32_t>(fields.year % 100), 10, 2);
    add("/", fields.month);
    add("/", fields.day);
    text.append(' ');
  }
  add("", fields.hour);
  add(":", fields.minute);
  add(":", fields.second);

  if (const size_t digits = layout.precision.value_or(kTimeDigits); digits > 0) {
    FormattedText milliseconds;
    appendNumber(milliseconds, time.microseconds / 1000 % 1000, 10, kTimeDigits);
    text.append('.');
    text.append(milliseconds.view().substr(0, digits));
  }
  return text;
}

// One pass over a format.
class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArgument> arguments)
      : format_(format), arguments_(arguments) {}

  FormattedText run() {
    while (!format_.empty()) {
      if (!skip('%')) {
        output_.append(take());
      } else if (FormattedText::kCapacity - output_.size() >= kFieldLimit) {
        convert(readLayout());
      } else {
        break;
      }
    }
    return output_;
  }

 private:
  char take() {
    const char character = format_.front();
    format_.remove_prefix(1);
    return character;
  }

  bool skip(char character) {
    if (!format_.starts_with(character)) return false;
    take();
    return true;
  }

  template <class T>
  T argument() {
    if (arguments_.empty()) return {};
    const T* value = std::get_if<T>(&arguments_.front());
    arguments_ = arguments_.subspan(1);
    return value ? *value : T{};
  }

  // A width or a precision.
  int64_t readCount() {
    if (skip('*')) return static_cast<int32_t>(argument<uint32_t>());
    int64_t count = 0;
    while (!format_.empty() && format_.front() >= '0' && format_.front() <= '9') {
      count = std::min<int64_t>(count * 10 + (take() - '0'), kFieldLimit + 1);
    }
    return count;
  }

  static std::optional<size_t> withinLimit(int64_t count) {
    if (count < 0 || count > int64_t{kFieldLimit}) return std::nullopt;
    return static_cast<size_t>(count);
  }

  Layout readLayout() {
    Layout layout;
    while (format_.find_first_of("-+ #") == 0) {
      const char flag = take();
      if (flag == '-') layout.left = true;
      if (flag == '#') layout.alternate = true;
      if (flag == '+') layout.plus = "+";
      if (flag == ' ' && layout.plus.empty()) layout.plus = " ";
    }
    layout.zeros = skip('0');
    const int64_t width = readCount();
    if (width < 0) layout.left = true;
    layout.width = withinLimit(std::abs(width)).value_or(0);
    if (skip('.')) layout.precision = withinLimit(readCount());
    if (format_.find_first_of("hlL") == 0) take();
    return layout;
  }

  void convert(Layout layout) {
    if (format_.empty()) return output_.append('%');
    const char letter = take();
    if (letter == 'c' || letter == 's') layout.zeros = false;

    const Field field = fieldFor(letter, layout);
    const size_t length = field.prefix.size() + field.text.size();
    if (length <= layout.width) {
      writePadded(field, layout, layout.width - length);
    } else if (layout.width == 0 || letter == 's') {
      writePadded(field, layout, 0);
    } else {
      writeSqueezed(field, layout.width, length - layout.width);
    }
  }

  Field fieldFor(char letter, const Layout& layout) {
    const auto cut = [&](std::string_view text) {
      return Field{.text = copyOf(text.substr(0, layout.precision.value_or(text.size())))};
    };
    const auto either = [&](std::string_view set, std::string_view clear) {
      return cut(argument<uint32_t>() != 0 ? set : clear);
    };
    switch (letter) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X': return integerField(argument<uint32_t>(), letter, layout);
      case 'f':
      case 'e':
      case 'E': return realField(argument<float>(), letter, layout);
      case 't': return {.text = _timertoascii(argument<HVTime>(), layout)};
      case 's': return cut(argument<std::string_view>());
      case 'B': return either("TRUE", "FALSE");
      case 'b': return either("true", "false");
      case 'K': return either("ON", "OFF");
      case 'k': return either("on", "off");
      default: break;
    }
    Field field;
    field.text.append(letter == 'c' ? static_cast<char>(argument<uint32_t>()) : letter);
    return field;
  }

  void writePadded(const Field& field, const Layout& layout, size_t pad) {
    if (!layout.left && !layout.zeros) output_.append(' ', pad);
    output_.append(field.prefix);
    if (!layout.left && layout.zeros) output_.append('0', pad);
    output_.append(field.text);
    if (layout.left) output_.append(layout.zeros ? '0' : ' ', pad);
  }

  // The fraction gives way first. When that is not enough, a '*' stands for the leading digits.
  void writeSqueezed(const Field& field, size_t width, size_t excess) {
    const std::string_view text = field.text;
    const size_t point = std::min(text.find('.'), text.size());
    const size_t fractionEnd = std::min(text.find_first_of("eE", point), text.size());
    const std::string_view fraction = text.substr(point, fractionEnd - point);  // with its point
    const bool fits = excess <= fraction.size();
    const size_t kept = fits ? fraction.size() - excess : 0;

    FormattedText shortened = copyOf(text.substr(0, point));
    if (kept > 1) shortened.append(fraction.substr(0, kept));
    shortened.append(text.substr(fractionEnd));

    if (kept == 1) output_.append(' ');  // in place of the bare point
    output_.append(field.prefix);
    if (fits) return output_.append(shortened);
    output_.append('*');
    const size_t room = width - std::min(width, field.prefix.size() + 1);
    output_.append(shortened.view().substr(shortened.size() - std::min(room, shortened.size())));
  }

  std::string_view format_;
  std::span<const FormatArgument> arguments_;
  FormattedText output_;
};

}  // namespace

void FormattedText::append(char character, size_t count) {
  for (; count > 0 && size_ < kCapacity; --count) characters_[size_++] = character;
}

void FormattedText::append(std::string_view text) { size_ += text.copy(&characters_[size_], kCapacity - size_); }

FormattedText _xdoprnt(std::string_view format, std::span<const FormatArgument> arguments) {
  return Formatter(format, arguments).run();
}

}  // namespace kest::platform
