/*
 * Prints the pair's fault counters through the OS, one named line per value, and clears them
 * again. The counters lie in groups that other code fills, and each group has a method that prints
 * it, so a group can be shown alone or as part of the full dump. Two overloads of one helper do
 * the formatting, for a plain count and for a first-occurrence record. The statistics of the
 * memory image have a printout of their own, outside the full dump.
 */
#include "redundancy/debug_counters.h"

namespace kest::redundancy {
namespace {

void show(platform::Os& os, std::string_view name, uint32_t count) { os.printf("%-27s = %d\n", name, count); }

// The first word is 0 until a fault is noted and 1 afterwards, so it is a flag and not a count;
// the words after it are the details of that first occurrence.
template <size_t size>
void show(platform::Os& os, std::string_view name, const FaultRecord<size>& record) {
  auto line = platform::HVIO_sprintf("%-27s = %d", name, record.words[0]);
  for (size_t k = 1; k < size; ++k) line.append(platform::HVIO_sprintf(", %d", record.words[k]));
  line.append('\n');
  os.print(line);
}

}  // namespace

void DebugCounters::HVDB_ShowRed(platform::Os& os) const {
  show(os, "HVDB_BackupSyncMissed", clock.HVDB_BackupSyncMissed);
  show(os, "HVDB_SysconSyncMissed", clock.HVDB_SysconSyncMissed);
}

void DebugCounters::HVDB_ShowDiag(platform::Os& os) const {
  show(os, "HVDB_CommMisses1", supervision.HVDB_CommMisses1);
  show(os, "HVDB_CommMissesMax", supervision.HVDB_CommMissesMax);
  show(os, "HVDB_RedundantFlt1", supervision.HVDB_RedundantFlt1);
  show(os, "HVDB_RedundantFlt2", supervision.HVDB_RedundantFlt2);
  show(os, "HVDB_RedundantFlt3", supervision.HVDB_RedundantFlt3);
}

void DebugCounters::HVDB_ShowInit(platform::Os& os) const {
  show(os, "HVDB_LatchAE_Error", heartbeat.HVDB_LatchAE_Error);
  show(os, "HVDB_StatusValsError", heartbeat.HVDB_StatusValsError);
  show(os, "HVDB_ExpectSyncError", heartbeat.HVDB_ExpectSyncError);
  show(os, "HVDB_RedundantFlt4", heartbeat.HVDB_RedundantFlt4);
  show(os, "HVDB_RedundantFlt5", heartbeat.HVDB_RedundantFlt5);
  show(os, "HVDB_RedundantFlt6", heartbeat.HVDB_RedundantFlt6);
}

void DebugCounters::HVDB_ShowSupport(platform::Os& os) const {
  show(os, "HVDB_SendMsgMax", messages.HVDB_SendMsgMax);
  show(os, "HVDB_RedMessageReceiveError", messages.HVDB_RedMessageReceiveError);
  show(os, "HVDB_SendMessageWait", messages.HVDB_SendMessageWait);
  show(os, "HVDB_LogRedErrorNum", messages.HVDB_LogRedErrorNum);
  show(os, "  _LogRedErrorNum1", messages._LogRedErrorNum1);
  show(os, "  _LogRedErrorNum2", messages._LogRedErrorNum2);
}

// An empty `showUnpack` leaves out the last section, because calling an empty std::function
// throws.
void DebugCounters::HVDB_Show(platform::Os& os, const std::function<void()>& showUnpack) const {
  os.print("****HVDB in KestSupport****\n");
  HVDB_ShowSupport(os);
  os.print("****HVDB in KestRed****\n");
  HVDB_ShowRed(os);
  os.print("****HVDB in KestDiag****\n");
  HVDB_ShowDiag(os);
  os.print("****HVDB in KestRed_init****\n");
  HVDB_ShowInit(os);
  if (showUnpack) {
    os.print("****HVDB in RG Unpack tmp_serv****\n");
    showUnpack();
  }
}

void DebugCounters::HVPrintResyncPacketStats(platform::Os& os, const MemoryLayout& layout) const {
  using enum ValueType;
  constexpr std::pair<ValueType, std::string_view> kArrays[] = {
      {Real, "mr_r"}, {Int, "mr_i"}, {Bool, "mr_b"}, {Time, "mr_t"}, {Text, "mr_c"}};
  for (const auto& [type, name] : kArrays) {
    // One index serves both arrays, so the number of values received stands beside the layout's
    // own number for the same type.
    const auto k = static_cast<size_t>(type);
    os.printf("BCKP_RCVD_NUM_%s = %d, NUM_%s = %d\n", name, resync.BCKP_RCVD_NUM[k], name, layout[k].own);
  }
  // These three values decide ResyncStatistics::complete(): 0, 1 and 1 make a complete image. The
  // counts by type are not part of that test.
  os.printf("NUM out of sequence packets recieved = %d\n", resync.IncorrectResyncPacketCounter);
  os.printf("Start packet Recieved                = %d\n", resync.ResyncStartPacketRecieved);
  os.printf("Last packet Recieved                 = %d\n", resync.ResyncEndPacketRecieved);
}

// Clearing also lets each FaultRecord take a new first occurrence. `resync` keeps its values.
void DebugCounters::HVDB_Clear() {
  HVDB_ClearRed();
  HVDB_ClearDiag();
  HVDB_ClearInit();
  HVDB_ClearSupport();
}

}  // namespace kest::redundancy
