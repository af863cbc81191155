// Counters and first-occurrence records of the pair's faults, for a service engineer. They have no effect on control.
#pragma once

#include <array>
#include <cstdint>

#include "platform/os.h"
#include "values/value_memory.h"

namespace kest::redundancy {

// Keeps the first occurrence of a fault until it is cleared.
template <size_t size>
struct FaultRecord {
  template <class... Details>
  void note(Details... details) {
    if (words[0] == 0) words = {1, static_cast<int32_t>(details)...};
  }

  std::array<int32_t, size> words{};
};

struct ClockCounters {
  uint32_t HVDB_BackupSyncMissed = 0;  // ticks of the SysCon without the backup's heartbeat
  uint32_t HVDB_SysconSyncMissed = 0;  // and the reverse
};

struct SupervisionCounters {
  uint32_t HVDB_CommMisses1 = 0;      // checks without a heartbeat
  uint32_t HVDB_CommMissesMax = 0;    // the longest run of them
  FaultRecord<7> HVDB_RedundantFlt1;  // both are SysCon
  FaultRecord<6> HVDB_RedundantFlt2;  // the health bits differ
  FaultRecord<6> HVDB_RedundantFlt3;  // the link is lost
};

struct HeartbeatCounters {
  uint32_t HVDB_LatchAE_Error = 0;    // event-list fragments refused
  uint32_t HVDB_StatusValsError = 0;  // heartbeats that were short or had a wrong marker
  uint32_t HVDB_ExpectSyncError = 0;  // heartbeats out of turn
  FaultRecord<5> HVDB_RedundantFlt4;  // the SysCon reports this backup as failed
  FaultRecord<5> HVDB_RedundantFlt5;  // the SysCon's counter stands still
  FaultRecord<5> HVDB_RedundantFlt6;  // alone, but not SysCon
};

struct MessageCounters {
  uint32_t HVDB_SendMsgMax = 0;              // the most records in one packet
  uint32_t HVDB_RedMessageReceiveError = 0;  // packets refused
  uint32_t HVDB_SendMessageWait = 0;         // times that a sender found the ring full
  uint32_t HVDB_LogRedErrorNum = 0;          // records refused
  uint32_t _LogRedErrorNum1 = 0;             // why the last one was
  uint32_t _LogRedErrorNum2 = 0;             // the number at fault
};

// Of the last memory image received.
struct ResyncStatistics {
  bool ResyncStartPacketRecieved = false;
  bool ResyncEndPacketRecieved = false;
  uint32_t IncorrectResyncPacketCounter = 0;
  std::array<uint32_t, kValueTypeCount> BCKP_RCVD_NUM{};  // values, by ValueType

  bool complete() const {
    return ResyncStartPacketRecieved && ResyncEndPacketRecieved && IncorrectResyncPacketCounter == 0;
  }
};

struct DebugCounters {
  void HVDB_ShowRed(platform::Os& os) const;
  void HVDB_ShowDiag(platform::Os& os) const;
  void HVDB_ShowInit(platform::Os& os) const;
  void HVDB_ShowSupport(platform::Os& os) const;
  void HVDB_Show(platform::Os& os, const std::function<void()>& showUnpack) const;
  void HVPrintResyncPacketStats(platform::Os& os, const MemoryLayout& layout) const;

  void HVDB_ClearRed() { clock = {}; }
  void HVDB_ClearDiag() { supervision = {}; }
  void HVDB_ClearInit() { heartbeat = {}; }
  void HVDB_ClearSupport() { messages = {}; }
  void HVDB_Clear();

  ClockCounters clock;
  SupervisionCounters supervision;
  HeartbeatCounters heartbeat;
  MessageCounters messages;
  ResyncStatistics resync;
};

}  // namespace kest::redundancy
