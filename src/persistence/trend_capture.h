// The trend log's rings, and the sampling into them that each rate group does after its frame.
#pragma once

#include <span>

#include "persistence/trend_lists.h"
#include "values/value_memory.h"

namespace kest::persistence {

// The samples of one list. Positions count frames, and a frame holds one sample of each entry.
struct TrendRing {
  std::span<uint8_t> bytes;
  size_t entryCount = 0;
  size_t sampleBytes = 0;
  size_t middle = 0;
  size_t end = 0;  // 0 for an empty list
  size_t cur = 0;  // the next to be written

  std::span<uint8_t> at(size_t frame, size_t entry) const {
    return bytes.subspan((frame * entryCount + entry) * sampleBytes, sampleBytes);
  }
  // The bits of a real or an integer; 0 or 1 for a boolean.
  uint32_t sample(size_t frame, size_t entry) const;
};

// In continuous mode one half of every ring is filled while the other is printed.
enum class Half { None = 0, First = 1, Second = 2 };

// The logger task lays the rings out only while no group samples, and each group touches only its own rings.
class TrendCapture {
 public:
  struct Settings {
    int32_t minimumIntervalMs;
    int32_t seconds;  // 0 or less for as long as the memory allows
    bool continuous;
  };

  // `CONTINUING` is the block's word.
  TrendCapture(const ValueMemory& values, const TrendLists& lists, bool& CONTINUING)
      : values_(values), lists_(lists), continuing_(CONTINUING) {}

  // Empties the rings and lays them out in `memory`, behind the room that the lists count for.
  void configure_Log_Dataspace(std::span<uint8_t> memory, const Settings& settings);

  // In the 10 ms group, before it samples, when its frame begins together with a 160 ms frame. Collections start and
  // stop and halves change only here, so that all groups' samples begin at the same instant.
  void atBoundary(HVTime now);
  void populate(RateGroup group);

  // The smallest multiple of the group's period that is not below the interval.
  int32_t ActualSampleRate(RateGroup group) const;
  int32_t percentDatalogBufferToPrint() const;
  // What a print of the present content needs on a drive.
  uint64_t printBytes() const;

  const PerGroupAndKind<TrendRing>& rings() const { return rings_; }
  int32_t intervalMs() const { return intervalMs_; }
  int32_t maximumSeconds() const { return maximumSeconds_; }
  HVTime timeStamp() const { return timeStamp_; }
  bool wrapped() const { return wrapped_; }
  Half printSection() const { return ContinuousDatalogPrintSection; }

  bool collectRequested = false;
  bool collectActive = false;  // follows the request at the next boundary
  bool DatalogPrintRequested = false;

 private:
  size_t framesPerPeriod(RateGroup group) const;
  size_t countPeriods(size_t memoryBytes, size_t numBytesPerCycle, int32_t seconds) const;
  void layOutRings(std::span<uint8_t> memory, size_t periods);
  void stampTime(HVTime now);
  void append(TrendRing& ring, const TrendList& list);

  const ValueMemory& values_;
  const TrendLists& lists_;
  bool& continuing_;

  PerGroupAndKind<TrendRing> rings_;
  std::array<int32_t, kRateGroupCount> cycles_{};  // frames since each group's last sample
  size_t DataLogMConfigureSpace = 0;               // bytes
  size_t DataLogMDataSpace = 0;                    // bytes: the rings and one more period
  int32_t intervalMs_ = 0;
  int32_t maximumSeconds_ = 0;
  HVTime timeStamp_;
  bool wrapped_ = false;

  Half ContinuousDatalogCollectSection = Half::First;
  Half ContinuousDatalogPrintSection = Half::None;
  bool RequestDatalogPrintOnMFT = false;  // a half is full
};

}  // namespace kest::persistence
