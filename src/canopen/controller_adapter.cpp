// Between a node and the driver of its CAN controller: the two FIFOs, the transmit order and the counters.
#include "canopen/controller_adapter.h"

namespace kest::canopen {
namespace {

using platform::InterruptLock;
using platform::MscanBuffer;

constexpr uint32_t kFrameTimerRegister = 0x8080F026;  // counts half microseconds
constexpr uint8_t kHighestPriority = 250;             // so that the eight bits never wrap
constexpr int kSyncFrameBits = 51;

constexpr uint32_t kSyncWord = CanMessage::to(kSyncCobId, 0).identifierWord;
constexpr uint32_t kSyncTimeWord = CanMessage::to(0x200, 0).identifierWord;

constexpr uint8_t kTimeStampTimerOn = 0x08;
constexpr uint8_t kEnabledOnBusClock = 0xC0;
constexpr uint8_t kSampleAt77Percent = 0x4F;  // 22 time quanta in a bit
constexpr uint8_t kInterruptOnFrameAndStatus = 0x69;
constexpr std::array<uint8_t, 8> kStandardDataFrames{0xFF, 0xE7, 0xFF, 0xFE, 0xFF, 0xE7, 0xFF, 0xFE};

// A jump width of three quanta, and the prescaler.
constexpr uint8_t busTiming0(uint16_t kbitPerSecond) {
  // The low six bits are the prescaler less one: 24, 12, 6 and 3, halved as the rate doubles, so
  // that a bit stays 22 quanta long. Any rate not listed gets the timing for 1000 kbit/s.
  switch (kbitPerSecond) {
    case 125: return 0x97;
    case 250: return 0x8B;
    case 500: return 0x85;
    default: return 0x82;
  }
}

}  // namespace

ControllerAdapter::ControllerAdapter(const Hardware& hardware, platform::CanControllerConfig& config, FifoSlots slots)
    : hardware_(hardware), config_(config), FifoParamsRx(slots.receive), FifoParamsTx(slots.transmit) {}

// The FIFOs open before the controller does, because its interrupts write to them. A remote port
// needs nothing more than the FIFOs and counters.
bool ControllerAdapter::CanOpenDriverOpen() {
  FifoParamsRx.FifoOpen();
  FifoParamsTx.FifoOpen();
  counters = {};
  if (RemotePort) return true;
  if (config_.state != 0) return false;
  if (ControllerId >= platform::kCanRegisterBases.size()) {
    hardware_.platform.library.logMsg("CanOpenDriverOpen - ControllerId invalid\n");
    return false;
  }

  // Drops a frame left on deck by an earlier opening, which would otherwise go out ahead of the
  // new ones.
  MsgOnDeck = false;
  CanMsgPriority = 0;
  config_ = {
      .registerBase = platform::kCanRegisterBases[ControllerId],
      .control0 = kTimeStampTimerOn,
      .control1 = kEnabledOnBusClock,
      .busTiming0 = busTiming0(BaudRate),
      .busTiming1 = kSampleAt77Percent,
      .receiverInterrupts = kInterruptOnFrameAndStatus,
      .mask = kStandardDataFrames,
      .callbacks = this,
  };
  if (hardware_.driver.MSCANOpenController(ControllerId) != ControllerId) return false;
  hardware_.driver.MSCANintEnable(ControllerId);
  return true;
}

// Clears just the error state; the traffic and overflow counts stay readable until the next open.
bool ControllerAdapter::CanOpenDriverClose() {
  counters.BusOff = false;
  counters.Errors = 0;
  if (RemotePort) return true;
  if (config_.state == 0 || hardware_.driver.MSCANCloseController(ControllerId) == -1) return false;
  if (ControllerId < platform::kCanRegisterBases.size()) {
    hardware_.driver.MSCANintDisable(ControllerId);
  } else {
    hardware_.platform.os.print("ControllerId not found in CanOpenDriverClose\n");
  }
  return true;
}

void ControllerAdapter::CanOpenDriverTxRequest(const CanMessage& message) {
  if (!hardware_.VmeMasterController) return;
  MscanBuffer buffer;
  buffer.setIdentifierWord(message.identifierWord);
  buffer.setData(message.data);
  buffer.DLR = static_cast<uint8_t>(message.DLC);

  // The FIFOs and counters are shared with the interrupt handlers, so the lock covers the queueing
  // and the counting below.
  const InterruptLock lock(hardware_.platform.os);
  if (RemotePort) {
    // The slot count is one more than the ring can hold, so it means "no limit" for the next
    // receive pass.
    RxLatch = FifoParamsRx.slotCount();
    CanOpenHandlerTxPush(buffer);
  } else {
    hardware_.driver.MSCANTxRequest(ControllerId, buffer);
  }

  // queueReceived counts the frame itself, so the other branch must not run for SYNC and NMT or
  // they would count twice.
  if (message.cobId() == kSyncCobId || message.cobId() == kNmtCobId) {
    queueReceived(message);
  } else if (!RemotePort) {
    ++counters.NumIrq;
    counters.NumBytes += message.DLC;
  }
}

void ControllerAdapter::CanOpenDriverUpdateFlags() {
  if (RemotePort) return;
  const auto status =
      platform::CanStatus::fromByte(hardware_.driver.readRegister(config_.registerBase + platform::kCanReceiverFlags));
  RxStatusFlags = status.receiver;
  TxStatusFlags = status.transmitter;
}

// With 3 frames queued now, the next pass takes 3; a fourth that arrives meanwhile stays for the
// pass after it.
void ControllerAdapter::latchReceiveCount() {
  const InterruptLock lock(hardware_.platform.os);
  RxLatch = FifoParamsRx.FifoGetCount();
}

// Copies one frame out under the lock, which is released again before the caller processes it.
bool ControllerAdapter::take(CanMessage& message) {
  const InterruptLock lock(hardware_.platform.os);
  return FifoParamsRx.FifoRead(message);
}

void ControllerAdapter::CanOpenHandlerError(uint8_t status) {
  if (platform::CanStatus::fromByte(status).busOff()) counters.BusOff = true;
  ++counters.Errors;
}

// A node's own SYNC and NMT frames go straight to queueReceived, so BusRxCount leaves them out.
void ControllerAdapter::CanOpenHandlerRx(const MscanBuffer& frame) {
  ++counters.BusRxCount;
  queueReceived({frame.identifierWord(), frame.data(), frame.DLR});
}

// Callers must hold the interrupt lock or run at interrupt level. A frame lost to a full FIFO
// still counts in NumIrq and NumBytes.
void ControllerAdapter::queueReceived(const CanMessage& message) {
  ++counters.NumIrq;
  counters.NumBytes += message.DLC & MscanBuffer::kLengthMask;
  if (!FifoParamsRx.FifoWrite(message)) ++counters.RxOverFlowCounter;
}

void ControllerAdapter::CanOpenHandlerTxPush(const MscanBuffer& frame) {
  if (!FifoParamsTx.FifoWrite(frame)) ++counters.TxOverFlowCounter;
}

// The controller sends its lowest priority value first, so rising values keep the frames in the order of the FIFO.
// The driver calls this with interrupts locked.
bool ControllerAdapter::CanOpenHandlerTxPop(MscanBuffer& frame) {
  const bool idle = hardware_.driver.readRegister(config_.registerBase + platform::kCanTransmitterFlags) ==
                    platform::kCanAllBuffersEmpty;
  // Restarting at 0 is allowed only when all buffers are empty: a lower value would overtake
  // frames that still wait in them.
  if (idle) CanMsgPriority = 0;
  if (CanMsgPriority >= kHighestPriority) return false;

  counters.BusOff = false;
  // A frame that could not go out last time is still on deck and is tried again before the FIFO is
  // read. A held SYNC thus also holds back the frames behind it.
  if (!MsgOnDeck) MsgOnDeck = FifoParamsTx.FifoRead(MSCANMessage);
  if (!MsgOnDeck) return false;

  const uint32_t identifierWord = MSCANMessage.identifierWord();
  if (identifierWord == kSyncWord) {
    if (!idle) return false;  // only with nothing ahead of it is its time known
    // The shift turns half microseconds into microseconds, so the stamp runs from 0 to 32767.
    SyncStamp = hardware_.platform.bus.HVIO_fpgaRdUint16(kFrameTimerRegister) >> 1;
  } else if (identifierWord == kSyncTimeWord) {
    stampAfterSync(MSCANMessage);
  }

  // The first frame after an idle controller gets 1, the next 2, and so on up to 250.
  MSCANMessage.TBPR = ++CanMsgPriority;
  frame = MSCANMessage;
  MsgOnDeck = false;
  return true;
}

// Puts the moment at which the last SYNC ended on the bus into the first four data bytes.
void ControllerAdapter::stampAfterSync(MscanBuffer& frame) const {
  // At 500 kbit/s a bit takes 2 us, so a SYNC handed over at 1000 ends at 1000 + 51 * 2 = 1102.
  // The lower bound of 1 prevents a division by zero.
  const int bitMicroseconds = 1000 / std::max<int>(BaudRate, 1);
  CanData data = frame.data();
  storeLittle<uint32_t>(data, static_cast<uint16_t>(SyncStamp + kSyncFrameBits * bitMicroseconds));
  frame.setData(data);
}

}  // namespace kest::canopen
