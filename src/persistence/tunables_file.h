// The format of the tunables file. See docs/files.md.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "persistence/replacement_file.h"
#include "persistence/value_copy.h"
#include "values/tables.h"

namespace kest::persistence {

inline constexpr std::string_view kTunablesTitle = "EE Tunables Save File (Binary Format)";

inline constexpr size_t kDateBytes = 28;
inline constexpr size_t kIdentifierBytes = 32;
inline constexpr size_t kIdentifierCount = 6;
inline constexpr size_t NumServTasks = 1;

// Nothing reads these passwords; they only keep their place in the file.
struct ServicePasswords {
  int16_t service_pwds = 0;
  int16_t debug_pwds = 0;
  int16_t config_pwds = 0;
  int16_t fault_pwds = 0;
  int16_t act_corr_pwds = 0;
  int16_t ee_dnld_pwds = 0;
};

inline constexpr std::array kPasswordOrder{&ServicePasswords::service_pwds,  &ServicePasswords::debug_pwds,
                                           &ServicePasswords::config_pwds,   &ServicePasswords::fault_pwds,
                                           &ServicePasswords::act_corr_pwds, &ServicePasswords::ee_dnld_pwds};

// Everything that follows the heading, in the file's order.
struct SavedTunables {
  TextSlot _eeGENDATE;
  std::vector<ValueCopy> rows;  // one for each row of _eeinittab
  std::array<ServicePasswords, NumServTasks> passwords;
  std::array<TextSlot, kIdentifierCount> identifiers;
  std::vector<float> curveValues;
};

struct UnusableTunables {
  enum class Reason {
    NoTitle,
    OtherBuild,
    TextForm,  // a known title, but its values are never read
    CutShort,
  };

  Reason reason;
  std::string_view missing;  // the kind of entry in which a file that is cut short ends
};

std::variant<SavedTunables, UnusableTunables> parseTunables(std::span<const uint8_t> content,
                                                            const ApplicationTables& tables, size_t curveValueCount);

// The length of the heading, the date, the rows and the curves, with a margin that covers the rest.
size_t tunablesRoomNeeded(const ApplicationTables& tables, size_t curveValueCount);

// What the messages call an entry of this type.
std::string_view entryKindName(ValueType type);

bool writeEntry(ReplacementFile& file, const ValueCopy& value);
// Cut and zero-padded to the field, which is no wider than a text slot.
bool writeText(ReplacementFile& file, std::string_view text, size_t fieldBytes);

}  // namespace kest::persistence
