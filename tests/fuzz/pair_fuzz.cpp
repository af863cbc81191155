// Feeds frames to the pair's stream consumer, and through it to the message receiver and all other receivers.
//
// The input is a series of frames: a byte that picks the stream and the role, two bytes of length, and the bytes.
#include <memory>

#include "support/pair_layer.h"

using namespace kest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto cpu = std::make_unique<support::PairLayer>();
  cpu->pair.context.data._SYS_INFO_HVC_OL_EN = true;
  cpu->pair.context.data._SysBaselineVal = 1;
  cpu->pair.records.LoadCompatableData();

  for (redundancy::Bytes input(data, size); input.size() >= 3;) {
    const uint8_t choice = input[0];
    const auto bytes = input.subspan(3, std::min<size_t>(loadBig<uint16_t>(input.subspan(1)), input.size() - 3));
    input = input.subspan(3 + bytes.size());

    cpu->system.VmeMasterController = (choice & 0x10) != 0;
    std::vector<uint8_t> payload(bytes.begin(), bytes.end());
    if (choice & 0x20) payload.resize(redundancy::kCompatibilityBytes);
    const size_t stream = choice & 0xF;
    cpu->pair.streams.consume(
        stream < redundancy::kStreamCount ? support::pairFrame(redundancy::Stream(stream), payload) : payload);

    cpu->pair.supervision.RealTimeDRChecks();
    cpu->pair.records.judgePartner();
    cpu->pair.records.IsBlockTouchable(1);
  }
  return 0;
}
