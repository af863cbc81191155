// The constant tables that the generator makes from the diagrams. The services are handed these and the value memory,
// and know nothing else of the application; a test can fill a few rows by hand.
#pragma once

#include <span>

#include "values/event_list_table.h"
#include "values/value_memory.h"

namespace kest {

// A row of the variable directory.
struct DirectoryRow {
  char kind;  // 'B' boolean, 'A' real, 'I' integer, 'T' time, 'C' text, 'U' integer shown as an IPv4 address
  char flag;  // ' ' plain, '*' tunable, 'S' tunable on which a block's state depends (see special_case_tune)
  Slot slot;
  const char* name;  // BLOCK.FIELD
  RateGroup group;
};

// A sheet or a compound instance ("_ub13"), and its run of directory rows.
struct DirectoryCategory {
  uint32_t firstRow;
  uint32_t rowCount;
  const char* name;
};

// A compound instance: "CNFG_AI.AI_01" holds its values in the category "_ub13".
struct UserBlockName {
  const char* path;
  const char* category;
};

// A further name of a directory row: a compound's pin or a tool name.
struct OtherName {
  const char* name;
  uint32_t row;
};

template <class T>
struct TuneLimits {
  Handle<T> value;
  T minimum;
  T maximum;
};

// A saved value and its default, which stands in the member of its type (a boolean's in `integer`).
struct EeTableEntry {
  Slot slot;
  float real = 0.0f;
  int32_t integer = 0;
  const char* text = "";
};

// What a tool may do with a value. The numbers are those of a service handle's top three bits.
enum class AccessClass : uint8_t {
  HookedTunable = 1,       // special_case_tune follows a write
  TunableWhenStopped = 2,  // never generated
  WriteableOutput = 3,     // never generated
  Tunable = 4,
  SampleTune = 5,  // its block decides whether the step rule applies
  ReadOnly = 6,
};

// Of the service protocol.
constexpr std::string_view CorvalinVersion() { return "Corvalin Classic v2.05"; }

// The levels that a tool needs for what is not a value.
inline constexpr uint8_t kReadInfoLevel = 1;      // reading identifiers and the time
inline constexpr uint8_t kWriteInfoLevel = 7;     // saving, and setting the configuration identifier
inline constexpr uint8_t kServiceUserLevel = 11;  // shutdown, reset, and setting the control identifier

// A row of the service protocol's value table. Its place in the table is the row of the value's handle.
struct HmiDataVal {
  const char* name;  // sheet, block and field joined by dots, as the tune log names it
  Slot slot;
  AccessClass access;
  int16_t readLevel;
  int16_t writeLevel;
  bool secret;       // never logged
  bool isUnsigned;   // an integer that holds an IPv4 address
  bool consoleOnly;  // a setting that no handle reaches
};

// The TUNE of a real sample-and-tune block, and the block's EN_ENT_OUT, which waives the step rule.
struct SampleTune {
  Handle<float> tune;
  Handle<bool> entryEnabled;
};

struct DesignFile {
  const char* name;
  const char* date;
};

struct ApplicationIdentity {
  const char* uvAppName;            // at most 19 characters
  const char* _uvGENDATE;           // 24 characters, as "Sat Dec 26 12:00:00 2026": the saved layout's date
  const char* _FrgDate;             // 19 characters, as "2026-12-29 12.00.00": the interface definition's date
  const char* sys_control_name;     // the product's name
  const char* footprintPartNumber;  // the platform software that the application was built for
  const char* OSReleaseDate;
  const char* OSVersionNumber;
  std::span<const DesignFile> designFiles;
};

struct ApplicationTables {
  ApplicationIdentity identity;
  MemoryLayout layout;

  std::span<const DirectoryRow> _dbug_var;
  std::span<const DirectoryCategory> _dbug_hdr;
  std::span<const UserBlockName> UserBlockNames;       // a nested instance stands after its parent
  std::span<const OtherName> UserBlockOutputMappings;  // the compounds' pins
  std::span<const OtherName> toolNames;

  std::span<const TuneLimits<float>> _an_tune;     // ordered by slot
  std::span<const TuneLimits<int32_t>> _int_tune;  // ordered by slot
  std::span<const EeTableEntry> _eeinittab;        // in the order of the tunables file, after its date
  uint64_t savedLayoutFingerprint;                 // changes with the names, types or order of the saved values

  std::span<const HmiDataVal> HmiDataVals;
  std::span<const SampleTune> _samp_tunes;
  uint32_t ChangeTokenHandle;
  std::span<const uint8_t> SidZipBuffer;  // the gzip image of the service interface definition
  uint64_t definitionFingerprint;         // changes with anything in the definition but the date in its identifier

  // Recomputes the block state that depends on a tunable just written. The caller holds the interrupt lock.
  void (*special_case_tune)(ValueMemory& values, Slot written);

  std::span<const EventListTable> eventLists;
};

// The limits of a tunable; null for any other value.
const TuneLimits<float>* findLimits(const ApplicationTables& tables, Handle<float> value);
const TuneLimits<int32_t>* findLimits(const ApplicationTables& tables, Handle<int32_t> value);

// Gives a saved value its default.
void loadDefault(ValueMemory& values, const EeTableEntry& entry);

// The service handle of a row of HmiDataVals.
constexpr uint32_t serviceHandle(AccessClass access, ValueType type, uint32_t row) {
  constexpr std::array<uint32_t, kValueTypeCount> kTypeCodes{0x01, 0x02, 0x04, 0x09, 0x10};
  return static_cast<uint32_t>(access) << 29 | kTypeCodes[static_cast<size_t>(type)] << 24 | 0xFu << 20 | row;
}

}  // namespace kest
