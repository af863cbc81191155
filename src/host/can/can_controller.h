// One simulated CAN controller, with the part of the driver that serves it.
#pragma once

#include "host/can/can_bus.h"

namespace kest::host {

// Has three transmit buffers, whose frames complete at the next tick of the bus.
class CanController final : public CanNode {
 public:
  using CanNode::CanNode;

  // The driver's side.
  bool open(platform::CanControllerConfig& config);
  bool close();
  void connect(bool connected) { connected_ = connected; }
  void enableInterrupts(bool enabled) { enabled_ = enabled; }
  void request(const platform::MscanBuffer& frame);
  uint8_t receiverFlags() const { return status_.toByte(); }
  uint8_t transmitterFlags() const { return platform::kCanAllBuffersEmpty >> filled_; }

  // Faults. Nothing is sent or received while the status is bus-off, and nothing sent while the bus is jammed.
  void setStatus(platform::CanStatus status);
  void jam(bool jammed) { jammed_ = jammed; }

  void receive(const CanFrame& frame) override;
  void tick() override;

 private:
  bool interrupts() const { return config_ && connected_ && enabled_; }
  bool accepts(uint32_t identifierWord) const;
  void fillBuffers();

  platform::CanControllerConfig* config_ = nullptr;  // null while closed
  platform::CanStatus status_;
  std::array<platform::MscanBuffer, 3> buffers_;  // filled from the front, with rising priority values
  size_t filled_ = 0;
  bool connected_ = false;
  bool enabled_ = false;
  bool jammed_ = false;
};

}  // namespace kest::host
