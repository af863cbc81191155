/*
 * Turns words into typed values and values into text, and compares values for conditions.
 * parseValue() picks a parser by type; quoted words are refused except by parseText(), which
 * demands the quotes. parseNumber() reports failure as an empty optional, and require() makes of
 * it a Mistake that shows the word. A Condition parses its expected value once, and holdsFor()
 * then compares numbers as doubles and texts only for equality.
 */
#include "host/console/value_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "host/console/mistake.h"
#include "host/library/socket_address.h"
#include "values/convert.h"

namespace kest::host {
namespace {

constexpr double kMicrosecondsPerSecond = 1e6;
constexpr double kLongestSeconds = 1e9;
// Reals in this range are written without an exponent.
constexpr float kSmallestPlain = 1e-6f;
constexpr float kLargestPlain = 1e10f;

// In the order of Condition::Relation.
constexpr std::array<std::string_view, 6> kRelations{"==", "!=", "<", "<=", ">", ">="};

template <class T, class... Base>
std::optional<T> parseNumber(std::string_view text, Base... base) {
  T number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
  // The whole text has to be the number: "12x" stops early, an empty text has no digits, and "inf"
  // and "nan" are read by from_chars but are not finite.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

template <class T>
T require(const std::optional<T>& parsed, const Word& word, std::string_view expected) {
  if (!parsed || word.quoted) throw Mistake(expected, word.shown());
  return *parsed;
}

double parseUpTo(const Word& word, double highest, std::string_view expected) {
  const auto number = parseNumber<double>(word.text);
  // An empty optional compares false here, so a failed parse stays failed without a check of its
  // own.
  return require(number >= 0 && number <= highest ? number : std::nullopt, word, expected);
}

std::optional<bool> parseBoolean(std::string_view text) {
  return text == "0" || text == "1" ? std::optional(text == "1") : std::nullopt;
}

std::optional<int32_t> parseInteger(std::string_view text) {
  // Hexadecimal may fill all 32 bits, so 0xFFFFFFFF gives -1, while a decimal has to fit the
  // signed range. Bad hexadecimal falls through to the decimal parser, which stops at the x and
  // refuses it too.
  const auto bits = text.starts_with("0x") ? parseNumber<uint32_t>(text.substr(2), 16) : parseDotted(text);
  return bits ? static_cast<int32_t>(*bits) : parseNumber<int32_t>(text);
}

HVTime parseTime(const Word& word) {
  const double seconds = parseUpTo(word, std::numeric_limits<uint32_t>::max(), "a time in seconds");
  // The total is made whole before the split, so a carry reaches the seconds and the microseconds
  // stay below 1000000. 1.5 gives 1500000 in all, thus 1 and 500000.
  const auto total = saturateRounded<uint64_t>(seconds * kMicrosecondsPerSecond);
  const auto perSecond = saturate<uint64_t>(kMicrosecondsPerSecond);
  return {static_cast<uint32_t>(total / perSecond), static_cast<uint32_t>(total % perSecond)};
}

std::string format(bool value) { return value ? "1" : "0"; }
std::string format(int32_t value) { return std::to_string(value); }
std::string format(HVTime value) {
  return platform::HVIO_sprintf("%u.%06u", value.seconds, value.microseconds).c_str();
}
std::string format(const TextSlot& value) { return quote(value.view()); }
std::string format(float value) {
  const bool plain = value == 0 || (std::abs(value) >= kSmallestPlain && std::abs(value) < kLargestPlain);
  // to_chars writes no terminator. The array starts as zeros and its last place is withheld, so
  // data() is a finished string. 0.5 is written as 0.5, and 1e10, just outside the plain range, as
  // 1e+10.
  std::array<char, 32> text{};
  std::to_chars(text.begin(), text.end() - 1, value, plain ? std::chars_format::fixed : std::chars_format::scientific);
  return text.data();
}

// from_chars says only that a real is out of range, not on which side.
float parseReal(const Word& word) {
  const auto real = parseNumber<float>(word.text);
  // Only an unquoted word that fails as a float is read again, wider, to learn why: 1e-60 is too
  // small and 1e50 too large, while "abc" fails again and is no number at all.
  const auto wide = real || word.quoted ? std::nullopt : parseNumber<long double>(word.text);
  if (!wide) return require(real, word, "a real number");
  const bool tiny = std::abs(*wide) < 1;
  throw Mistake(std::string("a real number within the range of a 32-bit real (") +
                    (tiny ? "0, or at least " + format(std::numeric_limits<float>::denorm_min())
                          : "at most " + format(std::numeric_limits<float>::max())) +
                    " in size)",
                word.shown());
}

TextSlot parseText(const Word& word, size_t longest) {
  if (!word.quoted) throw Mistake("a text in double quotes", word.shown());
  if (word.text.find('\0') != std::string::npos) throw Mistake("a text without a zero byte", word.shown());
  if (word.text.size() > longest) {
    throw Mistake("a text of at most " + std::to_string(longest) + " characters", word.shown());
  }
  return std::string_view(word.text);
}

}  // namespace

double numberOf(const Value& value) {
  if (const auto* time = std::get_if<HVTime>(&value))
    return time->seconds + time->microseconds / kMicrosecondsPerSecond;
  if (const auto* real = std::get_if<float>(&value)) return static_cast<double>(*real);
  if (const auto* integer = std::get_if<int32_t>(&value)) return *integer;
  // A text has no number: std::get throws std::bad_variant_access for it.
  return std::get<bool>(value) ? 1 : 0;
}

std::string formatValue(const Value& value) {
  return std::visit([](const auto& typed) { return format(typed); }, value);
}

Value parseValue(const Word& word, ValueType type, size_t longestText) {
  switch (type) {
    case ValueType::Bool: return require(parseBoolean(word.text), word, "0 or 1");
    case ValueType::Real: return parseReal(word);
    case ValueType::Int: return require(parseInteger(word.text), word, "an integer");
    case ValueType::Time: return parseTime(word);
    default: return parseText(word, longestText);
  }
}

Time parseSeconds(const Word& word) {
  const double seconds = parseUpTo(word, kLongestSeconds, "a number of seconds from 0 to 1e9");
  return std::chrono::round<Time>(std::chrono::duration<double>(seconds));
}

Condition::Condition(ValueType type, const Word& relation, const Word& value) {
  const auto found = std::ranges::find(kRelations, relation.text);
  if (found == kRelations.end()) throw Mistake("one of == != < <= > >=", relation.shown());
  // The position found is the enumerator: "<" stands at 2 and so is Below. Whatever comes after
  // Unequal needs an order, which is why texts are refused there.
  relation_ = static_cast<Relation>(found - kRelations.begin());
  if (type == ValueType::Text && relation_ > Relation::Unequal) throw Mistake("== or != for a text", relation.shown());
  expected_ = parseValue(value, type);
  text_ = relation.text + " " + value.shown();
}

void Condition::tolerate(const Word& tolerance) {
  if (std::holds_alternative<TextSlot>(expected_)) throw Mistake("no tolerance for a text", tolerance.shown());
  if (std::holds_alternative<bool>(expected_)) throw Mistake("no tolerance for a boolean", tolerance.shown());
  tolerance_ = parseUpTo(tolerance, std::numeric_limits<double>::max(), "a tolerance of 0 or more");
  text_ += " give or take " + tolerance.text;
}

bool Condition::holdsFor(const Value& value) const {
  // For Unequal the result of the comparison is turned round. The value has to be of the type that
  // the condition was made for.
  if (std::holds_alternative<TextSlot>(value)) return (value == expected_) == (relation_ == Relation::Equal);
  const double excess = numberOf(value) - numberOf(expected_);
  // The tolerance widens each relation but Unequal, which it narrows. With 5 and a tolerance of
  // 0.5, "<" holds for 5.25 but not for 5.5, and "==" holds for both.
  switch (relation_) {
    case Relation::Equal: return std::abs(excess) <= tolerance_;
    // Negating <= makes a NaN count as unequal, which > would not.
    case Relation::Unequal: return !(std::abs(excess) <= tolerance_);
    case Relation::Below: return excess < tolerance_;
    case Relation::AtMost: return excess <= tolerance_;
    case Relation::Above: return excess > -tolerance_;
    default: return excess >= -tolerance_;
  }
}

}  // namespace kest::host
