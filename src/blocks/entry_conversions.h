// Conversions for values that are keyed in: decimal and time texts, 16.16 fixed point, key codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace kest::blocks {

// Takes a decimal number off the front of `text`. Only five decimals count, and no digits at all give 0.
double ASC_TO_REAL(std::string_view& text);

// Takes S, M:S or H:M:S off the front of `text`, and returns it in ticks of `tickMs`, which must be positive.
int32_t ASC_TO_TIMER(std::string_view& text, int32_t tickMs);

// Saturates, and never turns a value that is not 0 into 0.
int32_t CONVERTTO1616(float value);
float CONVERTFROM1616(int32_t fixed);

// The service panel's code for a console key. Other codes pass unchanged.
int32_t ConvertConsoleToServiceMap(int32_t key);

}  // namespace kest::blocks
