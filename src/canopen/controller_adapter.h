// Between a node and the driver of its CAN controller: the two FIFOs, the transmit order and the counters.
#pragma once

#include "canopen/can_message.h"
#include "canopen/fifo.h"
#include "platform/platform.h"

namespace kest::canopen {

// What lies under every port.
struct Hardware {
  platform::Platform& platform;
  platform::CanDriver& driver;
  const bool& VmeMasterController;  // this CPU drives the I/O; any other sends nothing
};

// A FIFO of n slots holds n - 1 frames.
struct FifoSlots {
  size_t receive;
  size_t transmit;
};

// Written at interrupt level. They wrap, and opening the port clears them.
struct PortCounters {
  uint16_t Errors = 0;             // changes of the controller's status
  bool BusOff = false;             // from a bus-off status until a transmit buffer is free again
  uint16_t NumIrq = 0;             // frames received and sent
  uint16_t NumBytes = 0;           // their data bytes
  uint16_t RxOverFlowCounter = 0;  // frames lost to a full receive FIFO
  uint16_t TxOverFlowCounter = 0;  // frames lost to a full transmit FIFO
  uint16_t BusRxCount = 0;         // frames that came from the bus
};

class ControllerAdapter final : public platform::CanCallbacks {
 public:
  static constexpr uint8_t kNoController = 255;

  ControllerAdapter(const Hardware& hardware, platform::CanControllerConfig& config, FifoSlots slots);

  // Empties both FIFOs and clears the counters, even if the controller then does not open.
  bool CanOpenDriverOpen();
  bool CanOpenDriverClose();

  // SYNC and NMT frames also reach the port's own receive FIFO, so that its node obeys them like any other.
  void CanOpenDriverTxRequest(const CanMessage& message);

  // Refreshes RxStatusFlags and TxStatusFlags.
  void CanOpenDriverUpdateFlags();

  // Limits the next receive pass to the frames that are queued now.
  void latchReceiveCount();

  // Hands the latched frames to `process`, with interrupts allowed. The pass after this one has no limit.
  template <class Process>
  void receiveLatched(Process process) {
    CanMessage message;
    for (size_t left = RxLatch; left > 0 && take(message); --left) process(message);
    RxLatch = FifoParamsRx.slotCount();
  }

  size_t framesReceived() const { return FifoParamsRx.FifoGetCount(); }
  size_t framesWaiting() const { return FifoParamsTx.FifoGetCount(); }

  void CanOpenHandlerError(uint8_t status) override;
  void CanOpenHandlerRx(const platform::MscanBuffer& frame) override;
  void CanOpenHandlerTxPush(const platform::MscanBuffer& frame) override;
  bool CanOpenHandlerTxPop(platform::MscanBuffer& frame) override;

  // Set while the port is closed.
  uint8_t ControllerId = kNoController;  // 0 to 3; also the number of the port
  uint16_t BaudRate = 1000;              // kbit/s: 125, 250, 500 or 1000
  bool RemotePort = false;               // there is no local controller: frames stay in the transmit FIFO

  PortCounters counters;
  platform::CanErrorState RxStatusFlags = platform::CanErrorState::Ok;
  platform::CanErrorState TxStatusFlags = platform::CanErrorState::Ok;

 private:
  bool take(CanMessage& message);
  void queueReceived(const CanMessage& message);
  void stampAfterSync(platform::MscanBuffer& frame) const;

  Hardware hardware_;
  platform::CanControllerConfig& config_;
  FifoParams<CanMessage> FifoParamsRx;
  FifoParams<platform::MscanBuffer> FifoParamsTx;
  size_t RxLatch = 0;  // the most frames that the next receive pass takes

  platform::MscanBuffer MSCANMessage;  // taken from the transmit FIFO, and waiting for a buffer while MsgOnDeck
  bool MsgOnDeck = false;
  uint8_t CanMsgPriority = 0;  // of the last frame handed over; it rises until all buffers are empty
  uint16_t SyncStamp = 0;      // us: when the last SYNC was handed over
};

}  // namespace kest::canopen
