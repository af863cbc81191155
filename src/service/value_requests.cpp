// The requests that find, read, write and save values.
#include <algorithm>

#include "service/request_layer.h"

namespace kest::service {
namespace {

using enum QkStatusCode;

constexpr size_t kHandleSize = 4;
constexpr size_t kFloatSize = 4;

// The room that a listing wants to see before it appends an item.
size_t roomForArrayItem(ValueHandle handle) {
  constexpr size_t kEventSize = 10;
  constexpr size_t kRecordSize = 59;
  constexpr size_t kMargin = 4;
  switch (handle.kind()) {
    case TableKind::EventLists: return kEventSize + kMargin;
    case TableKind::RecordArrays: return kRecordSize + kMargin;
    default: return kFloatSize + kMargin;
  }
}

ValueHandle extractHandle(Request& request) { return {request.QkExtractUint32()}; }

void put(Reply& reply, const Answer<QkValueRecord>& read) {
  reply.insertStatus(read.status);
  reply.PutValue(read.value);
}

}  // namespace

void RequestLayer::GetValueHandle(Exchange x) {
  const auto name = x.request.QkExtractString();
  const Answer<Symbol> found = name ? callbacks_.reads.GetValueHandle(*name) : BadArgument;
  x.reply.insertStatus(found.status);
  if (found.ok()) putSymbol(x.reply, found.value);
}

void RequestLayer::GetSymbolTableSize(Exchange x) {
  if (!callbacks_.symbols || callbacks_.symbols->size() == 0) return x.reply.insertStatus(NotSupported);
  x.reply.insertStatus(Success);
  x.reply.QkInsertUint16(callbacks_.symbols->size());
}

void RequestLayer::GetSymbolTable(Exchange x) { answerSymbolListing(x, false); }
void RequestLayer::GetSymbolTableEx(Exchange x) { answerSymbolListing(x, true); }

void RequestLayer::answerSymbolListing(Exchange x, bool withValues) {
  if (!callbacks_.symbols) return x.reply.insertStatus(NotSupported);
  const uint16_t first = x.request.QkExtractUint16();
  const uint16_t count = x.request.QkExtractUint16();
  if (x.request.cutShort()) return x.reply.insertStatus(BadArgument);
  listSymbols(*callbacks_.symbols, first, count, withValues, x.reply);
}

void RequestLayer::ReadValue(Exchange x) {
  put(x.reply, callbacks_.reads.ReadValForHandle(x.session, extractHandle(x.request)));
}

void RequestLayer::BatchReadByHandles(Exchange x) {
  x.reply.insertStatus(Success);
  while (x.request.DataAvailable(kHandleSize)) {
    const auto read = callbacks_.reads.ReadValForHandle(x.session, extractHandle(x.request));
    if (x.reply.InsertWillOverflow(1 + SizeOfValue(read.value))) return;
    put(x.reply, read);
  }
}

// Only the first item has a status. A tool pages on by asking again with a later first index.
void RequestLayer::ReadArray(Exchange x) {
  const ValueHandle handle = extractHandle(x.request);
  const uint16_t first = x.request.QkExtractUint16();
  const uint16_t count = x.request.QkExtractUint16();  // 0 for all
  if (handle.bits == 0) return x.reply.insertStatus(BadArgument);

  const size_t total = callbacks_.reads.GetArraySize(handle);
  if (first >= total) return x.reply.insertStatus(OutOfRange);
  const size_t end = count == 0 ? total : std::min<size_t>(first + count, total);
  for (size_t index = first; index < end && !x.reply.InsertWillOverflow(roomForArrayItem(handle)); ++index) {
    const auto item = callbacks_.reads.ReadArrayItem(x.session, handle, index);
    if (index == first) x.reply.insertStatus(item.status);
    if (!item.ok()) return;
    x.reply.PutValue(item.value);
  }
}

// The count only chooses between the size and the data: a reply always carries as many bytes as it holds.
void RequestLayer::ReadBytes(Exchange x) {
  const auto block = callbacks_.reads.ReadBytes(extractHandle(x.request));
  const uint32_t offset = x.request.QkExtractUint32();
  const bool sizeQuery = x.request.QkExtractUint32() == 0;
  if (!block.ok()) return x.reply.insertStatus(block.status);
  if (!sizeQuery && offset >= block.value.size()) return x.reply.insertStatus(OutOfRange);

  x.reply.insertStatus(Success);
  if (sizeQuery) {
    x.reply.QkInsertUint32(static_cast<uint32_t>(block.value.size()));
    x.reply.QkInsertUint32(1);
    return;
  }
  for (const uint8_t byte : block.value.subspan(offset)) {
    if (x.reply.InsertWillOverflow(1)) return;
    x.reply.QkInsertUint8(byte);
  }
}

void RequestLayer::WriteValue(Exchange x) { writeItem(x); }

void RequestLayer::BatchWriteByHandles(Exchange x) {
  x.reply.insertStatus(Success);
  while (x.request.DataAvailable(1) && writeItem(x)) {
  }
}

// Appends the status of one write. False when it is not known where the item ends, and so where a next one begins.
bool RequestLayer::writeItem(Exchange x) {
  const ValueHandle handle = extractHandle(x.request);
  const auto type = static_cast<TypeCode>(x.request.QkExtractUint8());
  const std::optional<size_t> structureSize = callbacks_.reads.structureSize(handle);
  const QkValueRecord record = x.request.GetValue(type, structureSize.value_or(0));
  if (x.request.cutShort() || (type == TypeCode::Structure && !structureSize)) {
    x.reply.insertStatus(BadArgument);
    return false;
  }
  x.reply.insertStatus(callbacks_.writes.WriteValue(x.session, handle, record));
  return record.hasValue();
}

void RequestLayer::WriteArray(Exchange x) {
  const ValueHandle handle = extractHandle(x.request);
  uint16_t index = x.request.QkExtractUint16();
  QkStatusCode status = handle.bits == 0 ? BadArgument : Success;
  while (status == Success && x.request.DataAvailable(kFloatSize)) {
    status = callbacks_.writes.WriteArrayItem(x.session, handle, x.request.extractFloat(), index++);
  }
  x.reply.insertStatus(status);
}

void RequestLayer::SaveValues(Exchange x) { x.reply.insertStatus(callbacks_.writes.SaveValues(x.session)); }

}  // namespace kest::service
