// Blocks of rate-group data and event lists, cut into one fragment per frame.
#pragma once

#include "redundancy/context.h"

namespace kest::redundancy {

enum class FragmentType : uint8_t { R160 = 3, R80, R40, R20, R10, R5, LatchedEvents = 10 };

class Fragments {
 public:
  explicit Fragments(Context& context) : context_(context) {}

  // Packs the whole words of `block` into `buffer`, and has the type's stream, if it has one, send that. The buffer
  // must outlast the streams. False, with nothing sent, when it is too small.
  bool HVIO_EthCommWrite(Bytes block, FragmentType type, std::span<uint8_t> buffer);

  // Copies an event list of the SysCon, which must fit into one fragment.
  void ReceiveLatchAEData(Bytes fragment);

 private:
  Context& context_;
  std::array<uint32_t, 256> HVIO_RGStateWD{};  // the last sequence number of each type
};

}  // namespace kest::redundancy
