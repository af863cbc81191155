// A few values of each type, with the tables that the generator would make of them.
#pragma once

#include "values/tables.h"

namespace kest::persistence {

// A handle is an index among the values of its own type, so kGain, kCount and kFlag can all be 0.
inline constexpr Handle<float> kGain{0}, kSpeed{1}, kSlowReal{2};
inline constexpr Handle<int32_t> kCount{0};
inline constexpr Handle<bool> kFlag{0};
inline constexpr Handle<HVTime> kWhen{0};
inline constexpr Handle<TextSlot> kLabel{0};
// Text slot 0 is kLabel's, so these take 1 to 6.
inline constexpr std::array<Handle<TextSlot>, 6> kIdentifiers{{{1}, {2}, {3}, {4}, {5}, {6}}};

// One row for each of the five value types; the boolean and the time are given as integers.
inline constexpr std::array kSavedRows{
    EeTableEntry{kGain, 1.5f}, EeTableEntry{.slot = kCount, .integer = -2}, EeTableEntry{.slot = kFlag, .integer = 1},
    EeTableEntry{.slot = kLabel, .text = "Pump"}, EeTableEntry{.slot = kWhen, .integer = 9}};
// kSlowReal and kWhen have no row, so they cannot be found by name here. kCount has a row but no
// rate group.
inline constexpr std::array kRows{
    DirectoryRow{'A', ' ', kSpeed, "SPEED.A", RateGroup::R10}, DirectoryRow{'A', '*', kGain, "GAIN.A", RateGroup::R10},
    DirectoryRow{'I', ' ', kCount, "COUNT.I", RateGroup::None}, DirectoryRow{'B', ' ', kFlag, "FLAG.B", RateGroup::R20},
    DirectoryRow{'C', ' ', kLabel, "LABEL.C", RateGroup::R160}};
// One category spans all rows, and its name goes before theirs: GAIN.A is looked up as S.GAIN.A.
inline constexpr std::array kCategories{DirectoryCategory{0, kRows.size(), "S"}};
inline constexpr std::array kDesignFiles{DesignFile{"APP.bdx", "2023/12/14 15:02:52 UTC"}};

// The layout must cover the highest index of each type: 3 for the reals 0 to 2, and 7 for kLabel
// with the six identifiers. Tests compare the identity texts word for word.
inline constexpr ApplicationTables kTables{.identity = {.uvAppName = "APP",
                                                        ._uvGENDATE = "Thu Dec 14 08:06:45 2023",
                                                        ._FrgDate = "2023-12-14 08.06.45",
                                                        .OSReleaseDate = "5/15/2022",
                                                        .OSVersionNumber = "1.04-2",
                                                        .designFiles = kDesignFiles},
                                           .layout = {{{1}, {3}, {1}, {1}, {7}}},
                                           ._dbug_var = kRows,
                                           ._dbug_hdr = kCategories,
                                           ._eeinittab = kSavedRows};

// Repeats the name and build date in kTables, so they change together.
inline constexpr const char* kApplicationLine = "Application \"APP\" FORGE-generated Thu Dec 14 08:06:45 2023\n";

}  // namespace kest::persistence
