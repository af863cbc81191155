// A Modbus frame without its transport's wrapping, and the codes that go into one or describe how it arrived.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/target/sockets.h"
#include "values/byte_order.h"

namespace kest::modbus {

enum class Function : uint8_t {
  ReadCoils = 1,
  ReadDiscreteInputs = 2,
  ReadHoldingRegisters = 3,
  ReadInputRegisters = 4,
  WriteCoil = 5,
  WriteRegister = 6,
  Diagnostics = 8,
  WriteCoils = 15,
  WriteRegisters = 16,
};

// The application sees these numbers in its error values. 1 to 15 are also the exception codes of replies.
enum class ModbusLinkStatus : int32_t {
  Good = 0,
  IllegalFunction = 1,
  IllegalAddress = 2,
  IllegalValue = 3,
  BadChecksum = 9,
  TooShort = 10,
  OtherCpu = 14,
  WrongFunction = 21,
  WrongAddress = 22,
  NoFrame = 23,  // a time-out, a receive error, a lost connection, or an exception code that does not exist
  UnsupportedRow = 24,
  PortUnusable = 25,
};

constexpr int32_t codeOf(ModbusLinkStatus status) { return static_cast<int32_t>(status); }

// Where the fields lie in a frame.
inline constexpr size_t kAddressAt = 0;
inline constexpr size_t kFunctionAt = 1;
inline constexpr size_t kStartAt = 2;     // or the sub-function of a diagnostic
inline constexpr size_t kQuantityAt = 4;  // or the value of a single write
inline constexpr size_t kWriteByteCountAt = 6;
inline constexpr size_t kWriteDataAt = 7;
inline constexpr size_t kReadByteCountAt = 2;
inline constexpr size_t kReadDataAt = 3;
inline constexpr size_t kExceptionCodeAt = 2;

inline constexpr size_t kPlainRequestSize = 6;  // address, function and two words
inline constexpr size_t kExceptionSize = 3;     // no reply is shorter

inline constexpr uint8_t kExceptionFlag = 0x80;
inline constexpr uint16_t kCoilOn = 0xFF00;
inline constexpr uint16_t kCoilOff = 0x0000;

inline constexpr size_t kMbapSize = 6;
// Holds the longest frame that a Modbus/TCP header can announce, together with that header.
inline constexpr size_t kFrameCapacity = kMbapSize + 256;

// How many elements one frame may carry.
struct FrameLimits {
  size_t bits = 0;
  size_t registers = 0;
};

struct ModbusFrame {
  ModbusLinkStatus status = ModbusLinkStatus::Good;  // of the last receive
  size_t length = 0;                                 // from the address byte to the last data byte
  platform::SocketAddress peer;                      // who sent it, or where it goes
  std::array<uint8_t, kFrameCapacity> buffer{};
  std::array<uint8_t, kMbapSize> mbap{};  // the header of the last TCP request, kept for the reply

  std::span<const uint8_t> bytes() const { return std::span(buffer).first(length); }
  uint8_t address() const { return buffer[kAddressAt]; }
  Function function() const { return static_cast<Function>(buffer[kFunctionAt]); }
  uint16_t word(size_t at) const { return loadBig<uint16_t>(std::span(buffer).subspan(at)); }
  void setWord(size_t at, uint16_t value) { storeBig(std::span(buffer).subspan(at), value); }
};

}  // namespace kest::modbus
