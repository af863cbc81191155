// The keys of the front panel and where the board shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kest::drivers {

struct Key {
  std::string_view name;
  uint8_t word;  // which keypad register
  uint8_t bit;   // set while the key is pressed
};

inline constexpr std::array<Key, 34> kKeys{{
    {"ALARM_VIEW", 0, 0}, {"TRIP_VIEW", 1, 0},  {"MODE", 1, 6},   {"SOFT_KEY_1", 0, 6}, {"SOFT_KEY_2", 0, 1},
    {"SOFT_KEY_3", 1, 8}, {"SOFT_KEY_4", 1, 3}, {"SCRN_L", 1, 4}, {"SCRN_UP", 1, 1},    {"SCRN_R", 1, 2},
    {"SCRN_DN", 0, 9},    {"ENTER", 1, 5},      {"STOP", 0, 7},   {"ESC", 0, 8},        {"HOME", 0, 10},
    {"START", 2, 11},     {"ADJ_UP", 2, 10},    {"ADJ_DN", 2, 5}, {"RESET", 2, 4},      {"ZERO", 2, 2},
    {"ONE", 0, 3},        {"TWO", 0, 4},        {"THREE", 0, 5},  {"FOUR", 1, 9},       {"FIVE", 1, 10},
    {"SIX", 1, 11},       {"SEVEN", 2, 9},      {"EIGHT", 2, 8},  {"NINE", 2, 7},       {"DECIMAL_PT", 2, 3},
    {"PLUS_MINUS", 2, 1}, {"BACK_SPACE", 0, 2}, {"SHIFT", 2, 0},  {"BRIGHTNESS", 1, 7},
}};

// Which keys are pressed, in the order of kKeys.
using KeyStates = std::array<bool, kKeys.size()>;

}  // namespace kest::drivers
