// The objects and buffers that each of this controller's nodes has.
#include "canopen/communication_profile.h"

namespace kest::canopen {
namespace {

constexpr uint16_t kSyncCobIdObject = 0x1005;

// The COB-IDs of a PDO that has not been given one. No frame matches them.
constexpr uint32_t kUnassignedReceivePdo = 0x0C000201;
constexpr uint32_t kUnassignedTransmitPdo = 0x0C000181;

// Data type codes.
constexpr uint8_t kU8 = 5;
constexpr uint8_t kU16 = 6;
constexpr uint8_t kU32 = 7;

constexpr std::array kPdoComTypes{kU32, kU8, kU16, kU8, kU16};
constexpr std::array kSdoTypes{kU32, kU32, kU8};
constexpr std::array kIdentityTypes{kU32, kU32, kU32, kU32};
constexpr StructureDefinition PdoComDefStruct{kPdoComTypes, kU32};
constexpr StructureDefinition SdoDefStruct{kSdoTypes, kU32};
constexpr StructureDefinition IdentityDefStruct{kIdentityTypes, kU32};

}  // namespace

// Appends one row per record, with consecutive indices. The rows point into `records`, so that
// container must not move or grow afterwards.
void CommunicationProfile::addRecords(uint16_t firstIndex, auto& records) {
  for (auto& record : records)
    CommProfileArea.push_back({firstIndex++, ObjectCode::Record, Access::ReadWrite, &record});
}

// The dictionary finds rows by binary search, so this list has to rise by index. Its first row
// must be a definition, since position 0 stands for "not found".
CommunicationProfile::CommunicationProfile(PdoCounts counts)
    : RxPdoCommunicationTable(counts.receive, {.cobId = kUnassignedReceivePdo}),
      TxPdoCommunicationTable(counts.transmit, {.cobId = kUnassignedTransmitPdo}),
      RxPdoBuffer(counts.receive),
      TxPdoData(counts.transmit),
      TxPdoTimer(counts.transmitInUse),
      CommProfileArea{
          {0x0020, ObjectCode::Definition, Access::ReadOnly, &PdoComDefStruct},
          {0x0022, ObjectCode::Definition, Access::ReadOnly, &SdoDefStruct},
          {0x0023, ObjectCode::Definition, Access::ReadOnly, &IdentityDefStruct},
          {0x1000, ObjectCode::Variable, Access::ReadOnly, &deviceType_},
          {0x1001, ObjectCode::Variable, Access::ReadOnly, &ErrorRegister},
          {0x1002, ObjectCode::Variable, Access::ReadOnly, &ManufacturerErrorRegister},
          {kSyncCobIdObject, ObjectCode::Variable, Access::ReadOnly, &SyncCobId},
          {kProducerHeartbeatObject, ObjectCode::Variable, Access::ReadOnly, &ProducerHeartbeatTime},
          {kIdentityObject, ObjectCode::Record, Access::ReadOnly, &Identity},
          {kSdoServerObject, ObjectCode::Record, Access::ReadWrite, &Sdo1},
      } {
  for (size_t k = 0; k < kSdoClientCount; ++k) cSdo[k] = {.highestSubIndex = 3, .reply = &ResponseDataSdo[k]};
  // These three calls continue from 0x1200 in rising order and cannot be swapped. More than 1024
  // receive PDOs would run from 0x1400 into the transmit records at 0x1800 and break the sorting.
  addRecords(kFirstSdoClientObject, cSdo);
  addRecords(kFirstReceivePdoObject, RxPdoCommunicationTable);
  addRecords(kFirstTransmitPdoObject, TxPdoCommunicationTable);
}

// The dictionary is a view of this object's rows and the callback captures `this`, so the profile
// must outlive the node. PDO numbers start at 1, hence number - 1.
NodeObjects CommunicationProfile::objects() {
  return {
      .dictionary = ObjectDictionary(CommProfileArea),
      .pdos = {RxPdoBuffer, TxPdoData, TxPdoTimer, [this](size_t number) { RxPdoBuffer[number - 1].fresh = true; }},
      .HeartbeatConsumers = heartbeatConsumers_,
  };
}

// The rows copy the COB-IDs, so a record changed later does not show in a table already built.
std::vector<PdoIdTableEntry> CommunicationProfile::IdTable() const {
  const ObjectDictionary dictionary(CommProfileArea);
  std::vector<PdoIdTableEntry> rows;
  const auto add = [&](uint32_t cobId, uint32_t index, CobIdKind kind) {
    rows.push_back({cobId, dictionary.GetIndex2OdEntry(index), kind});
  };

  add(SyncCobId, kSyncCobIdObject, CobIdKind::Other);
  // The server lists its request COB-ID and the clients their reply COB-IDs: in both cases that of
  // the frames this node receives.
  add(Sdo1.clientToServer, kSdoServerObject, CobIdKind::Other);
  for (uint32_t k = 0; k < cSdo.size(); ++k) add(cSdo[k].serverToClient, kFirstSdoClientObject + k, CobIdKind::Other);
  for (uint32_t k = 0; k < RxPdoCommunicationTable.size(); ++k) {
    add(RxPdoCommunicationTable[k].cobId, kFirstReceivePdoObject + k, CobIdKind::ReceivePdo);
  }
  // Bounded by the timers, not the records: with 8 transmit records and 4 in use, 0x1800 to 0x1803
  // get rows. transmitInUse must therefore not exceed transmit.
  for (uint32_t k = 0; k < TxPdoTimer.size(); ++k) {
    add(TxPdoCommunicationTable[k].cobId, kFirstTransmitPdoObject + k, CobIdKind::TransmitPdo);
  }
  return rows;
}

}  // namespace kest::canopen
