// The TCP and UDP drivers of the device table.
#pragma once

#include <cstdint>
#include <span>

#include "platform/app_events.h"
#include "platform/network.h"
#include "platform/row_driver.h"
#include "platform/target/sockets.h"

namespace kest::platform {

class SocketDriver : public RowDriver {
 public:
  SocketDriver(Devices& devices, DeviceTableEntry& row, Os& os, AppEvents& events, Sockets& sockets, Network& network)
      : RowDriver(devices, row, os), events_(events), sockets_(sockets), network_(network) {}

  DeviceResult getc() override;
  DeviceResult putc(uint8_t character) override { return write({&character, 1}); }
  SockState* sockState() override { return created_ ? &state_ : nullptr; }

 protected:
  bool served() const { return owned() && created_; }
  bool hasSocket() const { return created_ && state_.socket != SocketId::None; }

  void createState();
  void closeSocket();
  // Ends only with data, or when another task closes the socket.
  DeviceResult receiveBlocking(std::span<uint8_t> buffer);
  // The codes that both drivers treat alike.
  DeviceResult control(DevControlCode code, int32_t value, int32_t second);
  // Opens or closes the port while account security is on. A failure is reported, and the device stays usable.
  void updateFirewall(DevControlCode code, uint16_t port);

  AppEvents& events_;
  Sockets& sockets_;
  Network& network_;
  // The record stays in place after a kill, for a task that is still polling it.
  SockState state_;
  bool created_ = false;

 private:
  bool applyFirewallRule(DevControlCode code, uint16_t port);
};

// Takes Modbus TCP frames off a stream as their bytes arrive, and never waits: the header once more than its six bytes
// wait, then the body that its last byte counts. A header whose body has not all come is kept for the next look.
class TcpFrameReader {
 public:
  static constexpr size_t kHeaderBytes = 6;

  // The frame's size once all of it is in `buffer`, which must hold the header; 0 while it is not. E_DEV_TIMEOUT when a
  // receive fails, when the frame would not fit, or when the peer has closed or reset the stream before its end.
  DeviceResult look(Sockets& sockets, SocketId socket, std::span<uint8_t> buffer);

 private:
  size_t bodyBytes_ = 0;
};

// Carries bytes over the connection that the Modbus code has put into its state. It never opens one itself.
class TcpDriver final : public SocketDriver {
 public:
  using SocketDriver::SocketDriver;

  DeviceResult init() override;
  DeviceResult open() override { return served() ? 0 : E_DEV_UNUSABLE; }
  DeviceResult close() override;
  DeviceResult read(std::span<uint8_t> buffer) override { return receiveBlocking(buffer); }
  DeviceResult write(std::span<const uint8_t> data) override;
  DeviceResult recv(std::span<uint8_t> buffer, SocketAddress* sender) override;
  DeviceResult send(std::span<const uint8_t> data, SocketAddress) override { return write(data); }
  DeviceResult cntl(DevControlCode code, int32_t value, int32_t second) override;
  void kill() override;
};

// Holds its port open from init to kill.
class UdpDriver final : public SocketDriver {
 public:
  using SocketDriver::SocketDriver;

  DeviceResult init() override;
  DeviceResult open() override { return served() && os_.HVOS_WaitSemaphore(mutex_) ? 0 : E_DEV_UNUSABLE; }
  DeviceResult close() override { return served() && os_.HVOS_SignalSemaphore(mutex_) ? 0 : E_DEV_UNUSABLE; }
  DeviceResult read(std::span<uint8_t> buffer) override { return recv(buffer, &state_.reply); }
  DeviceResult write(std::span<const uint8_t> data) override { return send(data, state_.reply); }
  DeviceResult recv(std::span<uint8_t> buffer, SocketAddress* sender) override;
  DeviceResult send(std::span<const uint8_t> data, SocketAddress peer) override;
  DeviceResult cntl(DevControlCode code, int32_t value, int32_t second) override;
  void kill() override;

 private:
  bool openPort();

  SemaphoreId mutex_ = SemaphoreId::None;
};

}  // namespace kest::platform
