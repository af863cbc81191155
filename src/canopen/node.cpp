// One CANopen node: its port, its NMT state, and the services that its frames are dealt to.
#include "canopen/node.h"

namespace kest::canopen {
namespace {

// Lies among the heartbeats, but may carry a PDO.
constexpr uint32_t kLssReplyCobId = 0x7E4;

}  // namespace

// port and cobIds are declared before the services, so they are already constructed when the
// services receive them.
CanOpenImage::CanOpenImage(const Hardware& hardware, platform::CanControllerConfig& config, FifoSlots slots,
                           const NodeObjects& objects)
    : port(hardware, config, slots),
      heartbeat_(objects.dictionary, objects.HeartbeatConsumers),
      sdo_(objects.dictionary, cobIds),
      pdos_(objects.dictionary, cobIds, port, objects.pdos),
      time_(objects.dictionary, objects.TimeRecord) {}

bool CanOpenImage::CanOpenOpen() {
  if (port.ControllerId == ControllerAdapter::kNoController || NodeId == 0 || NodeId > kNodeIdMask) return false;
  if (!port.CanOpenDriverOpen()) return false;
  // Must precede initialise(), because send() drops every frame while Open is false and the
  // boot-up would be lost.
  Open = true;
  initialise();
  return true;
}

bool CanOpenImage::CanOpenClose() {
  // Cleared first, so the node stops sending and receiving even if the driver then fails to close.
  Open = false;
  return port.CanOpenDriverClose();
}

// The boot-up is a heartbeat frame that carries the Initialising state, so it has to be sent
// before the state moves on to PreOperational.
void CanOpenImage::initialise() {
  state = NmtState::Initialising;
  pdos_.InitializePdos(NodeId);
  sendState();  // the boot-up
  state = NmtState::PreOperational;
}

// A pending node reset is completed here, and that tick does not count towards the heartbeat. The
// period is kept in whole milliseconds: a tick of 10000 us counts as 10, one of 1500 us as 1.
bool CanOpenImage::CanOpenProcessTimers() {
  if (!Open) return false;
  if (state == NmtState::Initialising) {
    initialise();
  } else if (heartbeat_.due(TickMicroseconds / 1000)) {
    sendState();
  }
  return true;
}

bool CanOpenImage::CanOpen() {
  if (!Open) return false;
  port.CanOpenDriverUpdateFlags();
  port.receiveLatched([this](const CanMessage& frame) { CanOpenGenRxProcessor(frame); });
  return true;
}

// The order of the tests decides who gets a frame: NMT comes first so that a stopped node can
// still be started, and what no service claims is tried as a received PDO. It checks Open itself
// because CanOpenChangeCobId calls it directly.
void CanOpenImage::CanOpenGenRxProcessor(const CanMessage& frame) {
  if (!Open) return;
  // The frame that finds a reset pending only triggers the restart; its own content is dropped.
  if (state == NmtState::Initialising) return initialise();

  const uint32_t cobId = frame.cobId();
  const bool operational = state == NmtState::Operational;
  // Node 5 watches kHeartbeatBase + 6 but not its own kHeartbeatBase + 5. While operational, 0x7E4
  // is left out as well, so that it can reach the PDO service.
  const bool isHeartbeat =
      cobId >= kHeartbeatBase && cobId != kHeartbeatBase + NodeId && !(operational && cobId == kLssReplyCobId);

  if (cobId == kNmtCobId) return obey(frame);
  if (state == NmtState::Stopped) {
    if (cobId >= kHeartbeatBase) heartbeat_.consume(frame);
    return;
  }
  if (isHeartbeat) return heartbeat_.consume(frame);
  if (cobId == kTimeCobId) return time_.consume(frame);
  if (cobId == kSdoRequestBase + NodeId) return serveSdo(frame);
  // Replies are accepted from any server, so the whole function code range is passed on, while
  // requests must carry this node's id.
  if ((cobId & kFunctionCodeMask) == kSdoReplyBase) return sdo_.ProcessServerResponseSdo(frame.data, cobId);
  // SDO, time and heartbeat frames are served before this point and so work pre-operational too;
  // SYNC and PDOs need the operational state.
  if (!operational) return;
  if (cobId == kSyncCobId) return pdos_.ProcessSyncTransmitPdos();
  pdos_.ProcessReceivedPdo(frame);
}

// Byte 0 is the command and byte 1 the addressee. A command value not listed changes nothing.
void CanOpenImage::obey(const CanMessage& command) {
  const uint8_t addressee = command.data[1];
  if (addressee != kAllNodes && addressee != NodeId) return;
  switch (NmtCommand{command.data[0]}) {
    case NmtCommand::Start: state = NmtState::Operational; break;
    case NmtCommand::Stop: state = NmtState::Stopped; break;
    case NmtCommand::EnterPreOperational: state = NmtState::PreOperational; break;
    case NmtCommand::ResetCommunication: initialise(); break;
    case NmtCommand::ResetNode:
      // From pre-operational the restart is immediate; from any other state it is left to the next
      // tick or frame.
      if (state == NmtState::PreOperational) return initialise();
      state = NmtState::Initialising;  // the next tick or frame goes on from there
      break;
  }
}

void CanOpenImage::serveSdo(const CanMessage& request) {
  const SdoFrame reply = sdo_.ProcessDefaultSdo(SdoFrame::decode(request.data), state);
  send(CanMessage::to(kSdoReplyBase + NodeId, SdoFrame::kLength, reply.encode()));
}

// CiA 301 lets a PDO's identifier change only while the PDO is invalid, so the value is written
// twice. For transmit PDO 3 and 0x185, object 0x1802 gets 0x80000185 and then 0x185. The PDO is
// meant to end up valid even if the caller passes the invalid bit. The requests bypass the receive
// FIFO.
void CanOpenImage::CanOpenChangeCobId(size_t number, PdoDirection direction, uint32_t cobId) {
  const uint16_t first = direction == PdoDirection::Receive ? kFirstReceivePdoObject : kFirstTransmitPdoObject;
  for (const uint32_t value : {cobId | kPdoInvalid, cobId & ~kPdoInvalid}) {
    const SdoFrame request{sdo::kDownload4, static_cast<uint16_t>(first + number - 1), 1, value};
    CanOpenGenRxProcessor(CanMessage::to(kSdoRequestBase + NodeId, SdoFrame::kLength, request.encode()));
  }
}

bool CanOpenImage::CanOpenSendNmtNow(uint32_t cobId, const CanData& data, uint16_t length) {
  // Latching before the send keeps the node's own copy of the SYNC out of the latched count: with
  // 3 frames queued, the next pass takes those 3 and the SYNC follows in a later one.
  if (cobId == kSyncCobId && latchOnSync) CanOpenLatchRxMsgCount();
  return send(CanMessage::to(cobId, length, data));
}

bool CanOpenImage::CanOpenLatchRxMsgCount() {
  if (Open) port.latchReceiveCount();
  return Open;
}

bool CanOpenImage::CanOpenSendPdoNow(size_t number, uint16_t length) {
  if (Open && state == NmtState::Operational) pdos_.send(number, length);
  return Open;
}

bool CanOpenImage::CanOpenSendTime() {
  if (const auto frame = time_.produce()) send(*frame);
  return Open;
}

// The port also queues this frame for its own node, which is how a command to all nodes reaches
// the sender through obey().
void CanOpenImage::sendNmt(NmtCommand command, uint8_t nodeId) {
  send(CanMessage::to(kNmtCobId, 2, {static_cast<uint8_t>(command), nodeId}));
}

void CanOpenImage::sendState() { send(CanMessage::to(kHeartbeatBase + NodeId, 1, {static_cast<uint8_t>(state)})); }

// Every frame that the node itself sends passes here, so this one test keeps a closed port silent.
// The result tells that the port is open, not that the frame reached the bus.
bool CanOpenImage::send(const CanMessage& message) {
  if (Open) port.CanOpenDriverTxRequest(message);
  return Open;
}

// Takes the first image with this controller number; the pointers in `images` must not be null.
bool CanOpenImageDump(platform::Os& os, std::span<const CanOpenImage* const> images, int controller) {
  const auto found = std::ranges::find(images, controller, [](auto* image) { return image->port.ControllerId; });
  if (found == images.end()) return false;

  const CanOpenImage& image = **found;
  const ControllerAdapter& port = image.port;
  // Flags, counts and enums are all cast to one type, because the format expects an int.
  const auto show = [&](const char* name, auto value) {
    os.printf("CanOpenImage->%s - %d\n", name, static_cast<int32_t>(value));
  };
  os.printf("ImageIdx - %d\n", static_cast<int32_t>(found - images.begin()));
  show("RemotePort", port.RemotePort);
  show("Open", image.isOpen());
  show("ControllerId", port.ControllerId);
  show("BaudRate", port.BaudRate);
  show("NmtState", image.state);
  show("Errors", port.counters.Errors);
  show("BusOff", port.counters.BusOff);
  show("NumIrq", port.counters.NumIrq);
  show("NumBytes", port.counters.NumBytes);
  show("RxOverFlowCounter", port.counters.RxOverFlowCounter);
  show("TxOverFlowCounter", port.counters.TxOverFlowCounter);
  show("RxStatusFlags", port.RxStatusFlags);
  show("TxStatusFlags", port.TxStatusFlags);
  show("FifoParamsRx Count", port.framesReceived());
  show("FifoParamsTx Count", port.framesWaiting());
  return true;
}

}  // namespace kest::canopen
