// The objects and buffers that each of this controller's nodes has. The nodes differ only in their numbers of PDOs.
#pragma once

#include <vector>

#include "canopen/node.h"

namespace kest::canopen {

struct PdoCounts {
  size_t receive;
  size_t transmit;       // records in the dictionary
  size_t transmitInUse;  // the first of them, which the COB-ID table lists and a SYNC looks at
};

class CommunicationProfile {
 public:
  static constexpr size_t kSdoClientCount = 2;

  explicit CommunicationProfile(PdoCounts counts);
  CommunicationProfile(const CommunicationProfile&) = delete;
  CommunicationProfile& operator=(const CommunicationProfile&) = delete;

  // What a node is made from. An arriving PDO marks its slot as fresh.
  NodeObjects objects();

  // The rows of the node's COB-ID table, from the records as they now stand.
  std::vector<PdoIdTableEntry> IdTable() const;

  uint16_t ProducerHeartbeatTime = 0;  // ms; 0 sends none
  IdentityRecord Identity;
  SdoParameter Sdo1;                                            // the server
  std::array<SdoParameter, kSdoClientCount> cSdo;               // the clients
  std::array<SdoReplyBuffer, kSdoClientCount> ResponseDataSdo;  // and their replies

  // PDO n is element n - 1. None of these may be resized.
  std::vector<PdoComParameter> RxPdoCommunicationTable;
  std::vector<PdoComParameter> TxPdoCommunicationTable;
  std::vector<RxPdoBufferSlot> RxPdoBuffer;
  std::vector<CanData> TxPdoData;
  std::vector<PdoTimerRow> TxPdoTimer;

 private:
  void addRecords(uint16_t firstIndex, auto& records);

  uint32_t deviceType_ = 0;
  uint8_t ErrorRegister = 0;
  uint32_t ManufacturerErrorRegister = 0;
  uint32_t SyncCobId = kSyncCobId;
  std::array<NmtErrCntrlState, 2> heartbeatConsumers_;
  std::vector<OdEntry> CommProfileArea;
};

}  // namespace kest::canopen
