#include "redundancy/message_receiver.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "platform/text_bytes.h"
#include "values/convert.h"

namespace kest::redundancy {
namespace {

using platform::PairCommand;
using platform::PairMessageKind;

constexpr uint32_t kNameRowMask = 0xFFFFF;
constexpr uint32_t kLowHalf = 0xFFFF;
constexpr uint32_t kHighestModbusAddress = 0xFFFE;
constexpr size_t kTextPieceBytes = 2 * kWordBytes;
constexpr size_t kLongestReceivedText = 38;

}  // namespace

void MessageReceiver::RecvKestRedMessage(Bytes packet) {
  const size_t words = wordCount(packet);
  if (words < kFirstMessageWord ||
      wordAt(packet, 0) > std::min(kMessagesPerPacket, (words - kFirstMessageWord) / kMessageWords)) {
    ++context_.debug.messages.HVDB_RedMessageReceiveError;
    return;
  }
  for (size_t k = 0; k < wordAt(packet, 0); ++k) {
    const Bytes record = wordsFrom(packet, kFirstMessageWord + kMessageWords * k);
    apply({wordAt<PairMessageKind>(record, 0), wordAt(record, 1), wordAt(record, 2), wordAt(record, 3)});
  }
}

void MessageReceiver::apply(const Message& message) {
  using enum PairMessageKind;
  ValueMemory& values = context_.values;
  const uint32_t nameRow = message.value2 & kNameRowMask;
  switch (message.kind) {
    case Integer: store(values.mr_i(), message, std::bit_cast<int32_t>(message.value1), nameRow); break;
    case Real: store(values.mr_r(), message, std::bit_cast<float>(message.value1), nameRow); break;
    case Boolean: store(values.mr_b(), message, message.value1 != 0, nameRow); break;
    case Time: storeTime(message); break;
    case CurvePoint: storeCurvePoint(message); break;
    case CurveElement: storeCurveElement(message); break;
    case CounterStep: stepCounter(message); break;
    case ModbusWrite: storeModbusWrite(message); break;
    case ModbusReply: countModbusReply(message); break;
    case ModbusError: storeModbusError(message); break;
    case Command: obey(message); break;
    case Date: storeDate(message); break;
    case TimeOfDay: storeTimeOfDay(message); break;
    default:
      if (message.kind >= FirstTextPiece && message.kind <= LastTextPiece) storeTextPiece(message);
  }
}

// False when there is no such slot.
template <class T>
bool MessageReceiver::store(std::span<T> slots, const Message& message, T value, uint32_t nameRow) {
  if (message.index >= slots.size()) return false;
  const bool marked = (message.value2 & platform::kPairTuneLogMarker) == platform::kPairTuneLogMarker;
  if (const auto rows = context_.tables.HmiDataVals; marked && nameRow < rows.size()) {
    context_.tuneLog.LogTuneEvent({rows[nameRow].name, slots[message.index], value, "<system>", rows[nameRow].secret});
  }
  slots[message.index] = value;
  return true;
}

void MessageReceiver::storeTime(const Message& message) {
  const HVTime time{message.value1, message.value2 & ((1u << platform::kPairMicrosecondBits) - 1)};
  constexpr uint32_t kTimeNameRowMask = 0x7FFF;
  const uint32_t nameRow = message.value2 >> platform::kPairMicrosecondBits & kTimeNameRowMask;
  if (!store(context_.values.mr_t(), message, time, nameRow)) LogRedErrorMsg(Error::TimeSlot, message.index);
}

void MessageReceiver::storeTextPiece(const Message& message) {
  const auto slots = context_.values.mr_c();
  if (message.index >= slots.size()) return LogRedErrorMsg(Error::TextSlot, message.index);

  std::array<uint8_t, TextSlot::kSize> text{};
  std::ranges::copy(slots[message.index].bytes(), text.begin());
  const size_t piece = static_cast<size_t>(message.kind) - static_cast<size_t>(PairMessageKind::FirstTextPiece);
  const auto place = std::span(text).subspan(piece * kTextPieceBytes);
  setWord(place, 0, message.value1);
  setWord(place, 1, message.value2);
  if (message.kind == PairMessageKind::LastTextPiece) text[kLongestReceivedText] = 0;
  slots[message.index] = platform::textOf(text);
}

// Field 0 is the table's point count; 1 to 3 are the numbers of a point.
void MessageReceiver::storeCurvePoint(const Message& message) {
  const auto tables = context_.data.act_corr_tabs;
  if (message.index >= tables.size()) return;
  const AdjustableCurve& curve = tables[message.index];
  const uint32_t field = message.value1 >> 16 & 0xF;
  const uint32_t point = message.value1 & kLowHalf;
  const auto value = std::bit_cast<float>(message.value2);
  if (field == 0) {
    const int32_t count = saturate(value);
    if (count >= 0 && std::cmp_less_equal(count, curve.points.size())) *curve.pointCount = count;
  } else if (point < curve.points.size() && field <= curve.points[point].size()) {
    curve.points[point][field - 1] = value;
  }
}

void MessageReceiver::storeCurveElement(const Message& message) {
  const auto arrays = context_.data.ArrayValuesHMI0;
  if (message.index >= arrays.size()) return LogRedErrorMsg(Error::CurveArray, message.index);
  if (message.value1 >= arrays[message.index].size()) return LogRedErrorMsg(Error::CurveElement, message.value1);
  arrays[message.index][message.value1] = std::bit_cast<float>(message.value2);
}

void MessageReceiver::stepCounter(const Message& message) {
  const auto slots = context_.values.mr_i();
  if (message.index >= slots.size()) return LogRedErrorMsg(Error::CounterSlot, message.index);
  slots[message.index] = static_cast<int32_t>(static_cast<uint32_t>(slots[message.index]) + 1);
}

void MessageReceiver::countModbusReply(const Message& message) {
  const auto counters = context_.data.ModbusLooper;
  if (message.index >= counters.size()) return LogRedErrorMsg(Error::MasterNumber, message.index);
  ++counters[message.index];
}

void MessageReceiver::storeModbusWrite(const Message& message) {
  const uint32_t address = message.value2;
  if (address > kHighestModbusAddress) return;
  const uint32_t kind = message.value1 & ~kLowHalf;
  if (kind != platform::kPairRegisterWrite && kind != platform::kPairCoilWrite) {
    return LogRedErrorMsg(Error::ModbusWriteKind, address);
  }

  const RedModTable* table = findModbusTable(message.index);
  if (table == nullptr) return;
  if (kind == platform::kPairRegisterWrite) {
    if (address < table->holdingRegisters.size())
      table->holdingRegisters[address] = static_cast<uint16_t>(message.value1);
  } else if (address < table->coils.size()) {
    table->coils[address] = static_cast<int16_t>(message.value1);
  }
}

void MessageReceiver::storeModbusError(const Message& message) {
  const RedModTable* table = findModbusTable(message.index);
  if (table != nullptr && message.value2 < table->errorValues.size()) {
    table->errorValues[message.value2] = std::bit_cast<int32_t>(message.value1);
  }
}

const RedModTable* MessageReceiver::findModbusTable(uint32_t key) const {
  const auto tables = context_.data.RedModTables;
  const auto found = std::ranges::find(tables, key, &RedModTable::key);
  return found == tables.end() ? nullptr : &*found;
}

void MessageReceiver::obey(const Message& message) {
  SystemState& system = context_.system;
  switch (static_cast<PairCommand>(message.index)) {
    case PairCommand::SaveValues: system._QKCommandUpdateEE = true; break;
    case PairCommand::LockIo: system.IoLockRequested = true; break;
    case PairCommand::Reset:
      system.IoLockRequestedReset = true;
      system.IoLockRequested = false;
      break;
    case PairCommand::RetuneReal: retune({ValueType::Real, message.value1}, Error::RetuneReal); break;
    case PairCommand::RetuneInteger: retune({ValueType::Int, message.value1}, Error::RetuneInteger); break;
    case PairCommand::RetuneBoolean: retune({ValueType::Bool, message.value1}, Error::RetuneBoolean); break;
    case PairCommand::RetuneTime: retune({ValueType::Time, message.value1}, Error::RetuneTime); break;
    case PairCommand::RetuneText: retune({ValueType::Text, message.value1}, Error::RetuneText); break;
  }
}

void MessageReceiver::retune(Slot slot, Error error) {
  if (slot.index >= context_.values.layout()[static_cast<size_t>(slot.type)].own)
    return LogRedErrorMsg(error, slot.index);
  const platform::InterruptLock lock(context_.os);
  context_.tables.special_case_tune(context_.values, slot);
}

void MessageReceiver::storeDate(const Message& message) {
  backupTime_.year = static_cast<int16_t>(message.index);
  backupTime_.month = static_cast<int16_t>(message.value1);
  backupTime_.day = static_cast<int16_t>(message.value2);
  dateReceived_ = true;
}

void MessageReceiver::storeTimeOfDay(const Message& message) {
  backupTime_.hour = static_cast<int16_t>(message.index);
  backupTime_.minute = static_cast<int16_t>(message.value1);
  backupTime_.second = static_cast<int16_t>(message.value2);
  if (std::exchange(dateReceived_, false)) context_.platform.clock.set_time(backupTime_);
}

void MessageReceiver::LogRedErrorMsg(Error error, uint32_t detail) {
  MessageCounters& counters = context_.debug.messages;
  ++counters.HVDB_LogRedErrorNum;
  counters._LogRedErrorNum1 = static_cast<uint32_t>(error);
  counters._LogRedErrorNum2 = detail;
}

}  // namespace kest::redundancy
