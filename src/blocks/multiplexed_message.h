// The multiplexed messages of the power-management devices: their fields, and where each quantity belongs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace kest::blocks {

// One field of a message. The patterns are flagged, and the value is passed on all the same.
struct MessageFieldBlock {
  bool arrived;
  bool justTimedOut;
  int32_t raw;
  int32_t bytes;     // 1, 2 or 4: how many of the low bytes of `raw` belong to the field
  int32_t DEF_IOUT;  // taken at a time-out
  int32_t& IOUT;
  bool& NOT_SUP;  // the top byte is 0xFF; ERROR then keeps its value
  bool& ERROR;    // the top byte is 0xFE
};

inline void messageField(const MessageFieldBlock& block) {
  if (block.justTimedOut) block.IOUT = block.DEF_IOUT;
  if (!block.arrived) return;

  const int unusedBits = 32 - 8 * block.bytes;
  const uint32_t leftAligned = static_cast<uint32_t>(block.raw) << unusedBits;
  block.IOUT = static_cast<int32_t>(leftAligned >> unusedBits);
  block.NOT_SUP = leftAligned >> 24 == 0xFF;
  if (!block.NOT_SUP) block.ERROR = leftAligned >> 24 == 0xFE;
}

// Keeps every quantity of a device until its multiplex number comes again.
struct DemultiplexerBlock {
  int32_t multiplex;
  int32_t first;
  int32_t second;
  bool reset;                // clears the quantities
  std::span<int32_t> I_OUT;  // the first is no quantity, and stays 0
  bool& B_OUT_1;             // the block has run
};

// The outputs, by number, that take the two fields of a message. 0 takes none.
struct MessageRoute {
  int32_t multiplex;
  size_t first;
  size_t second;
};

inline void demultiplex(const DemultiplexerBlock& block, std::span<const MessageRoute> routes) {
  const auto route = std::ranges::find(routes, block.multiplex, &MessageRoute::multiplex);
  if (block.reset) {
    std::ranges::fill(block.I_OUT.subspan(1), 0);
  } else if (route != routes.end()) {
    if (route->first != 0) block.I_OUT[route->first - 1] = block.first;
    block.I_OUT[route->second - 1] = block.second;
  }
  block.B_OUT_1 = true;
}

inline constexpr MessageRoute kLoadSharingRoutes[] = {{0, 0, 2},   {1, 3, 5},    {2, 4, 6},   {3, 0, 7},
                                                      {4, 0, 8},   {8, 0, 9},    {10, 0, 10}, {12, 0, 11},
                                                      {15, 0, 14}, {16, 12, 13}, {27, 15, 16}};
inline constexpr MessageRoute kRelayRoutes[] = {{0, 0, 6},    {1, 5, 7},    {2, 0, 2},   {3, 0, 3},   {5, 0, 8},
                                                {6, 0, 9},    {7, 0, 10},   {8, 17, 11}, {9, 18, 12}, {10, 19, 13},
                                                {11, 20, 14}, {12, 21, 15}, {13, 4, 16}};

// The load-sharing device's, with 16 outputs, and the protection relay's, with 21.
inline void _ub57(const DemultiplexerBlock& block) { demultiplex(block, kLoadSharingRoutes); }
inline void _ub59(const DemultiplexerBlock& block) { demultiplex(block, kRelayRoutes); }

}  // namespace kest::blocks
