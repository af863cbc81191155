// Process data objects. There is no mapping: a PDO carries the bytes that stand in its buffer.
#include "canopen/pdo_service.h"

namespace kest::canopen {
namespace {

constexpr uint8_t kLastSynchronousType = 240;
constexpr uint8_t kFirstEventDrivenType = 253;

}  // namespace

PdoService::PdoService(ObjectDictionary dictionary, CobIdTable& cobIds, ControllerAdapter& adapter, PdoBuffers buffers)
    : cobIds_(cobIds),
      adapter_(adapter),
      buffers_(std::move(buffers)),
      receive_(findRecords(dictionary, kFirstReceivePdoObject)),
      transmit_(findRecords(dictionary, kFirstTransmitPdoObject)) {
  // Dropping the PDOs that have no data buffer lets send() check a number against transmit_.pdos
  // alone and still index TxPdoData within its bounds.
  transmit_.pdos.resize(std::min(transmit_.pdos.size(), buffers_.TxPdoData.size()));
  // This comes after the resize because the loops over the timer rows index transmit_.pdos without
  // a check. With 4 records, 3 data buffers and 5 rows, 3 PDOs and 3 rows remain.
  buffers_.TxPdoTimers = buffers_.TxPdoTimers.first(std::min(buffers_.TxPdoTimers.size(), transmit_.pdos.size()));
}

PdoService::Records PdoService::findRecords(ObjectDictionary dictionary, uint16_t firstIndex) {
  Records records{dictionary.GetIndex2OdEntry(firstIndex)};
  // The run ends at the first index without a PDO record, so a record behind a gap is not found.
  for (uint32_t index = firstIndex; auto* pdo = dictionary.GetOdEntryObjectByOdIndex<PdoComParameter>(index); ++index) {
    records.pdos.push_back(pdo);
  }
  return records;
}

void PdoService::InitializePdos(uint8_t nodeId) {
  applyDefaults(receive_, kReceivePdoBases, nodeId);
  applyDefaults(transmit_, kTransmitPdoBases, nodeId);
  for (RxPdoBufferSlot& slot : buffers_.RxPdoBuffers) slot.fresh = false;
  for (size_t k = 0; k < buffers_.TxPdoTimers.size(); ++k) {
    const uint8_t type = transmit_.pdos[k]->transmissionType;
    // A type above 240 leaves the old count in its row; ProcessSyncTransmitPdos() cuts it down if
    // the PDO becomes synchronous later.
    if (type <= kLastSynchronousType) buffers_.TxPdoTimers[k].countdown = type;
  }
}

void PdoService::applyDefaults(const Records& records, std::span<const uint32_t> bases, uint8_t nodeId) {
  for (size_t k = 0; k < std::min(bases.size(), records.pdos.size()); ++k) {
    PdoComParameter& pdo = *records.pdos[k];
    if (pdo.configured) continue;
    pdo.cobId = bases[k] + nodeId;
    // The position is counted on from the first record, so records with consecutive indices must
    // lie next to each other in the dictionary.
    cobIds_.update(static_cast<uint16_t>(records.firstPosition + k), pdo);
  }
}

void PdoService::ProcessReceivedPdo(const CanMessage& frame) {
  const size_t position = cobIds_.GetIndexFromPdoIdTable(frame.cobId(), CobIdKind::ReceivePdo);
  // If no receive record was found, the range is empty and every frame is dropped here.
  if (position < receive_.firstPosition || position >= receive_.firstPosition + receive_.pdos.size()) return;

  const size_t k = position - receive_.firstPosition;
  const PdoComParameter& pdo = *receive_.pdos[k];
  if (!pdo.valid() || pdo.transmissionType < kFirstEventDrivenType) return;
  // The data is stored before the callback runs, so the callback can already read it. A PDO
  // without a slot still raises the callback.
  if (k < buffers_.RxPdoBuffers.size()) buffers_.RxPdoBuffers[k].data = frame.data;
  if (buffers_.EventCallback) buffers_.EventCallback(k + 1);
}

void PdoService::ProcessSyncTransmitPdos() {
  for (size_t k = 0; k < buffers_.TxPdoTimers.size(); ++k) {
    const PdoComParameter& pdo = *transmit_.pdos[k];
    if (!pdo.valid() || pdo.transmissionType == 0 || pdo.transmissionType > kLastSynchronousType) continue;

    // A countdown of 0 belongs to a PDO that was made synchronous after the initialisation: it starts a whole period.
    PdoTimerRow& timer = buffers_.TxPdoTimers[k];
    if (timer.countdown == 0 || timer.countdown > pdo.transmissionType) timer.countdown = pdo.transmissionType;
    // With type 3 the count goes 3, 2, 1, and the third SYNC sends. If the type drops from 10 to 2
    // while 7 are left, the count is first cut to 2.
    if (--timer.countdown > 0) continue;
    timer.countdown = pdo.transmissionType;
    send(k + 1, timer.length);
  }
}

void PdoService::send(size_t number, uint16_t length) {
  // Number 0 must be turned away before 1 is subtracted from it.
  if (number < 1 || number > transmit_.pdos.size()) return;
  const PdoComParameter& pdo = *transmit_.pdos[number - 1];
  const CanData& data = buffers_.TxPdoData[number - 1];
  if (pdo.valid()) {
    adapter_.CanOpenDriverTxRequest(CanMessage::to(pdo.cobId, std::min(length, uint16_t{sizeof data}), data));
  }
}

}  // namespace kest::canopen
