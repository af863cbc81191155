// Expedited SDO: the server of a node's dictionary, and the way of replies to the node's own clients.
#include "canopen/sdo_service.h"

#include <concepts>

namespace kest::canopen {
namespace {

constexpr uint8_t kStructureSubIndex = 255;
constexpr uint8_t kPdoHighestSubIndex = 5;

SdoFrame refuse(const SdoFrame& request, SdoAbort code) {
  // The reply repeats index and sub-index, so that the client can tell which access failed.
  return {sdo::kAbort, request.index, request.subIndex, static_cast<uint32_t>(code)};
}

// The value's type gives the length of the reply.
template <std::unsigned_integral T>
SdoFrame answer(const SdoFrame& request, T value) {
  // The width of T alone picks the command, so a caller must pass the exact type: a uint8_t gives
  // 0x4F, a uint16_t 0x4B and a uint32_t 0x43.
  const uint8_t command = sizeof(T) == 1 ? sdo::kUploaded1 : sizeof(T) == 2 ? sdo::kUploaded2 : sdo::kUploaded4;
  return {command, request.index, request.subIndex, value};
}

SdoFrame answer(const SdoFrame& request, const StructureBytes& bytes) {
  // The first two bytes go through the 16-bit answer, so a structure is always uploaded as two
  // bytes of data.
  return answer(request, loadLittle<uint16_t>(bytes));
}

// Sub-index 0 of a list is its length, and its entries follow from 1.
template <class T, class Encode = std::identity>
SdoFrame uploadList(const SdoFrame& request, std::span<const T> entries, Encode encode = {}) {
  // The cast makes this a one-byte reply; size() itself has a wider type and would select another
  // command.
  if (request.subIndex == 0) return answer(request, static_cast<uint8_t>(entries.size()));
  // Sub-index 4 of a list of four is its last entry, and 5 is refused before it can index past the
  // end.
  if (request.subIndex > entries.size()) return refuse(request, SdoAbort::NoSuchSubIndex);
  return answer(request, encode(entries[request.subIndex - 1]));
}

SdoFrame upload(const SdoFrame& request, std::unsigned_integral auto variable) {
  return request.subIndex == 0 ? answer(request, variable) : refuse(request, SdoAbort::NoSuchSubIndex);
}

SdoFrame upload(const SdoFrame& request, const PdoComParameter& pdo) {
  // Sub-index 4 is refused although sub-index 0 reports 5 as the highest: the numbering has a gap
  // there.
  switch (request.subIndex) {
    case 0: return answer(request, kPdoHighestSubIndex);
    case 1: return answer(request, pdo.cobId);
    case 2: return answer(request, pdo.transmissionType);
    case 3: return answer(request, pdo.inhibitTime);
    case 5: return answer(request, pdo.eventTimer);
    case kStructureSubIndex: return answer(request, pdo.structure);
    default: return refuse(request, SdoAbort::NoSuchSubIndex);
  }
}

SdoFrame upload(const SdoFrame& request, const SdoParameter& channel) {
  switch (request.subIndex) {
    case 0: return answer(request, channel.highestSubIndex);
    case 1: return answer(request, channel.clientToServer);
    case 2: return answer(request, channel.serverToClient);
    case 3: return answer(request, channel.peerNodeId);
    case kStructureSubIndex: return answer(request, channel.structure);
    default: return refuse(request, SdoAbort::NoSuchSubIndex);
  }
}

SdoFrame upload(const SdoFrame& request, const IdentityRecord& identity) {
  // Sub-index 255 is taken out first, because uploadList() would refuse it as lying beyond the
  // four entries.
  if (request.subIndex == kStructureSubIndex) return answer(request, identity.structure);
  const std::array entries{identity.vendorId, identity.productCode, identity.revision, identity.serialNumber};
  return uploadList<uint32_t>(request, entries);
}

SdoFrame upload(const SdoFrame& request, const StructureDefinition& definition) {
  SdoFrame reply = request.subIndex == kStructureSubIndex ? answer(request, definition.structure)
                                                          : uploadList(request, definition.dataTypes);
  // Replies for a definition carry sub-index 0 whatever was asked for, and that includes the
  // refusals.
  reply.subIndex = 0;
  return reply;
}

SdoFrame upload(const SdoFrame& request, const PdoMapping& mapping) {
  if (request.subIndex == kStructureSubIndex) return answer(request, mapping.structure);
  return uploadList(request, mapping.entries);
}

SdoFrame upload(const SdoFrame& request, const ConsumerHeartbeatTimes& times) {
  return uploadList(request, times.entries, [](const HeartbeatConsumerEntry& entry) {
    // Node 5 with 1000 ms and nothing reserved becomes 0x000503E8.
    return uint32_t{entry.reserved} << 24 | uint32_t{entry.nodeId} << 16 | entry.timeMs;
  });
}

// Writes a field, if the request is of its length.
template <std::unsigned_integral T>
SdoFrame write(const SdoFrame& request, T& field, SdoAbort wrongLength) {
  const uint8_t command = sizeof(T) == 1 ? sdo::kDownload1 : sizeof(T) == 2 ? sdo::kDownload2 : sdo::kDownload4;
  // The whole command byte must match, not just its specifier: a uint16_t field takes 0x2B only. A
  // mismatch leaves the field untouched and returns the code the caller chose for its type.
  if (request.command != command) return refuse(request, wrongLength);
  field = static_cast<T>(request.value);
  return {sdo::kDownloaded, request.index, request.subIndex};
}

// A download to one object, by the object's type.
struct Download {
  // The request is held by reference, so a Download must not outlive the call that made it.
  // std::visit picks the overload by the type of the entry's pointer.
  const SdoFrame& request;
  bool writable;
  bool preOperational;

  template <std::unsigned_integral T>
  SdoFrame operator()(T* variable) const {
    // The sub-index is checked before the access: a wrong sub-index of a read-only variable
    // reports NoSuchSubIndex, not ReadOnly.
    if (request.subIndex != 0) return refuse(request, SdoAbort::NoSuchSubIndex);
    if (!writable) return refuse(request, SdoAbort::ReadOnly);
    return write(request, *variable,
                 sizeof(T) == 1   ? SdoAbort::LengthTooHigh
                 : sizeof(T) == 2 ? SdoAbort::LengthMismatch
                                  : SdoAbort::LengthTooLow);
  }

  SdoFrame operator()(PdoComParameter* pdo) const {
    // The device state comes first, so outside pre-operational every download to a PDO record gets
    // WrongDeviceState, even one to a sub-index that does not exist.
    if (!preOperational) return refuse(request, SdoAbort::WrongDeviceState);
    if (!writable) return refuse(request, SdoAbort::ReadOnly);
    // A PDO is switched off before it is changed.
    if (pdo->valid() && (request.value & kPdoInvalid) == 0) return refuse(request, SdoAbort::WrongDeviceState);
    switch (request.subIndex) {
      case 0:
      case kStructureSubIndex: return refuse(request, SdoAbort::ReadOnly);
      case 1: return write(request, pdo->cobId, SdoAbort::LengthTooLow);
      case 2: return write(request, pdo->transmissionType, SdoAbort::LengthMismatch);
      case 3: return write(request, pdo->inhibitTime, SdoAbort::LengthMismatch);
      case 5: return write(request, pdo->eventTimer, SdoAbort::LengthMismatch);
      default: return refuse(request, SdoAbort::NoSuchSubIndex);
    }
  }

  // Mappings are fixed: the application and its devices agree on what a PDO's bytes mean.
  SdoFrame operator()(PdoMapping*) const {
    // As with the PDO parameters, the state is reported before the access.
    return refuse(request, preOperational ? SdoAbort::ReadOnly : SdoAbort::WrongDeviceState);
  }
  // Uploads of this list are served, while a download is answered as if the object were absent.
  SdoFrame operator()(ConsumerHeartbeatTimes*) const { return refuse(request, SdoAbort::NoSuchObject); }
  SdoFrame operator()(const StructureDefinition*) const { return refuse(request, SdoAbort::ReadOnly); }
  SdoFrame operator()(SdoParameter*) const { return refuse(request, SdoAbort::ReadOnly); }
  SdoFrame operator()(IdentityRecord*) const { return refuse(request, SdoAbort::ReadOnly); }
};

}  // namespace

SdoFrame SdoService::ProcessDefaultSdo(const SdoFrame& request, NmtState state) {
  // Only the specifier is looked at here. An upload passes whatever its lower five bits are, while
  // the exact command of a download is checked later, in write().
  switch (request.command & sdo::kSpecifierMask) {
    case sdo::kDownload: return ProcessDownloadRequest(request, state);
    case sdo::kUpload: return ProcessUploadRequest(request);
    default: return refuse(request, SdoAbort::UnknownCommand);
  }
}

SdoFrame SdoService::ProcessUploadRequest(const SdoFrame& request) const {
  const uint16_t position = dictionary_.GetIndex2OdEntry(request.index);
  if (position == ObjectDictionary::kNotFound) return refuse(request, SdoAbort::NoSuchObject);

  const OdEntry& entry = dictionary_[position];
  // Objects with any other code are refused even though they are in the dictionary. The list of
  // heartbeat times is let through by its type, whatever its code.
  const bool served = entry.code == ObjectCode::Variable || entry.code == ObjectCode::Record ||
                      std::holds_alternative<ConsumerHeartbeatTimes*>(entry.object);
  if (!served) return refuse(request, SdoAbort::NoSuchObject);

  // Only the 8-bit and 16-bit variables check the sub-index before the access.
  const bool narrow = std::holds_alternative<uint8_t*>(entry.object) || std::holds_alternative<uint16_t*>(entry.object);
  // The order decides the abort code: sub-index 1 of a write-only 16-bit variable gives
  // NoSuchSubIndex, while the same request to a 32-bit one gives WriteOnly.
  if (narrow && request.subIndex != 0) return refuse(request, SdoAbort::NoSuchSubIndex);
  if (entry.access == Access::WriteOnly) return refuse(request, SdoAbort::WriteOnly);
  // Each pointer type the entry can hold needs an upload() overload, or this does not compile. The
  // 32-bit variables have their sub-index checked there.
  return std::visit([&](const auto* object) { return upload(request, *object); }, entry.object);
}

SdoFrame SdoService::ProcessDownloadRequest(const SdoFrame& request, NmtState state) {
  const uint16_t position = dictionary_.GetIndex2OdEntry(request.index);
  if (position == ObjectDictionary::kNotFound) return refuse(request, SdoAbort::NoSuchObject);

  const OdEntry& entry = dictionary_[position];
  // A write-only object counts as writable; it is only uploads that it refuses.
  const bool writable = entry.access == Access::ReadWrite || entry.access == Access::WriteOnly;
  const SdoFrame reply = std::visit(Download{request, writable, state == NmtState::PreOperational}, entry.object);

  const auto* pdo = dictionary_.GetOdEntryObjectByIndex<PdoComParameter>(position);
  // The table must follow the record after each accepted write, since ProcessReceivedPdo() finds a
  // PDO through the table and not through the record. A refused write changed nothing and needs no
  // update.
  if (pdo && reply.command == sdo::kDownloaded) cobIds_.update(position, *pdo);
  return reply;
}

void SdoService::ProcessServerResponseSdo(const CanData& reply, uint32_t cobId) {
  // Several clients can listen to one COB-ID, so the loop does not stop at the first match.
  for (const PdoIdTableEntry& row : cobIds_.rowsOf(cobId)) {
    const uint16_t index = dictionary_[row.position].index;
    if (row.kind != CobIdKind::Other || index < kFirstSdoClientObject || index > kLastSdoClientObject) continue;
    const auto* client = dictionary_.GetOdEntryObjectByIndex<SdoParameter>(row.position);
    // A client without a reply buffer is passed over.
    if (!client || !client->reply) continue;
    client->reply->data = reply;
    // The counter moves after the data is in place. It also shows a new reply whose bytes equal
    // the last one's.
    ++client->reply->counter;
  }
}

}  // namespace kest::canopen
