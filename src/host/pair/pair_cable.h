// The Ethernet cable between the two CPUs of a pair, in memory. It loses nothing unless it is told to.
#pragma once

#include <deque>
#include <vector>

#include "host/kernel/fiber_kernel.h"
#include "platform/target/symbols.h"

namespace kest::host {

class PairCable {
 public:
  static constexpr Time kLatency = std::chrono::microseconds(160);

  // One CPU's port, plugged in for as long as it lives. It adds itself to the CPU's platform library.
  class Port final : public platform::RawLink {
   public:
    Port(PairCable& cable, FiberKernel& kernel, platform::Symbols& symbols);
    ~Port() override;
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool HVSendRawBuff(int port, std::span<const uint8_t> frame, const platform::EthernetAddress& destination) override;
    std::optional<size_t> HVRecvRawBuff(int port, std::span<uint8_t> frame) override;

   private:
    friend PairCable;

    PairCable& cable_;
    FiberKernel& kernel_;
    platform::SemaphoreId arrived_ = platform::SemaphoreId::None;  // made by the first receive
    std::deque<std::vector<uint8_t>> frames_;
  };

  // The cable must outlive its ports, and the queue must not run once it is gone.
  explicit PairCable(EventQueue& queue) : queue_(queue) {}

  bool cut = false;
  // Sees each frame as it is sent, Ethernet header included, and may change it. False drops it.
  std::function<bool(std::vector<uint8_t>& frame)> filter;

 private:
  void deliver(const Port* sender, const std::vector<uint8_t>& frame);

  EventQueue& queue_;
  std::vector<Port*> ports_;
};

}  // namespace kest::host
