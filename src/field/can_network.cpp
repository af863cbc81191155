// One of the application's CANopen networks: its node, its start and restart, and what the diagrams see of it.
#include "field/can_network.h"

#include <utility>

#include "values/convert.h"

namespace kest::field {
namespace {

using canopen::NmtState;
using platform::CanErrorState;

constexpr int32_t kFrameMs = periodMs(RateGroup::R10);
constexpr size_t kReceiveSlots = 253;
constexpr uint32_t kVendorId = 0;
constexpr int32_t kSyncProducer = 2;                               // of NMT_MSTR
constexpr std::array<uint16_t, 4> kBitRates{125, 250, 500, 1000};  // kbit/s, by their code
constexpr int32_t kFramesBetweenStarts = 100;
constexpr int32_t kOverheadBits = 51;  // of a frame on the bus

// The indicators' patterns, in frames.
constexpr int32_t kBlinkCycle = 120;
constexpr int32_t kFlash = 20;

// Stays at the top, so that a silence of weeks does not come round to none.
int32_t older(int32_t ageMs, int32_t periodMs) { return std::min(ageMs, INT32_MAX - periodMs) + periodMs; }

// How far a 16-bit counter has gone. The step on which it wraps is not counted.
int32_t advance(uint16_t& last, uint16_t now) {
  // From 65530 to 5 this gives 5 - (65530 - 65535) = 10.
  const int32_t before = std::exchange(last, now);
  return now - (now < before ? before - UINT16_MAX : before);
}

}  // namespace

void trackArrival(bool arrived, int32_t periodMs, int32_t& age, float& interval) {
  age = older(age, periodMs);
  if (!arrived) return;
  // The age already includes this pass, so a message in every pass measures one period and not
  // zero. An interval of 10 ms and an age of 20 give 11.
  interval = (9.0f * interval + static_cast<float>(age)) / 10.0f;
  age = 0;
}

// Members are built in the order of their declaration, not of this list: profile_ has to stand
// before image_, which is given its objects, and context_ before values_, which is taken from it.
CanNetwork::CanNetwork(const NetworkContext& context, std::span<platform::CanControllerConfig> controllers,
                       const Description& description)
    : context_(context),
      description_(description),
      profile_(description.pdos),
      image_(context.hardware, controllers[description.controller], {kReceiveSlots, description.transmitSlots},
             profile_.objects()) {}

// Time is counted in frames of 10 ms and the excess is dropped at each send, so a period of 25 ms
// gives a SYNC every 30 ms, and one of 10 or less gives it at every call.
void CanNetwork::produceSync(int32_t periodMs) {
  if (values_[description_.NMT_MSTR] != kSyncProducer) return;
  syncElapsedMs_ += kFrameMs;
  if (syncElapsedMs_ < periodMs) return;
  image_.CanOpenSendNmtNow(canopen::kSyncCobId, {}, 0);
  syncElapsedMs_ = 0;
}

// A reset acts on its rising edge: resetServed_ keeps a request that stays set from restarting the
// network at every check. The first opening needs no request, because opened_ starts out false.
void CanNetwork::COpenNtwCheck() {
  if (!COisused || !context_.AllRgExecutedwMMM) return;
  const bool reset = values_[description_.resetRequest];
  if (reset && !resetServed_) {
    opened_ = false;
    lastBytes_ = lastFrames_ = 0;
  }
  resetServed_ = reset;
  if (!opened_) restart();
}

void CanNetwork::restart() {
  values_[description_.STATE] = kStarting;
  // The port closes before the node number, the bit rate and the COB-IDs change, and opens after
  // all of them are in place.
  image_.CanOpenClose();
  profile_.ProducerHeartbeatTime = static_cast<uint16_t>(values_[description_.HB_PDCR_RT]);
  InitForCopenReset();

  const platform::Identity& identity = context_.hardware.platform.library;
  profile_.Identity = {.vendorId = kVendorId,
                       .productCode = identity.HVGetIdentityPartNumber(),
                       .revision = identity.HVGetIdentityRevision(),
                       .serialNumber = identity.HVGetIdentitySerialNumber()};

  // A failed open gives -1 here, but opened_ is set all the same, so the next try waits for
  // another reset request.
  values_[description_.NMT_STATUS] = image_.CanOpenOpen() ? 0 : -1;
  opened_ = true;
  values_[description_.STATE] = kStarted;
}

// The receive mask is 0 while the addresses change. The node number is set before the SDO server
// is addressed with it, and the table of COB-IDs is taken last, after addressDevices() has filled
// in its share.
void CanNetwork::InitForCopenReset() {
  values_[description_.RCV_MASK] = 0;
  const auto code = static_cast<size_t>(values_[description_.bitRateCode]);
  // Code 2 gives 500 kbit/s. A negative code becomes a huge size_t and fails the test like one
  // above 3; the rate then stays as it was.
  if (code < kBitRates.size()) image_.port.BaudRate = kBitRates[code];
  image_.port.ControllerId = description_.controller;
  image_.state = NmtState::Initialising;
  image_.NodeId = static_cast<uint8_t>(values_[description_.NODE_ID]);
  profile_.Sdo1.addressServer(image_.NodeId);
  addressDevices();
  image_.cobIds.assign(profile_.IdTable());
  values_[description_.RCV_MASK] = -1;
}

void CanNetwork::addressClient(size_t client, uint8_t nodeId) {
  profile_.cSdo[client].addressServer(nodeId);
  profile_.cSdo[client].peerNodeId = nodeId;
}

void CanNetwork::configure(canopen::PdoComParameter& pdo, uint32_t cobId) {
  pdo.cobId = cobId;
  pdo.configured = true;
  pdo.transmissionType = canopen::kEventDriven;
}

std::optional<canopen::CanData> CanNetwork::takePdo(size_t slot) {
  canopen::RxPdoBufferSlot& buffer = profile_.RxPdoBuffer[slot];
  if (!buffer.fresh) return std::nullopt;
  // Clearing the flag and copying the data must be one step for interrupts, or a message that came
  // between them could be marked as taken unread. The copy is made before the lock is released.
  const platform::InterruptLock lock(os());
  buffer.fresh = false;
  return buffer.data;
}

void CanNetwork::network(const NetworkBlock& block) {
  if (!opened_) {
    block.RXTXERRS = block.RXOVRFLOW = block.TXOVRFLOW = 0;
    block.BUS_OFF = true;
    block.TX_WARN = block.TX_ERR = block.RX_WARN = block.RX_ERR = block.GRN_LED = block.RED_LED = false;
    block.STATE = kNotOpen;
    block.NMT_STATUS = -1;
    return;
  }

  startNodes(block);
  block.NMT_STATUS = static_cast<int32_t>(image_.state);
  image_.CanOpenProcessTimers();
  // An infinite or undefined load, as from a bit rate of 0, would otherwise stay in the filter for
  // good. From 0, a steady load of 50 % shows as 5, then 9.5.
  block.CAN_LOAD = finiteOrZero(0.9f * block.CAN_LOAD + 0.1f * busLoad());

  const canopen::ControllerAdapter& port = image_.port;
  block.RXTXERRS = port.counters.Errors;
  block.RXOVRFLOW = port.counters.RxOverFlowCounter;
  block.TXOVRFLOW = port.counters.TxOverFlowCounter;
  block.BUS_OFF = port.counters.BusOff;
  block.TX_WARN = port.TxStatusFlags >= CanErrorState::Warning;
  block.TX_ERR = port.TxStatusFlags >= CanErrorState::ErrorPassive;
  block.RX_WARN = port.RxStatusFlags >= CanErrorState::Warning;
  block.RX_ERR = port.RxStatusFlags >= CanErrorState::ErrorPassive;
  showIndicators(block);
}

void CanNetwork::startNodes(const NetworkBlock& block) {
  // Frames count only while AUTOGO2OP is set, and the count is kept while it is not.
  if (block.AUTOGO2OP && ++framesSinceStart_ >= kFramesBetweenStarts) {
    image_.CanOpenGoOperational();
    framesSinceStart_ = 0;
  }
  if (block.NODE_OP && !ownNodeStarted_) image_.CanOpenNodeGoOperational(static_cast<uint8_t>(block.NODE_ID));
  ownNodeStarted_ = block.NODE_OP;
}

// The share of the last frame's bus time that was used, in %.
float CanNetwork::busLoad() {
  const platform::InterruptLock lock(os());
  const canopen::PortCounters& counters = image_.port.counters;
  // 80 bytes in 10 frames make 640 + 510 = 1150 bits. At 500 kbit/s 10 ms hold 5000, so the load
  // is 23 %.
  const int32_t bits =
      8 * advance(lastBytes_, counters.NumBytes) + kOverheadBits * advance(lastFrames_, counters.NumIrq);
  const auto bitsPerSecond = static_cast<float>(image_.port.BaudRate * 1000);
  return static_cast<float>(bits) / bitsPerSecond / periodSeconds(RateGroup::R10) * 100.0f;
}

void CanNetwork::showIndicators(const NetworkBlock& block) {
  const int32_t frame = std::exchange(blinkFrame_, (blinkFrame_ + 1) % kBlinkCycle);
  if (block.BUS_OFF) {
    block.RED_LED = true;
    block.GRN_LED = false;
    return;
  }
  switch (image_.state) {
    case NmtState::Initialising: return;
    // The flash can begin at frame 0 alone and lasts through frame 19. A node that stops in
    // between with its lamp dark waits for the next cycle instead of showing a shortened flash.
    case NmtState::Stopped: block.GRN_LED = frame == 0 || (block.GRN_LED && frame < kFlash); break;
    case NmtState::PreOperational: block.GRN_LED = frame / kFlash % 2 == 0; break;
    case NmtState::Operational: block.GRN_LED = true; break;
  }
  // Red has frames 100 to 119, which keeps it apart from the green flash of a stopped node.
  block.RED_LED = (block.TX_WARN || block.RX_WARN) && frame >= kBlinkCycle - kFlash;
}

void CanNetwork::linkStatus(const LinkStatusBlock& block) const {
  // The reset clears the latches but not the silence: on a bus that is still quiet beyond a
  // timeout they are set again in this same pass.
  if (block.reset) block.LNK_ALM = block.LNK_ERR = false;
  const int32_t count = image_.port.counters.BusRxCount;
  if (context_.hardware.VmeMasterController) {
    // With an alarm timeout of 50 ms the fifth silent pass raises it. A CPU that does not drive
    // the outputs holds its silence unchanged, while lastCount goes on following the bus.
    block.silenceMs = count == block.lastCount ? older(block.silenceMs, kFrameMs) : 0;
    if (block.silenceMs >= block.A_TIMEOUT) block.LNK_ALM = true;
    if (block.silenceMs >= block.E_TIMEOUT) block.LNK_ERR = true;
  }
  block.BKUP_ERR = true;
  block.lastCount = count;
}

}  // namespace kest::field
