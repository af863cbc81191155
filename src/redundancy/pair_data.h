// What an application that is built for a pair gives the pair layer. For a single CPU it is all empty.
#pragma once

#include <functional>

#include "redundancy/words.h"
#include "values/types.h"

namespace kest::redundancy {

// Orders the online changes of an application: a later one is greater.
using RevisionStamp = uint64_t;

struct Revision {
  RevisionStamp stamp = 0;
  uint32_t crc = 0;  // GenRedundantCRC of this revision

  friend bool operator==(const Revision&, const Revision&) = default;
};

inline constexpr size_t kMostRevisions = 81;

// The rate groups of a pair begin with the 5 ms group.
inline constexpr size_t kPairRateGroups = kRateGroupCount + 1;

struct TimerLimits {
  Handle<HVTime> value;
  uint32_t minimum;  // s
  uint32_t maximum;
};

// A Modbus instance that the partner may write.
struct RedModTable {
  uint32_t key;
  std::span<uint16_t> holdingRegisters;
  std::span<int32_t> coils;
  std::span<int32_t> errorValues;
};

struct AdjustableCurve {
  std::span<std::array<float, 3>> points;
  int32_t* pointCount;
};

struct PairData {
  // What the two CPUs compare.
  std::array<uint32_t, 7> BlockRgCount{};
  RevisionStamp _SysBaselineVal = 0;
  int32_t _OnLineRevisionCount = 0;
  std::array<Revision, kMostRevisions> _SysCurRevisionVal{};
  std::span<const TimerLimits> _tmr_tune;

  // Permissives.
  bool _SYS_INFO_KEST_RUN_ALONE_P = false;
  bool _SYS_INFO_KEST_RUN_ALONE_S = false;
  bool _SYS_INFO_HVC_OL_EN = false;  // the CPUs may differ by online changes

  // Flags that the pair layer writes.
  bool _SYS_INFO_HVC_OLC_SWOVER = false;
  bool _RTN_CFail = false;  // cleared by every frame from the partner
  bool MasterCpuReady = false;
  std::array<bool, kPairRateGroups> _NumLongAllowed{};
  std::array<bool, kPairRateGroups> FirstRed{};  // the first pass after taking over
  std::array<bool, kPairRateGroups> FirstRtRed{};

  // What the partner writes, beside the value memory.
  std::span<const RedModTable> RedModTables;
  std::span<uint32_t> ModbusLooper;  // the good replies of each Modbus master
  std::span<const std::span<float>> ArrayValuesHMI0;
  std::span<const AdjustableCurve> act_corr_tabs;
  std::span<const std::span<uint8_t>> LatchAeRedundantTable;  // the backup's copy of each event list

  // Hooks. Each may be empty.
  std::array<std::function<void(Bytes fragment)>, kPairRateGroups> UnpackRGData;
  std::function<void()> SetRGFrameCounts;     // the 160 ms frames of the two CPUs have drifted apart
  std::function<void()> ActCorrReloadResync;  // a backup that joined late is now in step
  std::function<void()> HVDB_ShowUnpack;
};

}  // namespace kest::redundancy
