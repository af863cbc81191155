#include "host/pair/pair_cable.h"

#include <algorithm>

namespace kest::host {

PairCable::Port::Port(PairCable& cable, FiberKernel& kernel, platform::Symbols& symbols)
    : cable_(cable), kernel_(kernel) {
  cable_.ports_.push_back(this);
  symbols.rawLink = this;
  // A locally administered multicast address.
  symbols.HVResolveRawMulticastNetworkAddress = [](int chassis) {
    return platform::EthernetAddress{0x03, 0, 0, 0, 0, static_cast<uint8_t>(chassis)};
  };
}

PairCable::Port::~Port() { std::erase(cable_.ports_, this); }

bool PairCable::Port::HVSendRawBuff(int /*port*/, std::span<const uint8_t> frame,
                                    const platform::EthernetAddress& destination) {
  if (frame.size() < kReservedBytes) return false;
  const auto data = frame.subspan(kReservedBytes);
  std::vector<uint8_t> wire(kEthernetHeaderBytes + data.size());
  std::ranges::copy(destination, wire.begin());
  std::ranges::copy(data, wire.begin() + kEthernetHeaderBytes);

  if (cable_.cut || (cable_.filter && !cable_.filter(wire))) return true;
  cable_.queue_.post(kLatency, [&cable = cable_, sender = this, wire] { cable.deliver(sender, wire); });
  return true;
}

std::optional<size_t> PairCable::Port::HVRecvRawBuff(int /*port*/, std::span<uint8_t> frame) {
  if (arrived_ == platform::SemaphoreId::None) arrived_ = kernel_.semCCreate(0);
  if (!kernel_.semTake(arrived_, platform::kWaitForever)) return std::nullopt;
  const size_t length = std::min(frames_.front().size(), frame.size());
  std::copy_n(frames_.front().begin(), length, frame.begin());
  frames_.pop_front();
  return length;
}

// A port that nobody listens to yet lets frames pass.
void PairCable::deliver(const Port* sender, const std::vector<uint8_t>& frame) {
  for (Port* port : ports_) {
    if (port == sender || port->arrived_ == platform::SemaphoreId::None) continue;
    port->frames_.push_back(frame);
    port->kernel_.semGive(port->arrived_);
  }
}

}  // namespace kest::host
