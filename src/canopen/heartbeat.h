// The heartbeat: when a node's own is due, and a count of those that it watches.
#pragma once

#include "canopen/object_dictionary.h"

namespace kest::canopen {

// A watched heartbeat. The counts wrap, and there is no time-out.
struct NmtErrCntrlState {
  uint8_t frames = 0;
  uint8_t bootUps = 0;
  uint32_t cobId = 0;  // kHeartbeatBase + the producer's node id; 0 watches nothing
};

class Heartbeat {
 public:
  Heartbeat(ObjectDictionary dictionary, std::span<NmtErrCntrlState> consumers)
      : periodMs_(dictionary.GetOdEntryObjectByOdIndex<uint16_t>(kProducerHeartbeatObject)), consumers_(consumers) {}

  // Lets a tick pass. The period is in effect rounded up to whole ticks; with a period of 0 none is ever due.
  bool due(uint32_t tickMs) {
    if (!periodMs_ || *periodMs_ == 0) return false;
    elapsedMs_ += tickMs;
    if (elapsedMs_ < *periodMs_) return false;
    elapsedMs_ = 0;
    return true;
  }

  void consume(const CanMessage& frame) {
    for (NmtErrCntrlState& consumer : consumers_) {
      if (consumer.cobId != frame.cobId()) continue;
      ++consumer.frames;
      if (NmtState{frame.data[0]} == NmtState::Initialising) ++consumer.bootUps;
    }
  }

 private:
  const uint16_t* periodMs_;  // null in a dictionary without the object
  std::span<NmtErrCntrlState> consumers_;
  uint32_t elapsedMs_ = 0;  // runs on through a restart of the node
};

}  // namespace kest::canopen
