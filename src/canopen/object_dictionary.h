// A node's object dictionary: the records of its communication objects, and the sorted table that points at them.
#pragma once

#include <algorithm>
#include <span>
#include <variant>

#include "canopen/can_message.h"

namespace kest::canopen {

// Object indices.
inline constexpr uint16_t kTimeCobIdObject = 0x1012;
inline constexpr uint16_t kProducerHeartbeatObject = 0x1017;
inline constexpr uint16_t kIdentityObject = 0x1018;
inline constexpr uint16_t kSdoServerObject = 0x1200;
inline constexpr uint16_t kFirstSdoClientObject = 0x1280;
inline constexpr uint16_t kLastSdoClientObject = 0x129F;
inline constexpr uint16_t kFirstReceivePdoObject = 0x1400;
inline constexpr uint16_t kFirstTransmitPdoObject = 0x1800;

// What a record answers for sub-index 255.
using StructureBytes = std::array<uint8_t, 2>;

// Describes a record type: the data type of each of its sub-indices from 1 on.
struct StructureDefinition {
  std::span<const uint8_t> dataTypes;
  uint8_t structure;
};

// The last reply that an SDO client got. Its user clears the counter before a request, and watches it.
struct SdoReplyBuffer {
  uint8_t counter = 0;  // replies, wrapping
  CanData data{};
};

struct SdoParameter {
  uint8_t highestSubIndex = 2;  // 2 for a server, 3 for a client
  uint32_t clientToServer = kSdoRequestBase;
  uint32_t serverToClient = kSdoReplyBase;
  uint8_t peerNodeId = 0;
  StructureBytes structure{0x22, 0x06};
  SdoReplyBuffer* reply = nullptr;  // clients only

  // Makes both COB-IDs those of the server on this node.
  void addressServer(uint8_t nodeId) {
    clientToServer = (clientToServer & kFunctionCodeMask) | (nodeId & kNodeIdMask);
    serverToClient = (serverToClient & kFunctionCodeMask) | (nodeId & kNodeIdMask);
  }
};

struct IdentityRecord {
  uint32_t vendorId = 0;
  uint32_t productCode = 0;
  uint32_t revision = 0;
  uint32_t serialNumber = 0;
  StructureBytes structure{0x23, 0x06};
};

// Set in a PDO's COB-ID while the PDO is switched off.
inline constexpr uint32_t kPdoInvalid = 0x80000000;
inline constexpr uint8_t kEventDriven = 254;

struct PdoComParameter {
  uint32_t cobId = 0;       // the identifier is the low 11 bits; see kPdoInvalid
  bool configured = false;  // the application set the COB-ID, so the predefined one does not replace it
  uint8_t transmissionType = kEventDriven;
  uint16_t inhibitTime = 0;  // 100 us; only stored
  uint16_t eventTimer = 0;   // ms; only stored
  StructureBytes structure{0x20, 0x20};

  bool valid() const { return (cobId & kPdoInvalid) == 0; }
};

struct PdoMapping {
  std::span<const uint32_t> entries;
  StructureBytes structure{0x21, 0x21};
};

struct HeartbeatConsumerEntry {
  uint16_t timeMs = 0;
  uint8_t nodeId = 0;
  uint8_t reserved = 0;
};

// Object 0x1016.
struct ConsumerHeartbeatTimes {
  std::span<const HeartbeatConsumerEntry> entries;
};

enum class ObjectCode : uint8_t { Definition = 6, Variable = 7, Array = 8, Record = 9 };
enum class Access : uint8_t { ReadWrite, WriteOnly, ReadOnly, Constant };

// The kind of pointer is the object's data type.
using OdObject = std::variant<const StructureDefinition*, uint8_t*, uint16_t*, uint32_t*, PdoComParameter*, PdoMapping*,
                              SdoParameter*, IdentityRecord*, ConsumerHeartbeatTimes*>;

struct OdEntry {
  uint16_t index;
  ObjectCode code;
  Access access;
  OdObject object;
};

// A view of rows that are sorted by index. The first is a definition that no request reaches: position 0 means
// "not found".
class ObjectDictionary {
 public:
  static constexpr uint16_t kNotFound = 0;

  explicit ObjectDictionary(std::span<const OdEntry> rows) : rows_(rows) {}

  uint16_t GetIndex2OdEntry(uint32_t index) const {
    const auto row = std::ranges::lower_bound(rows_, index, {}, &OdEntry::index);
    return row != rows_.end() && row->index == index ? static_cast<uint16_t>(row - rows_.begin()) : kNotFound;
  }
  bool DoesOdEntryExist(uint32_t index) const { return GetIndex2OdEntry(index) != kNotFound; }

  const OdEntry& operator[](uint16_t position) const { return rows_[position]; }

  // The object in a row; null if it is of another type.
  template <class T>
  T* GetOdEntryObjectByIndex(uint16_t position) const {
    const auto* object = std::get_if<T*>(&rows_[position].object);
    return object ? *object : nullptr;
  }

  // The object with this index; null if there is none of that type.
  template <class T>
  T* GetOdEntryObjectByOdIndex(uint32_t index) const {
    const uint16_t position = GetIndex2OdEntry(index);
    return position == kNotFound ? nullptr : GetOdEntryObjectByIndex<T>(position);
  }

 private:
  std::span<const OdEntry> rows_;
};

}  // namespace kest::canopen
