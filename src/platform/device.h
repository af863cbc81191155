// What every device driver is: a row of the device table, the results and control codes, and ten operations.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "platform/target/sockets.h"

namespace kest::platform {

// A count or a byte when not negative, or else one of the three errors.
using DeviceResult = int32_t;
inline constexpr DeviceResult E_DEV_UNUSABLE = std::numeric_limits<int32_t>::min();  // 0x80000000
inline constexpr DeviceResult E_DEV_TIMEOUT = E_DEV_UNUSABLE + 1;                    // also a receive error
inline constexpr DeviceResult E_DEV_OTHER_CPU = E_DEV_UNUSABLE + 2;

inline constexpr int32_t DEV_STATUS_CLOSED = 12;

// The CPU slots of a redundant pair.
inline constexpr uint8_t kFirstCpuSlot = 1;
inline constexpr uint8_t kSecondCpuSlot = 14;

enum class DeviceType : char {
  Null = 0,
  Serial = '1',
  SecondSerial = '2',      // has no port
  SerialOff = '0',         // refuses everything
  SerialDiscarding = ' ',  // swallows what is written
  TcpConnection = 'f',
  TcpListener = 'q',
  Udp = 'c',
};

// A driver accepts and ignores the codes that are not its own.
enum class DevControlCode : int32_t {
  Baud = 0,            // 1..12: 110 to 115200
  DataBits = 1,        // 1 seven, 2 eight
  StopBits = 2,        // 1 one, 2 two, 3 one and a half
  Parity = 3,          // 1 none, 2 odd, 3..5 even
  Mode = 4,            // 1 line, 2 character
  Flow = 5,            // 2 XON/XOFF, 1 and 3 none
  Echo = 6,            // 1 off, 2 on
  EndOfLine = 7,       // on output: 1 LF, 2 CR, 3 CR LF
  CarriageReturn = 8,  // on input: 1 becomes LF, 2 is dropped
  Cursor = 11,         // column, line
  ClearScreen = 12,
  ClearLine = 13,
  LineDriver = 14,  // 1 RS-232, else RS-485
  Protocol = 15,    // 1 ASCII lines, 2 binary frames
  Flush = 16,       // makes a socket non-blocking
  WideCursor = 19,
  ReceiveTimeout = 20,  // ms
  BytesWaiting = 23,    // the result is the count
  FirewallOpen = 24,    // port
  FirewallClose = 25,   // port
  StationAddress = 26,
  MinimumSilence = 27,  // ms
};

struct DeviceTableEntry {
  int16_t number = 0;
  DeviceType type = DeviceType::Null;
  uint8_t cpu = 0;            // the slot of the CPU that owns it
  int32_t* status = nullptr;  // its P_STATUS value, if it has one
  bool* fault = nullptr;      // its FAULT value, if it has one
  uint16_t port = 0;          // the local port of a UDP row
};

// The Modbus code makes the TCP connections itself, and keeps them here.
struct SockState {
  SocketId socket = SocketId::None;
  SocketAddress reply;  // where a UDP write goes: at first the configured peer, then the last sender
  SocketAddress configured;
  int32_t timeout = 0;  // TCP: ms. UDP: units of 5 ms, and 0 waits without limit.
};

class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;

  virtual DeviceResult init() = 0;
  virtual DeviceResult open() = 0;
  virtual DeviceResult close() = 0;
  virtual DeviceResult read(std::span<uint8_t> buffer) = 0;
  virtual DeviceResult write(std::span<const uint8_t> data) = 0;
  virtual DeviceResult getc() = 0;
  virtual DeviceResult putc(uint8_t character) = 0;
  virtual DeviceResult recv(std::span<uint8_t> buffer, SocketAddress* sender) = 0;
  virtual DeviceResult send(std::span<const uint8_t> data, SocketAddress peer) = 0;
  virtual DeviceResult cntl(DevControlCode code, int32_t value, int32_t second) = 0;

  // Undoes init.
  virtual void kill() = 0;
  // Null but for a socket driver between init and kill.
  virtual SockState* sockState() { return nullptr; }
};

}  // namespace kest::platform
