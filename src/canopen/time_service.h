// The TIME object. It is at rest unless the dictionary holds its COB-ID and the application gives a record.
#pragma once

#include <optional>

#include "canopen/object_dictionary.h"
#include "values/byte_order.h"

namespace kest::canopen {

struct TimeOfDayRecord {
  uint32_t milliseconds = 0;  // after midnight; 28 bits
  uint8_t reserved = 0;       // 4 bits
  uint16_t days = 0;          // since 1 January 1984
};

class TimeService {
 public:
  TimeService(ObjectDictionary dictionary, TimeOfDayRecord* record)
      : cobId_(dictionary.GetOdEntryObjectByOdIndex<uint32_t>(kTimeCobIdObject)), record_(record) {}

  void consume(const CanMessage& frame) {
    if (!enabled(kConsume)) return;
    const auto word = loadLittle<uint32_t>(frame.data);
    *record_ = {word & kMillisecondMask, static_cast<uint8_t>(word >> kMillisecondBits),
                loadLittle<uint16_t>(std::span(frame.data).subspan(kDaysOffset))};
  }

  // The record as a frame, if this node is a producer.
  std::optional<CanMessage> produce() const {
    if (!enabled(kProduce)) return std::nullopt;
    CanMessage frame = CanMessage::to(kTimeCobId, kLength);
    storeLittle(frame.data,
                (record_->milliseconds & kMillisecondMask) | uint32_t{record_->reserved} << kMillisecondBits);
    storeLittle(std::span(frame.data).subspan(kDaysOffset), record_->days);
    return frame;
  }

 private:
  static constexpr uint32_t kConsume = 1u << 31;
  static constexpr uint32_t kProduce = 1u << 30;
  static constexpr int kMillisecondBits = 28;
  static constexpr uint32_t kMillisecondMask = (1u << kMillisecondBits) - 1;
  static constexpr size_t kDaysOffset = 4;
  static constexpr uint16_t kLength = 6;

  bool enabled(uint32_t role) const { return cobId_ && record_ && (*cobId_ & role) != 0; }

  const uint32_t* cobId_;
  TimeOfDayRecord* record_;
};

}  // namespace kest::canopen
