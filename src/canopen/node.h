// One CANopen node after CiA 301: its port, its NMT state, and the services that its frames are dealt to.
// It has expedited SDO only, and no EMCY, node guarding or LSS.
#pragma once

#include "canopen/heartbeat.h"
#include "canopen/pdo_service.h"
#include "canopen/sdo_service.h"
#include "canopen/time_service.h"

namespace kest::canopen {

constexpr int CanVersion() { return 3; }

// What the application provides. All of it outlives the node.
struct NodeObjects {
  ObjectDictionary dictionary;
  PdoBuffers pdos;
  std::span<NmtErrCntrlState> HeartbeatConsumers;
  TimeOfDayRecord* TimeRecord = nullptr;
};

enum class PdoDirection { Receive, Transmit };

// While the port is not open every operation but the open does nothing, and those with a result give false.
class CanOpenImage {
 public:
  CanOpenImage(const Hardware& hardware, platform::CanControllerConfig& config, FifoSlots slots,
               const NodeObjects& objects);
  CanOpenImage(const CanOpenImage&) = delete;
  CanOpenImage& operator=(const CanOpenImage&) = delete;

  // Sends the boot-up and leaves the node pre-operational. False without a controller number or a valid node id.
  bool CanOpenOpen();
  bool CanOpenClose();
  bool isOpen() const { return Open; }

  // One receive pass: deals with the queued frames, or after a SYNC of this node with those that came before it.
  bool CanOpen();
  // One tick of TickMicroseconds.
  bool CanOpenProcessTimers();

  // NMT commands. This node obeys them too, in its next receive pass.
  void CanOpenGoOperational() { sendNmt(NmtCommand::Start, kAllNodes); }
  void CanOpenNodeGoOperational(uint8_t nodeId) { sendNmt(NmtCommand::Start, nodeId); }
  void CanOpenNodeGoPreOperational(uint8_t nodeId) { sendNmt(NmtCommand::EnterPreOperational, nodeId); }

  // Sends any frame. A SYNC first latches the receive count.
  bool CanOpenSendNmtNow(uint32_t cobId, const CanData& data, uint16_t length);
  // The two halves of that.
  bool CanOpenLatchRxMsgCount();
  void SendCanOpenRtSyncObject() { send(CanMessage::to(kSyncCobId, 0)); }

  // Sends transmit PDO `number`, from 1, if it is valid and the node operational. The result does not tell.
  bool CanOpenSendPdoNow(size_t number, uint16_t length);
  bool CanOpenSendTime();

  // Asks the node's own SDO server for the change, so it takes effect only while pre-operational, and the server's
  // replies go out on the bus.
  void CanOpenChangeCobId(size_t number, PdoDirection direction, uint32_t cobId);

  ControllerAdapter port;
  CobIdTable cobIds;
  NmtState state = NmtState::Initialising;  // closing the port leaves it as it is

  // Set while the port is closed.
  uint8_t NodeId = 0;                 // 1 to 127
  uint32_t TickMicroseconds = 10000;  // between two calls of CanOpenProcessTimers
  bool latchOnSync = true;

 private:
  void initialise();
  void CanOpenGenRxProcessor(const CanMessage& frame);
  void obey(const CanMessage& command);
  void serveSdo(const CanMessage& request);
  void sendNmt(NmtCommand command, uint8_t nodeId);
  void sendState();
  bool send(const CanMessage& message);

  bool Open = false;
  Heartbeat heartbeat_;
  SdoService sdo_;
  PdoService pdos_;
  TimeService time_;
};

// For the shell: prints the state and counters of the node on this controller, if there is one, and says whether.
bool CanOpenImageDump(platform::Os& os, std::span<const CanOpenImage* const> images, int controller);

}  // namespace kest::canopen
