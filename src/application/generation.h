// When this generation of the application was made.
#pragma once

#include <cstdint>

namespace kest::application {

// The tunables file is positional, and is discarded when it bears another date. So change the date whenever a saved
// value is added, removed or renamed, and never otherwise.
inline constexpr const char* kGenerationDate = "Sat Dec 26 12:00:00 2026";
// The layout of the saved values that goes with this date. A test gives the new one when they have changed.
inline constexpr uint64_t kSavedLayoutFingerprint = 18186591748412897253u;

// A tool keeps the interface definition that it has read for as long as the application identifier, the name and this
// date, stays the same, and writes settings by the handles in it. So change the date whenever the definition changes,
// even by one handle, level or limit; the saved values, and the date above, may well stay as they are.
inline constexpr const char* kShortDate = "2026-12-29 12.00.00";
// The definition that goes with this date. A test gives the new one when it has changed. Every date served so far is in
// identifiers.txt, and a new one comes after the last of them, with a row of its own.
inline constexpr uint64_t kDefinitionFingerprint = 3795597510537012900u;

// The date of the main design file, as tools and log files show it.
inline constexpr const char* kDesignDate = "2026/12/26 12:00:00 UTC";

}  // namespace kest::application
