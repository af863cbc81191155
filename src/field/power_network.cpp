// CAN network 3, with the power-management devices: the load-sharing device and the protection relay.
#include "field/power_network.h"

#include <utility>

#include "generated/handles.h"

namespace kest::field {
namespace {

namespace sdo = canopen::sdo;
using canopen::SdoFrame;

CanNetwork::Description describeNetwork() {
  return {
      .controller = 2,
      .pdos = {.receive = 4, .transmit = 5, .transmitInUse = 4},
      .transmitSlots = 5,
      .NODE_ID = generated::CNFG_CAN3_NETWORK3_NODE_ID,
      .HB_PDCR_RT = generated::CNFG_CAN3_NETWORK3_HB_PDCR_RT,
      .NMT_MSTR = generated::CNFG_CAN3_NETWORK3_NMT_MSTR,
      .bitRateCode = generated::CNFG_CAN3_PWR_MGMT_BAUD_SAMP_ITUNE,
      .resetRequest = generated::CNFG_CAN3_CAN3_RST_OS_ONE_SHOT,
      .STATE = generated::CNFG_CAN3_NETWORK3_STATE,
      .NMT_STATUS = generated::CNFG_CAN3_NETWORK3_NMT_STATUS,
      .RCV_MASK = generated::CNFG_CAN3_NETWORK3_RCV_MASK,
  };
}

constexpr int32_t kMessageTimeoutMs = 2000;
// The low half of an SDO command byte holds the size details, so masking it off leaves the kind:
// 0x43 and 0x4B both become 0x40.
constexpr uint8_t kReplyKindMask = 0xF0;

}  // namespace

PowerNetwork::PowerNetwork(const NetworkContext& context, std::span<platform::CanControllerConfig> controllers)
    : CanNetwork(context, controllers, describeNetwork()) {}

void PowerNetwork::addressDevices() {
  const auto relay = static_cast<uint8_t>(values_[generated::CNFG_CAN3_TQZ_NOD_ID_I_NAME]);
  const auto loadSharing = static_cast<uint8_t>(values_[generated::CNFG_CAN3_PX7_NOD_ID_I_NAME]);

  const auto listen = [&](size_t receivePdo, uint32_t cobId, Handle<bool> MSG_TO, Handle<int32_t> CAN_ID_OUT) {
    configure(profile_.RxPdoCommunicationTable[receivePdo - 1], cobId);
    values_[MSG_TO] = false;
    values_[CAN_ID_OUT] = static_cast<int32_t>(cobId);
  };
  const auto& bases = canopen::kTransmitPdoBases;
  listen(1, bases[0] + relay, generated::RD_01_MSG_TO, generated::RD_01_CAN_ID_OUT);
  listen(2, bases[2] + relay, generated::RD_03_MSG_TO, generated::RD_03_CAN_ID_OUT);
  listen(3, bases[0] + loadSharing, generated::RD_00_MSG_TO, generated::RD_00_CAN_ID_OUT);

  // Both clients speak to the relay, so each hears the other's replies too.
  for (size_t client = 0; client < profile_.cSdo.size(); ++client) addressClient(client, relay);
  values_[generated::TQZ_SDO_PT_CAN_ID_OUT] = values_[generated::TQZ_SDO_CT_CAN_ID_OUT] =
      static_cast<int32_t>(canopen::kSdoRequestBase + relay);
}

void PowerNetwork::pdoReader(const PdoReaderBlock& block) {
  const std::optional<canopen::CanData> data = takePdo(static_cast<size_t>(block.receivePdo - 1));
  block.NEW_DATA = data.has_value();
  trackArrival(block.NEW_DATA, block.periodMs, block.OLD_DATA, block.DATA_RATE);
  // True for the one pass in which the age reaches the limit, because MSG_TO is set right after
  // and stays set until a message comes. The data fields keep their last values through a
  // time-out.
  block.justTimedOut = !block.MSG_TO && block.OLD_DATA >= kMessageTimeoutMs;
  if (block.justTimedOut) block.MSG_TO = true;
  if (!data) return;

  const std::span bytes(*data);
  block.MSG_TO = false;
  block.multiplex = bytes[0];
  // The first field is unsigned and the second signed: bytes 34 12 give 4660 in the first, and
  // four bytes FF give -1 in the second.
  block.first = loadLittle<uint16_t>(bytes.subspan(1));
  block.second = loadLittle<int32_t>(bytes.subspan(3));
}

// A trigger may stay on for many passes, but busy lets one request through, and it is cleared by a
// pass with both triggers off, not by the reply. If both come on together, the write goes out and
// the read is turned away. Releasing the triggers also resets STATUS, so an abort or a wrong size
// is shown until then.
void PowerNetwork::sdoClient(const SdoClientBlock& block) {
  const bool wide = block.bytes == sizeof(uint32_t);
  block.SENT = block.NEW_MSG = false;
  if (block.DN_TRIG) request(block, wide ? sdo::kDownload4 : sdo::kDownload2, block.CAN_ID_OUT);
  if (block.read) request(block, sdo::kUpload, static_cast<int32_t>(canopen::kSdoRequestBase) + block.relayNodeId);
  if (!block.DN_TRIG && !block.read) {
    block.busy = false;
    block.STATUS = kSdoIdle;
  }

  // The reply leaves the buffer even if it proves to be for another object. Since both clients
  // hear the relay's replies, a client knows its own by the index and sub-index.
  const std::optional<SdoFrame> reply = takeReply(static_cast<size_t>(block.client - 1));
  if (!reply || reply->index != block.INDEX || reply->subIndex != block.SUB_INDEX) return;
  block.NEW_MSG = true;
  switch (reply->command & kReplyKindMask) {
    case sdo::kAbort: block.STATUS = kSdoAborted; break;
    case sdo::kDownloaded: block.STATUS = kSdoIdle; break;
    case sdo::kUpload: {
      const bool sized = (reply->command & sdo::kSizeIndicated) != 0;
      // An upload reply that indicates no size is accepted. Otherwise the command must match the
      // object's size: for a 4-byte object 0x43 fits, while 0x4B, which announces 2 bytes, gives
      // kSdoWrongSize and leaves the value alone.
      const bool fits = !sized || reply->command == (wide ? sdo::kUploaded4 : sdo::kUploaded2);
      block.STATUS = fits ? kSdoIdle : kSdoWrongSize;
      if (fits) block.value = static_cast<int32_t>(reply->value);
      break;
    }
  }
}

void PowerNetwork::request(const SdoClientBlock& block, uint8_t command, int32_t cobId) {
  if (block.busy) return;
  block.busy = block.SENT = true;
  block.STATUS = kSdoRequested;
  const SdoFrame frame{command, static_cast<uint16_t>(block.INDEX), static_cast<uint8_t>(block.SUB_INDEX)};
  image_.CanOpenSendNmtNow(static_cast<uint32_t>(cobId), frame.encode(), SdoFrame::kLength);
}

std::optional<SdoFrame> PowerNetwork::takeReply(size_t client) {
  // The lock is held until the return, so that no new reply can land between the reset of the
  // counter and the decoding. Several replies since the last pass still give one frame.
  const platform::InterruptLock lock(os());
  canopen::SdoReplyBuffer& buffer = profile_.ResponseDataSdo[client];
  if (std::exchange(buffer.counter, 0) == 0) return std::nullopt;
  return SdoFrame::decode(buffer.data);
}

}  // namespace kest::field
