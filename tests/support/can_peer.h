// A node that records what it hears on a CAN bus, and sends what a test tells it to.
#pragma once

#include <ostream>
#include <utility>

#include "host/can/slcan.h"

namespace kest::host {

inline void PrintTo(const CanFrame& frame, std::ostream* out) { *out << formatSlcan(frame); }

}  // namespace kest::host

namespace kest::support {

inline host::CanFrame canFrame(uint32_t id, std::initializer_list<uint8_t> bytes = {}) {
  host::CanFrame frame{id, static_cast<uint8_t>(bytes.size())};
  std::copy_n(bytes.begin(), std::min(bytes.size(), frame.data.size()), frame.data.begin());
  return frame;
}

class CanPeer : public host::CanNode {
 public:
  using CanNode::CanNode;

  void receive(const host::CanFrame& frame) override { heard_.push_back(frame); }
  void setBitRate(int kbitPerSecond) override { bitRate = kbitPerSecond; }

  // Each gives what was heard since the last call of either.
  std::vector<host::CanFrame> take() { return std::exchange(heard_, {}); }
  std::vector<host::CanFrame> take(uint32_t id) {
    auto frames = take();
    std::erase_if(frames, [&](const host::CanFrame& frame) { return frame.id != id; });
    return frames;
  }

  int bitRate = 0;  // kbit/s

 private:
  std::vector<host::CanFrame> heard_;
};

}  // namespace kest::support
