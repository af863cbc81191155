/*
 * Lays out one ring for each pair of rate group and value kind, and fills them as the groups run.
 * `configure_Log_Dataspace` must come first, as it sets the interval and the ring sizes. At each
 * 160 ms boundary `atBoundary` applies the requested start or stop and swaps the halves;
 * `populate` then samples for its own group and flags a half that has filled. The rings are sized
 * in common periods, so they reach their middle and end after the same number of periods.
 */
#include "persistence/trend_capture.h"

#include <utility>

#include "platform/calendar.h"
#include "values/byte_order.h"
#include "values/convert.h"

namespace kest::persistence {
namespace {

constexpr int32_t kSlowestMs = periodMs(RateGroup::R160);
constexpr int64_t kMsPerSecond = 1000;
constexpr uint32_t kTickMicroseconds = 5000;
constexpr int32_t kAll = 100;  // percent

constexpr size_t sampleBytesOf(ValueType kind) { return kind == ValueType::Bool ? 1 : sizeof(uint32_t); }

// Gives at least one period, and caps the count so that the product fits 32 bits: 200 ms in
// periods of 160 becomes 320, and 0 becomes 160.
int32_t roundedUp(int32_t ms, int32_t period) {
  const int64_t periods = std::max<int64_t>((int64_t{ms} + period - 1) / period, 1);
  return static_cast<int32_t>(std::min<int64_t>(periods, INT32_MAX / period - 1) * period);
}

// A rate group's period, or a multiple of the slowest: then every group takes a whole number of samples in the time
// between two of the slowest group.
int32_t intervalFor(int32_t requestedMs) {
  // The first match is the nearest only if the groups are listed from fastest to slowest.
  for (const RateGroup group : kRateGroups) {
    if (requestedMs <= periodMs(group)) return periodMs(group);
  }
  return roundedUp(requestedMs, kSlowestMs);
}

void IncRealTime(HVTime& time, uint32_t ms) {
  // If the addition gives no result, the time stays as it was.
  time = platform::timer_add(time, platform::TC(0, 0, 0, ms)).value_or(time);
}

}  // namespace

uint32_t TrendRing::sample(size_t frame, size_t entry) const {
  return sampleBytes == 1 ? at(frame, entry)[0] : loadBig<uint32_t>(at(frame, entry));
}

void TrendCapture::configure_Log_Dataspace(std::span<uint8_t> memory, const Settings& settings) {
  intervalMs_ = intervalFor(settings.minimumIntervalMs);
  continuing_ = settings.continuous;
  RequestDatalogPrintOnMFT = DatalogPrintRequested = wrapped_ = false;
  ContinuousDatalogCollectSection = Half::First;
  ContinuousDatalogPrintSection = Half::None;
  timeStamp_ = {};
  cycles_.fill(intervalMs_);  // so that each group samples at once

  size_t numBytesPerCycle = 0;
  for (const RateGroup group : kRateGroups) {
    for (const ValueType kind : kTrendKinds) {
      numBytesPerCycle += framesPerPeriod(group) * lists_(group, kind).entries.size() * sampleBytesOf(kind);
    }
  }
  DataLogMConfigureSpace = computeNumVariables(lists_) * DataLogConfigEntry::kCountedBytes;
  // When the memory is smaller than the configuration room, this leaves an empty span, and the
  // rings get no periods.
  memory = memory.subspan(std::min(DataLogMConfigureSpace, memory.size()));
  const size_t periods = countPeriods(memory.size(), numBytesPerCycle, settings.seconds);
  DataLogMDataSpace = (periods + 1) * numBytesPerCycle;
  layOutRings(memory, periods);

  maximumSeconds_ = saturate(static_cast<float>(periods + 1) * static_cast<float>(ActualSampleRate(RateGroup::R160)) /
                             static_cast<float>(kMsPerSecond));
  // A print in continuous mode covers only one half of the rings.
  if (continuing_) maximumSeconds_ /= 2;
}

// A period is the time between two samples of the slowest group.
size_t TrendCapture::framesPerPeriod(RateGroup group) const {
  // At an interval of 20 ms the 10 ms group samples every 20 ms and so has 8 frames in a period of
  // 160 ms; at 320 ms every group has one.
  return ActualSampleRate(RateGroup::R160) / ActualSampleRate(group);
}

size_t TrendCapture::countPeriods(size_t memoryBytes, size_t numBytesPerCycle, int32_t seconds) const {
  if (numBytesPerCycle == 0 || memoryBytes < numBytesPerCycle) return 0;
  const int64_t period = ActualSampleRate(RateGroup::R160);
  // One period is held back as the spare.
  const auto possible = static_cast<int64_t>(memoryBytes / numBytesPerCycle) - 1;
  if (seconds <= 0 || seconds >= possible * period / kMsPerSecond) return static_cast<size_t>(possible);
  // Two more than asked for. The block's spare period makes room for that.
  return static_cast<size_t>(seconds * kMsPerSecond / period + 2);
}

void TrendCapture::layOutRings(std::span<uint8_t> memory, size_t periods) {
  for (const ValueType kind : kTrendKinds) {
    for (const RateGroup group : kRateGroups) {
      const size_t entryCount = lists_(group, kind).entries.size();
      const size_t frames = entryCount == 0 ? 0 : framesPerPeriod(group);
      const size_t bytes = periods * frames * entryCount * sampleBytesOf(kind);
      rings_(group, kind) = {.bytes = memory.first(bytes),
                             .entryCount = entryCount,
                             .sampleBytes = sampleBytesOf(kind),
                             .middle = periods / 2 * frames,
                             .end = periods * frames};
      memory = memory.subspan(bytes);
    }
  }
}

void TrendCapture::atBoundary(HVTime now) {
  // Must precede the update of `collectActive`, since a start or stop shows only in its difference
  // from the request.
  stampTime(now);
  // Several rings may have raised the flag for the same half; taking it once swaps the halves
  // once.
  if (std::exchange(RequestDatalogPrintOnMFT, false)) {
    ContinuousDatalogPrintSection = ContinuousDatalogCollectSection;
    ContinuousDatalogCollectSection = ContinuousDatalogPrintSection == Half::First ? Half::Second : Half::First;
    DatalogPrintRequested = true;
  }
  // Stopping a collection also ends continuous mode, by clearing the block's word.
  if (collectActive && !collectRequested) continuing_ = false;
  collectActive = collectRequested;
}

// A continuous collection counts its time on, so that its files follow each other without a seam.
void TrendCapture::stampTime(HVTime now) {
  // Outside continuous mode both start and stop are stamped, rounded down to 5 ms: 123,456
  // microseconds become 120,000. In continuous mode only a stamp that is still zero is set.
  if (collectActive != collectRequested && (!continuing_ || timeStamp_.seconds == 0)) {
    timeStamp_ = {now.seconds, now.microseconds - now.microseconds % kTickMicroseconds};
  } else if (continuing_ && collectActive) {
    IncRealTime(timeStamp_, kSlowestMs);
  }
}

void TrendCapture::populate(RateGroup group) {
  if (!collectActive) return;
  int32_t& cycle = cycles_[indexOf(group)];
  // At an interval of 320 ms the 160 ms group samples in every second frame.
  if (int64_t{++cycle} * periodMs(group) < intervalMs_) return;
  cycle = 0;

  for (const ValueType kind : kTrendKinds) {
    TrendRing& ring = rings_(group, kind);
    if (ring.end == 0) continue;
    append(ring, lists_(group, kind));
    const size_t halfEnd = ContinuousDatalogCollectSection == Half::First ? ring.middle : ring.end;
    if (continuing_ && ring.cur == halfEnd) RequestDatalogPrintOnMFT = true;
    if (ring.cur == ring.end) {
      ring.cur = 0;
      wrapped_ = true;
    }
  }
}

void TrendCapture::append(TrendRing& ring, const TrendList& list) {
  for (size_t entry = 0; entry < ring.entryCount; ++entry) {
    // The slot's type must match the kind of the list, which fixed the size of `place`.
    const Slot slot = list.entries[entry].slot;
    const std::span<uint8_t> place = ring.at(ring.cur, entry);
    switch (slot.type) {
      case ValueType::Real: storeBig(place, values_.at<float>(slot)); break;
      case ValueType::Int: storeBig(place, values_.at<int32_t>(slot)); break;
      default: place[0] = values_.at<bool>(slot); break;
    }
  }
  ++ring.cur;
}

int32_t TrendCapture::ActualSampleRate(RateGroup group) const { return roundedUp(intervalMs_, periodMs(group)); }

int32_t TrendCapture::percentDatalogBufferToPrint() const {
  if (continuing_) return kAll / 2;
  if (wrapped_) return kAll;
  for (const TrendRing& ring : rings_) {
    // The first ring with content speaks for all, since they fill in proportion: 36 of 144 frames
    // make 25 percent. A ring without room never has a position above 0, so nothing is divided by
    // zero.
    if (ring.cur > 0) return static_cast<int32_t>(ring.cur * kAll / ring.end);
  }
  return 0;
}

uint64_t TrendCapture::printBytes() const {
  return uint64_t{DataLogMDataSpace} * percentDatalogBufferToPrint() / kAll + DataLogMConfigureSpace;
}

}  // namespace kest::persistence
