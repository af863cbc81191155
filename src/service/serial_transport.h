// The serial sessions. Whoever has opened a serial device can have it served; the turbine application opens none.
#pragma once

#include <memory>

#include "service/serial_link.h"

namespace kest::service {

// The caller's, for as long as the protocol runs. Setting the device to 0 ends the session.
struct SerialPortRecord {
  int device = 0;
};

class SerialTransport {
 public:
  SerialTransport(Context& context, RequestLayer& requests) : context_(context), requests_(requests) {}

  bool CorvalinAllocSerialPorts(size_t count);
  void freeSerialPorts();

  // Claims a session for an open device. False, after a resource error, when none is free or the address is above 15.
  bool CorvalinInitSerialPort(const SerialPortRecord& port, uint16_t nodeAddress);

  // One pass over the sessions.
  void serialQkSlave();

 private:
  // A device as a line of bytes.
  class DeviceLine final : public ByteLine {
   public:
    // Also sets the device up for binary frames, and empties it.
    void attach(platform::Devices& devices, int device);
    void detach() { device_ = 0; }
    int device() const { return device_; }

    std::optional<uint8_t> SciGetc() override;
    bool SciPutc(uint8_t byte) override;
    void FlushMessage() override;

   private:
    platform::Devices* devices_ = nullptr;
    int device_ = 0;
    std::array<uint8_t, kSerialDataSize> szBuffer{};
    size_t curIndex = 0;
  };

  struct QkSerialPortEntry {
    Session session{.keepsLoginName = false};  // the entry is in use while this is open
    const SerialPortRecord* port = nullptr;
    DeviceLine line;
    std::optional<SerialLink> link;  // made at the first claim, and kept
  };

  std::span<QkSerialPortEntry> entries() { return {QKSerialPorts.get(), numSerialQKPorts}; }
  void refresh(QkSerialPortEntry& entry);

  Context& context_;
  RequestLayer& requests_;
  std::unique_ptr<QkSerialPortEntry[]> QKSerialPorts;
  size_t numSerialQKPorts = 0;
};

}  // namespace kest::service
