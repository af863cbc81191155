#include "blocks/entry_conversions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "values/convert.h"

namespace kest::blocks {
namespace {

constexpr float kFixedPointOne = 65536.0f;

// By this exponent every float has reached 0 or infinity.
constexpr int kLargestExponent = 100;

void skip(std::string_view& text, std::string_view blanks = " ") {
  text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
}

bool take(std::string_view& text, char wanted) {
  if (!text.starts_with(wanted)) return false;
  text.remove_prefix(1);
  return true;
}

std::optional<int> takeDigit(std::string_view& text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const int digit = text.front() - '0';
  text.remove_prefix(1);
  return digit;
}

// Returns whether it is a minus.
bool takeSign(std::string_view& text) {
  const bool negative = take(text, '-');
  if (negative || take(text, '+')) skip(text);
  return negative;
}

float takeMantissa(std::string_view& text) {
  constexpr std::array kDecimals{0.1f, 0.01f, 0.001f, 0.0001f, 0.00001f};
  float value = 0.0f;
  while (const auto digit = takeDigit(text)) value = value * 10.0f + static_cast<float>(*digit);
  take(text, '.');
  for (size_t place = 0; const auto digit = takeDigit(text); ++place) {
    if (place < kDecimals.size()) value += static_cast<float>(*digit) * kDecimals[place];
  }
  return value;
}

float applyExponent(std::string_view& text, float value) {
  skip(text);
  const bool negative = takeSign(text);
  int exponent = 0;
  while (const auto digit = takeDigit(text)) exponent = std::min(exponent * 10 + *digit, kLargestExponent);
  for (; exponent > 0; --exponent) value = negative ? value / 10.0f : value * 10.0f;
  return value;
}

}  // namespace

double ASC_TO_REAL(std::string_view& text) {
  skip(text, " \t\n");
  const bool negative = takeSign(text);
  float value = takeMantissa(text);
  if (take(text, 'E') || take(text, 'e')) value = applyExponent(text, value);
  return double{negative ? -value : value};
}

int32_t ASC_TO_TIMER(std::string_view& text, int32_t tickMs) {
  double whole = 0;  // what the fields before the present one come to, in its unit
  double field = ASC_TO_REAL(text);
  for (int colons = 0; colons < 2; ++colons) {
    skip(text);
    if (!take(text, ':')) break;
    whole = (whole + std::trunc(field)) * 60;
    field = (field - std::trunc(field)) * 60 + ASC_TO_REAL(text);
  }
  const int32_t fractionTicks = saturate((field - std::trunc(field)) * 1000) / tickMs;
  const int32_t ticksPerSecond = 1000 / tickMs;
  return saturate(fractionTicks + (whole + std::trunc(field)) * ticksPerSecond);
}

int32_t CONVERTTO1616(float value) {
  const int32_t fixed = saturateRounded(value * kFixedPointOne);
  if (fixed != 0 || value == 0.0f) return fixed;
  return value > 0.0f ? 1 : -1;
}

float CONVERTFROM1616(int32_t fixed) { return static_cast<float>(fixed) / kFixedPointOne; }

int32_t ConvertConsoleToServiceMap(int32_t key) {
  constexpr std::pair<int32_t, int32_t> kKeys[] = {{13, 10},  {27, 80},   {146, 81},  {147, 87}, {162, 90}, {163, 88},
                                                   {200, 75}, {201, 111}, {203, 72},  {205, 76}, {208, 74}, {209, 79},
                                                   {210, 65}, {211, 83},  {243, 104}, {244, 108}};
  for (const auto& [console, service] : kKeys) {
    if (key == console) return service;
  }
  return key;
}

}  // namespace kest::blocks
