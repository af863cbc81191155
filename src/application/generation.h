// When this generation of the application was made.
#pragma once

#include <cstdint>

namespace kest::application {

// The tunables file is positional, and is discarded when it bears another date. So change the date whenever a saved
// value is added, removed or renamed, and never otherwise.
inline constexpr const char* kGenerationDate = "Sat Dec 26 12:00:00 2026";
// The same date, as tools and log files show it.
inline constexpr const char* kShortDate = "2026-12-26 12.00.00";
inline constexpr const char* kDesignDate = "2026/12/26 12:00:00 UTC";

// The layout of the saved values that goes with this date. A test gives the new one when they have changed.
inline constexpr uint64_t kSavedLayoutFingerprint = 18186591748412897253u;

}  // namespace kest::application
