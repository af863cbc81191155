// The driver of the serial port. It frames its input as ASCII lines, or as binary frames that end in silence.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/bus.h"
#include "platform/row_driver.h"
#include "platform/target/target.h"

namespace kest::platform {

// The settings as the values of their control codes, and what has been received.
struct TtyState {
  int32_t baud = 8;  // 9600
  int32_t bits = 2;
  int32_t stop = 1;
  int32_t parity = 1;
  int32_t protocol = 1;
  int32_t mode = 2;
  int32_t endOfLine = 3;
  int32_t carriageReturn = 1;
  int32_t timeoutPolls = 0;  // 0 waits without limit
  int32_t ownAddress = 0;
  uint32_t minimumSilence = 0;   // µs
  uint32_t frameSilence = 1750;  // µs without a character that end a binary frame

  uint32_t lastCharacterTime = 0;   // by HVGetTimer; written at interrupt level
  bool frameDrop = false;           // the present frame is for another station
  bool flushed = false;             // until a read notices
  std::array<uint8_t, 256> line{};  // ASCII input that has not been returned yet
  size_t lineFill = 0;
};

// The longest of 3.5 characters, one character and 1.75 ms, and the minimum. In µs.
uint32_t frameSilenceOf(const TtyState& state);

class SerialDriver final : public RowDriver {
 public:
  SerialDriver(Devices& devices, DeviceTableEntry& row, Os& os, const Target& target, Bus& bus)
      : RowDriver(devices, row, os), kernel_(target.kernel), port_(target.serialPort), bus_(bus) {}
  // The port outlives the driver, and must not call its hook.
  ~SerialDriver() override { closePort(); }

  DeviceResult init() override;
  DeviceResult open() override;
  DeviceResult close() override;
  DeviceResult read(std::span<uint8_t> buffer) override;
  DeviceResult write(std::span<const uint8_t> data) override;
  DeviceResult getc() override;
  DeviceResult putc(uint8_t character) override { return transmit({&character, 1}, {}); }
  DeviceResult cntl(DevControlCode code, int32_t value, int32_t second) override;
  void kill() override;

 private:
  bool created() const { return deviceMutex_ != SemaphoreId::None; }
  void closePort();
  DeviceResult switchedOff();
  DeviceResult transmit(std::span<const uint8_t> data, std::span<const uint8_t> ending);

  bool tyIRdHookFunction(uint8_t character);
  // Adds to the `count` characters in the buffer. True when the result is complete.
  bool takeLine(std::span<uint8_t> buffer, size_t& count);
  bool frameEnded();

  DeviceResult apply(DevControlCode code, int32_t value, int32_t second);
  DeviceResult setBaud(int32_t code);
  DeviceResult setFormat(DevControlCode code, int32_t value);

  Kernel& kernel_;
  SerialPort& port_;
  Bus& bus_;
  TtyState state_;
  bool portOpen_ = false;
  // There is one reader, so reads need no mutex.
  SemaphoreId deviceMutex_ = SemaphoreId::None;
  SemaphoreId writeMutex_ = SemaphoreId::None;
};

}  // namespace kest::platform
