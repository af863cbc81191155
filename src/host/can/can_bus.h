// A CAN bus in memory. The board's controller, a terminal line and the devices of a test are all nodes on it.
#pragma once

#include <vector>

#include "platform/target/can_driver.h"

namespace kest::host {

struct CanFrame {
  uint32_t id = 0;     // 11 bits, or 29 in an extended frame
  uint8_t length = 0;  // the data length code, 0 to 15; above 8 it still means eight bytes
  platform::CanData data{};
  bool extended = false;
  bool remote = false;

  friend bool operator==(const CanFrame&, const CanFrame&) = default;
};

class CanNode;

// Frames travel at each tick, in the order in which they were sent, and need no one to acknowledge them.
class CanBus {
 public:
  CanBus() = default;
  CanBus(const CanBus&) = delete;
  CanBus& operator=(const CanBus&) = delete;

  // Gives every node its turn, then delivers what they sent and the answers to that.
  void tick();

  // Tells the nodes that the board's controller has come onto the bus.
  void announceBitRate(int kbitPerSecond);

 private:
  friend class CanNode;

  struct Transfer {
    const CanNode* sender;
    CanFrame frame;
  };

  std::vector<CanNode*> nodes_;
  std::vector<Transfer> waiting_;
};

// On the bus for as long as it lives, which the bus must outlast. It never receives its own frames.
class CanNode {
 public:
  explicit CanNode(CanBus& bus) : bus_(bus) { bus_.nodes_.push_back(this); }
  CanNode(const CanNode&) = delete;
  CanNode& operator=(const CanNode&) = delete;
  virtual ~CanNode() { std::erase(bus_.nodes_, this); }

  void send(const CanFrame& frame) { bus_.waiting_.push_back({this, frame}); }

  virtual void receive(const CanFrame& frame) = 0;
  // Every 5 ms.
  virtual void tick() {}
  virtual void setBitRate(int /*kbitPerSecond*/) {}

 protected:
  CanBus& bus() const { return bus_; }

 private:
  CanBus& bus_;
};

}  // namespace kest::host
