#include "service/value_reads.h"

#include "blocks/event_list.h"

namespace kest::service {
namespace {

using enum QkStatusCode;
using platform::InterruptLock;

constexpr uint8_t kControlItemAttribute = 1;

// Lets a tool see that a text has changed without reading it.
uint32_t ReadStringHash(const TextSlot& text) {
  uint32_t hash = 0;
  for (const uint8_t byte : platform::bytesOf(text.view())) hash = hash * 31 + byte;
  return hash;
}

// A row that a handle may name. The console reaches the others, its own settings, by their slots.
bool reachable(const Context& context, uint32_t row) {
  const auto rows = context.tables.HmiDataVals;
  return row < rows.size() && !rows[row].consoleOnly;
}

}  // namespace

int32_t GetValueIndex(const Context& context, ValueHandle handle) {
  const auto row = static_cast<int32_t>(handle.row());
  const auto within = [&](size_t rows) { return handle.row() < rows ? row : -1; };
  if (handle.bits == 0) return -1;
  switch (handle.kind()) {
    case TableKind::Directory: return within(context.tables._dbug_var.size());
    case TableKind::Structures: return context.further.structure(handle.row()) != nullptr ? row : -1;
    case TableKind::ValuesReadOnly:
    case TableKind::Values: return reachable(context, handle.row()) ? row : -1;
    default: return row;
  }
}

Answer<Symbol> ValueReads::GetValueHandle(std::string_view name) const {
  if (name == "_CONTROL_TIME") return Symbol{kControlTimeHandle, kControlItemAttribute, TypeCode::Time};
  if (name == "__SID" && !context_.tables.SidZipBuffer.empty()) {
    return Symbol{kInterfaceDefinitionHandle, kControlItemAttribute, TypeCode::Byte};
  }
  return BadArgument;
}

Answer<QkValueRecord> ValueReads::ReadValForHandle(const Session& session, ValueHandle handle) const {
  if (GetValueIndex(context_, handle) < 0) return BadArgument;
  switch (handle.kind()) {
    case TableKind::ControlItems: return readControlItem(session, handle);
    case TableKind::Structures: return readStructure(session, handle);
    case TableKind::ValuesReadOnly:
    case TableKind::ValuesUnwritten:
    case TableKind::Values: return readRow(session, handle);
    default: return BadArgument;
  }
}

Answer<QkValueRecord> ValueReads::readControlItem(const Session& session, ValueHandle handle) const {
  constexpr uint32_t kNanosecondsPerMicrosecond = 1000;
  if (session.level < context_.levels.SecurityReadControlInfo) return AccessDenied;
  if (handle.row() != kControlTimeHandle.row()) return BadArgument;
  const platform::TimeOfDay now = context_.platform.kernel.clockGetTime();
  return recordOf(HVTime{now.seconds, now.nanoseconds / kNanosecondsPerMicrosecond});
}

Answer<QkValueRecord> ValueReads::readStructure(const Session& session, ValueHandle handle) const {
  const StructureRow& row = *context_.further.structure(handle.row());
  if (session.level < row.readLevel) return AccessDenied;
  if (handle.GetValueType() != TypeCode::Structure) return BadArgument;
  const InterruptLock lock(context_.platform.os);
  return QkValueRecord{TypeCode::Structure, StructureBytes(row.bytes.begin(), row.bytes.end())};
}

Answer<QkValueRecord> ValueReads::readRow(const Session& session, ValueHandle handle) const {
  if (!reachable(context_, handle.row())) return BadArgument;
  const HmiDataVal& row = context_.tables.HmiDataVals[handle.row()];
  if (session.level < row.readLevel) return AccessDenied;
  if (!handle.fits(row.slot.type)) return BadArgument;

  const InterruptLock lock(context_.platform.os);
  if (handle.GetValueType() == TypeCode::TextHash) {
    return QkValueRecord{TypeCode::TextHash, ReadStringHash(context_.values.at<TextSlot>(row.slot))};
  }
  return context_.values.visit(row.slot, [](const auto& value) { return recordOf(value); });
}

Answer<std::span<const uint8_t>> ValueReads::ReadBytes(ValueHandle handle) const {
  if (handle != kInterfaceDefinitionHandle) return BadArgument;
  return context_.tables.SidZipBuffer;
}

uint16_t ValueReads::GetArraySize(ValueHandle handle) const {
  if (GetValueIndex(context_, handle) < 0) return 0;
  if (handle.kind() == TableKind::EventLists) {
    const InterruptLock lock(context_.platform.os);
    return blocks::GetLatchAESize(context_.values, context_.tables.eventLists, handle.listNumber());
  }
  const CurveArray* array = context_.further.curveArray(handle.row());
  return array == nullptr ? 0 : static_cast<uint16_t>(array->elements.size());
}

Answer<QkValueRecord> ValueReads::ReadArrayItem(const Session& session, ValueHandle handle, size_t index) const {
  if (handle.kind() == TableKind::EventLists) return readEvent(session, handle, index);

  const CurveArray* array = context_.further.curveArray(handle.row());
  if (array == nullptr) return BadArgument;
  if (session.level < array->readLevel) return AccessDenied;
  if (handle.GetValueType() != TypeCode::Float) return BadArgument;
  if (index >= array->elements.size()) return OutOfRange;
  return recordOf(array->elements[index]);
}

Answer<QkValueRecord> ValueReads::readEvent(const Session& session, ValueHandle handle, size_t index) const {
  if (session.level < handle.listReadLevel()) return AccessDenied;
  const InterruptLock lock(context_.platform.os);
  const auto event =
      blocks::GetNextLatchAEInfo(context_.values, context_.tables.eventLists, handle.listNumber(), index);
  if (!event) return OutOfRange;
  return QkValueRecord{TypeCode::Event, QKEvent{event->number, event->time}};
}

std::optional<size_t> ValueReads::structureSize(ValueHandle handle) const {
  const StructureRow* row = handle.kind() == TableKind::Structures ? context_.further.structure(handle.row()) : nullptr;
  return row == nullptr ? std::nullopt : std::optional(row->bytes.size());
}

}  // namespace kest::service
