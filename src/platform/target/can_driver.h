// What the module needs of the target's CAN controllers and their driver.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "values/byte_order.h"

namespace kest::platform {

using CanData = std::array<uint8_t, 8>;

// The four identifier registers read as one word hold the 11-bit identifier in their top bits.
inline constexpr int kCanIdentifierShift = 21;
inline constexpr uint32_t kCanRemoteRequestBit = 1u << 20;
inline constexpr uint32_t kCanExtendedIdentifierBit = 1u << 19;

// The image of one of a controller's message buffers. Its registers come in pairs, four bytes apart.
struct MscanBuffer {
  struct RegisterPair {
    std::array<uint8_t, 2> bytes{};
    std::array<uint8_t, 2> unused{};
  };
  static constexpr uint8_t kLengthMask = 0x0F;

  std::array<RegisterPair, 2> IDR;  // identifier, high byte first
  std::array<RegisterPair, 4> DSR;  // data
  uint8_t DLR = 0;                  // data length code in the low four bits
  uint8_t TBPR = 0;                 // transmit priority: the lowest value goes first
  std::array<uint8_t, 2> unused{};
  RegisterPair timeStamp;  // high byte first

  uint32_t identifierWord() const {
    return uint32_t{loadBig<uint16_t>(IDR[0].bytes)} << 16 | loadBig<uint16_t>(IDR[1].bytes);
  }
  void setIdentifierWord(uint32_t word) {
    storeBig(IDR[0].bytes, static_cast<uint16_t>(word >> 16));
    storeBig(IDR[1].bytes, static_cast<uint16_t>(word));
  }
  CanData data() const {
    CanData bytes;
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = DSR[k / 2].bytes[k % 2];
    return bytes;
  }
  void setData(const CanData& bytes) {
    for (size_t k = 0; k < bytes.size(); ++k) DSR[k / 2].bytes[k % 2] = bytes[k];
  }
};
static_assert(sizeof(MscanBuffer) == 32);

// The fault-confinement state of a receiver or a transmitter.
enum class CanErrorState : uint8_t { Ok, Warning, ErrorPassive, BusOff };

// The receiver-flag register, which the error callback is given too: both states, and 0 when all is well.
struct CanStatus {
  CanErrorState receiver = CanErrorState::Ok;
  CanErrorState transmitter = CanErrorState::Ok;

  static constexpr CanStatus fromByte(uint8_t byte) {
    return {static_cast<CanErrorState>(byte >> 4 & 3), static_cast<CanErrorState>(byte >> 2 & 3)};
  }
  constexpr uint8_t toByte() const {
    return static_cast<uint8_t>(static_cast<int>(receiver) << 4 | static_cast<int>(transmitter) << 2);
  }
  constexpr bool busOff() const { return receiver == CanErrorState::BusOff || transmitter == CanErrorState::BusOff; }
};

inline constexpr std::array<uint32_t, 4> kCanRegisterBases{0x80001300, 0x80001380, 0x80002300, 0x80002380};
inline constexpr uint32_t kCanReceiverFlags = 0x08;     // offset of the CanStatus byte
inline constexpr uint32_t kCanTransmitterFlags = 0x0C;  // offset of the byte with a bit for each empty transmit buffer
inline constexpr uint8_t kCanAllBuffersEmpty = 7;

// The driver calls these at interrupt level, or from MSCANTxRequest.
class CanCallbacks {
 public:
  // The controller's CanStatus has changed.
  virtual void CanOpenHandlerError(uint8_t status) = 0;
  virtual void CanOpenHandlerRx(const MscanBuffer& frame) = 0;
  // Keeps a frame until a transmit buffer is free for it.
  virtual void CanOpenHandlerTxPush(const MscanBuffer& frame) = 0;
  // Gives the next frame for a free transmit buffer; false if none is to be sent now.
  virtual bool CanOpenHandlerTxPop(MscanBuffer& frame) = 0;

 protected:
  ~CanCallbacks() = default;
};

// How a controller is to be set up. The driver keeps `state`; its user fills the rest before opening.
struct CanControllerConfig {
  uint16_t state = 0;  // 0 closed, else open
  uint32_t registerBase = 0;
  uint8_t control0 = 0;
  uint8_t control1 = 0;
  uint8_t busTiming0 = 0;  // jump width in the top two bits, and below them the prescaler less one
  uint8_t busTiming1 = 0;
  uint8_t receiverInterrupts = 0;
  std::array<uint8_t, 8> acceptance{};  // two 32-bit filters on the identifier word
  uint8_t acceptanceControl = 0;
  std::array<uint8_t, 8> mask{};  // a set bit is not compared
  CanCallbacks* callbacks = nullptr;
};

// Controllers are numbered from 0; the board calls them A to D.
class CanDriver {
 public:
  virtual ~CanDriver() = default;

  // The board's transceiver switch and its two CAN lamps.
  virtual void HVCan4Enable() = 0;
  virtual void HVCanLed1Off() = 0;
  virtual void HVCanLed2Off() = 0;

  // Takes one record for each controller. They must live until MSCANShutdown.
  virtual void MSCANInit(std::span<CanControllerConfig> controllers) = 0;
  // Closes every controller and forgets the records.
  virtual void MSCANShutdown() = 0;

  // The controller's number, or -1.
  virtual int MSCANOpenController(int controller) = 0;
  // 0, or -1.
  virtual int MSCANCloseController(int controller) = 0;
  // Takes a frame for transmission, through the push and pop callbacks. The caller holds the interrupt lock.
  virtual void MSCANTxRequest(int controller, const MscanBuffer& frame) = 0;

  // A controller interrupts only while its handler is connected and its interrupts are enabled.
  virtual void MSCANConnect(int controller) = 0;
  virtual void MSCANDisconnect(int controller) = 0;
  virtual void MSCANintEnable(int controller) = 0;
  virtual void MSCANintDisable(int controller) = 0;

  virtual uint8_t readRegister(uint32_t address) = 0;
};

}  // namespace kest::platform
