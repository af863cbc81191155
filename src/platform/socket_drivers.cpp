#include "platform/socket_drivers.h"

#include <utility>

namespace kest::platform {
namespace {

constexpr uint32_t kRetryMs = 5;

constexpr uint16_t kModbusPort = 502;
constexpr int32_t kFramePollMs = 10;

constexpr int32_t kUdpTimeoutUnitMs = 5;
constexpr int32_t kUdpReceiveBufferBytes = 20000;
constexpr int32_t kUdpSendBufferBytes = 1600;

bool receiveAll(Sockets& sockets, SocketId socket, std::span<uint8_t> buffer) {
  const Transfer received = sockets.receive(socket, buffer, nullptr);
  return received.ok() && received.count == buffer.size();
}

DeviceResult resultOfSend(Transfer sent, size_t wanted) {
  return sent.ok() && sent.count == wanted ? 0 : E_DEV_UNUSABLE;
}

int32_t udpTimeoutUnits(int32_t ms) {
  if (ms <= 0) return 0;
  return ms <= 2 * kUdpTimeoutUnitMs ? 1 : ms / kUdpTimeoutUnitMs;
}

}  // namespace

void SocketDriver::createState() {
  const auto device = static_cast<size_t>(row_.number);
  const SocketAddress peer{devices_.PentEthPortIP[device], devices_.PentEthPortNum[device]};
  state_ = {.reply = peer, .configured = peer};
  created_ = true;
}

void SocketDriver::closeSocket() { network_.HVOS_CloseSocket(std::exchange(state_.socket, SocketId::None)); }

DeviceResult SocketDriver::getc() {
  uint8_t character = 0;
  const DeviceResult result = receiveBlocking({&character, 1});
  return result > 0 ? character : result;
}

DeviceResult SocketDriver::receiveBlocking(std::span<uint8_t> buffer) {
  if (!owned()) return otherCpu();
  while (hasSocket() && !buffer.empty()) {
    const Transfer received = sockets_.receive(state_.socket, buffer, &state_.reply);
    if (received.ok() && received.count > 0) return static_cast<DeviceResult>(received.count);
    os_.HVOS_SleepMillisec(kRetryMs);
  }
  return E_DEV_UNUSABLE;
}

DeviceResult SocketDriver::control(DevControlCode code, int32_t value, int32_t second) {
  switch (code) {
    case DevControlCode::Flush:
      return hasSocket() && sockets_.setOption(state_.socket, SocketOption::NonBlocking, 1) ? 0 : E_DEV_UNUSABLE;
    case DevControlCode::FirewallOpen:
    case DevControlCode::FirewallClose:
      return applyFirewallRule(code, static_cast<uint16_t>(value)) ? 0 : E_DEV_UNUSABLE;
    default: controlDisplay(code, value, second); return 0;
  }
}

bool SocketDriver::applyFirewallRule(DevControlCode code, uint16_t port) {
  const bool udp = row_.type == DeviceType::Udp;
  const auto add = udp ? &Symbols::HVFirewallAddUDPPortRule : &Symbols::HVFirewallAddTCPPortRule;
  const auto remove = udp ? &Symbols::HVFirewallRemoveUDPPortRule : &Symbols::HVFirewallRemoveTCPPortRule;
  const auto& rule = os_.HVOS_FindSymbol(code == DevControlCode::FirewallOpen ? add : remove);
  return !rule || rule(port);
}

void SocketDriver::updateFirewall(DevControlCode code, uint16_t port) {
  const auto& securityOn = os_.HVOS_FindSymbol(&Symbols::HVCheckSecurityState);
  if (!securityOn || !securityOn() || applyFirewallRule(code, port)) return;
  const char* failure = code == DevControlCode::FirewallOpen ? "FirewallRuleAdd failed." : "FirewallRuleRemove failed.";
  events_.SendAppEvent(AppEventCode::Information, os_.withCaller(failure));
}

DeviceResult TcpDriver::init() {
  createState();
  if (!owned()) return E_DEV_UNUSABLE;
  if (row_.status) *row_.status = DEV_STATUS_CLOSED;
  if (row_.type == DeviceType::TcpListener) updateFirewall(DevControlCode::FirewallOpen, kModbusPort);
  return 0;
}

DeviceResult TcpDriver::close() {
  if (!served()) return E_DEV_UNUSABLE;
  closeSocket();
  if (row_.status) *row_.status = DEV_STATUS_CLOSED;
  return 0;
}

DeviceResult TcpDriver::write(std::span<const uint8_t> data) {
  if (!owned() || !hasSocket()) return E_DEV_UNUSABLE;
  return resultOfSend(sockets_.send(state_.socket, data), data.size());
}

DeviceResult TcpFrameReader::look(Sockets& sockets, SocketId socket, std::span<uint8_t> buffer) {
  size_t waiting = sockets.bytesWaiting(socket).value_or(0);
  if (bodyBytes_ == 0 && waiting > kHeaderBytes) {
    if (!receiveAll(sockets, socket, buffer.first(kHeaderBytes))) return E_DEV_TIMEOUT;
    waiting -= kHeaderBytes;
    // A header that counts no body is dropped, and the next six bytes are taken as a header.
    bodyBytes_ = buffer[kHeaderBytes - 1];
    if (kHeaderBytes + bodyBytes_ > buffer.size()) return E_DEV_TIMEOUT;
  }
  if (bodyBytes_ > 0 && waiting >= bodyBytes_) {
    if (!receiveAll(sockets, socket, buffer.subspan(kHeaderBytes, bodyBytes_))) return E_DEV_TIMEOUT;
    return static_cast<DeviceResult>(kHeaderBytes + std::exchange(bodyBytes_, 0));
  }
  // What waits is no whole frame, and nothing more will come.
  return sockets.peerClosed(socket) ? E_DEV_TIMEOUT : 0;
}

DeviceResult TcpDriver::recv(std::span<uint8_t> buffer, SocketAddress* /*sender*/) {
  if (!hasSocket() || buffer.size() < TcpFrameReader::kHeaderBytes) return E_DEV_UNUSABLE;
  if (!owned()) return otherCpu();

  const int32_t pollLimit = state_.timeout / kFramePollMs;
  TcpFrameReader reader;
  for (int32_t polls = 0; hasSocket(); ++polls) {
    if (const DeviceResult frame = reader.look(sockets_, state_.socket, buffer); frame != 0) return frame;
    if (polls > pollLimit) return E_DEV_TIMEOUT;
    os_.HVOS_SleepMillisec(kFramePollMs);
  }
  return E_DEV_UNUSABLE;
}

DeviceResult TcpDriver::cntl(DevControlCode code, int32_t value, int32_t second) {
  if (!served()) return E_DEV_UNUSABLE;
  if (code == DevControlCode::ReceiveTimeout) state_.timeout = value;
  return control(code, value, second);
}

void TcpDriver::kill() {
  if (close() != 0) return;
  if (row_.type == DeviceType::TcpListener) updateFirewall(DevControlCode::FirewallClose, kModbusPort);
  created_ = false;
}

DeviceResult UdpDriver::init() {
  if (!owned()) return E_DEV_UNUSABLE;
  createState();
  mutex_ = os_.HVOS_CreateSemaphore("devMutex", 1);
  if (!os_.HVOS_WaitSemaphore(mutex_)) return initFailed();
  const bool opened = openPort();
  if (!opened) closeSocket();
  os_.HVOS_SignalSemaphore(mutex_);
  if (!opened) return initFailed();
  updateFirewall(DevControlCode::FirewallOpen, row_.port);
  return 0;
}

bool UdpDriver::openPort() {
  state_.socket = sockets_.socket(SocketKind::Datagram);
  if (!hasSocket() || !sockets_.setOption(state_.socket, SocketOption::ReceiveBufferBytes, kUdpReceiveBufferBytes) ||
      !sockets_.setOption(state_.socket, SocketOption::SendBufferBytes, kUdpSendBufferBytes)) {
    return false;
  }
  if (!sockets_.setOption(state_.socket, SocketOption::Broadcast, 1)) {
    os_.print("setsockopt failed \n");
    return false;
  }
  return sockets_.bind(state_.socket, row_.port);
}

DeviceResult UdpDriver::recv(std::span<uint8_t> buffer, SocketAddress* sender) {
  if (!owned()) return otherCpu();
  if (!hasSocket()) return E_DEV_UNUSABLE;
  switch (
      sockets_.waitReadable(state_.socket, state_.timeout == 0 ? kWaitForever : state_.timeout * kUdpTimeoutUnitMs)) {
    case SocketStatus::Failed: return E_DEV_UNUSABLE;
    case SocketStatus::WouldBlock: return E_DEV_TIMEOUT;
    case SocketStatus::Ok: break;
  }
  const Transfer received = sockets_.receive(state_.socket, buffer, sender);
  return received.ok() ? static_cast<DeviceResult>(received.count) : E_DEV_TIMEOUT;
}

DeviceResult UdpDriver::send(std::span<const uint8_t> data, SocketAddress peer) {
  if (!owned() || !hasSocket()) return E_DEV_UNUSABLE;
  return resultOfSend(sockets_.sendTo(state_.socket, data, peer), data.size());
}

DeviceResult UdpDriver::cntl(DevControlCode code, int32_t value, int32_t second) {
  if (!owned() || !hasSocket()) return E_DEV_UNUSABLE;
  if (code == DevControlCode::ReceiveTimeout) state_.timeout = udpTimeoutUnits(value);
  return control(code, value, second);
}

void UdpDriver::kill() {
  if (!created_) {
    events_.SendAppState(AppStateCode::Status, "vxudpKill_WSock: devptr->dvram not valid");
    return;
  }
  closeSocket();
  os_.HVOS_CloseSemaphore(std::exchange(mutex_, SemaphoreId::None));
  updateFirewall(DevControlCode::FirewallClose, row_.port);
  created_ = false;
}

}  // namespace kest::platform
