// Process data objects. There is no mapping: a PDO carries the bytes that stand in its buffer.
#pragma once

#include <functional>
#include <vector>

#include "canopen/cob_id_table.h"
#include "canopen/controller_adapter.h"

namespace kest::canopen {

// The last frame of a receive PDO.
struct RxPdoBufferSlot {
  bool fresh = false;  // set by the application's event callback, and cleared by whoever takes the data
  CanData data{};
};

// How a transmit PDO of a synchronous type is sent.
struct PdoTimerRow {
  uint16_t countdown = 0;  // SYNCs until it is due
  uint16_t length = 0;     // bytes
};

// What the application provides. PDO n has element n - 1 of each.
struct PdoBuffers {
  std::span<RxPdoBufferSlot> RxPdoBuffers;
  std::span<const CanData> TxPdoData;
  std::span<PdoTimerRow> TxPdoTimers;                // a SYNC looks only at the PDOs that have a row
  std::function<void(size_t number)> EventCallback;  // receive PDO `number` has arrived
};

// Receive PDOs must be event-driven. Transmit PDOs go out on request, or on every n-th SYNC if their type is n.
class PdoService {
 public:
  PdoService(ObjectDictionary dictionary, CobIdTable& cobIds, ControllerAdapter& adapter, PdoBuffers buffers);

  // Gives the PDOs that are not configured their predefined COB-IDs, and forgets what was received.
  void InitializePdos(uint8_t nodeId);

  // Stores a frame that belongs to a receive PDO, all eight bytes whatever its length, and drops any other.
  void ProcessReceivedPdo(const CanMessage& frame);

  void ProcessSyncTransmitPdos();

  // Sends transmit PDO `number`, from 1, unless it is switched off.
  void send(size_t number, uint16_t length);

 private:
  // The records that follow each other from one index on.
  struct Records {
    uint16_t firstPosition;
    std::vector<PdoComParameter*> pdos;
  };

  static Records findRecords(ObjectDictionary dictionary, uint16_t firstIndex);
  void applyDefaults(const Records& records, std::span<const uint32_t> bases, uint8_t nodeId);

  CobIdTable& cobIds_;
  ControllerAdapter& adapter_;
  PdoBuffers buffers_;
  Records receive_;
  Records transmit_;
};

}  // namespace kest::canopen
