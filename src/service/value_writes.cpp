#include "service/value_writes.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "service/value_reads.h"

namespace kest::service {
namespace {

using enum QkStatusCode;
using platform::InterruptLock;
using platform::kPairTuneLogMarker;
using platform::pairCommand;
using platform::PairCommand;
using platform::PairMessageKind;

constexpr float kRelativeStep = 0.101f;
constexpr float kMinimumStep = 0.0101f;

// False for not-a-number.
template <class T>
bool within(T value, T minimum, T maximum) {
  return value >= minimum && value <= maximum;
}

uint32_t wordOf(float value) { return std::bit_cast<uint32_t>(value); }
uint32_t wordOf(int32_t value) { return static_cast<uint32_t>(value); }
uint32_t wordOf(bool value) { return value ? 1 : 0; }

bool keepsOrder(std::span<const float> elements, size_t index, float value) {
  return (index == 0 || elements[index - 1] < value) && (index + 1 == elements.size() || value < elements[index + 1]);
}

std::string describe(const QkValueRecord& record) {
  if (const bool* flag = std::get_if<bool>(&record.value)) return *flag ? "TRUE" : "FALSE";
  if (const int32_t* integer = std::get_if<int32_t>(&record.value)) return std::to_string(*integer);
  if (const float* real = std::get_if<float>(&record.value)) return std::to_string(*real);
  const platform::TimeFields time = platform::tohms(std::get<HVTime>(record.value).seconds);
  return std::string(platform::HVIO_sprintf("%02d:%02d:%02d", time.hour, time.minute, time.second).view());
}

}  // namespace

QkStatusCode ValueWrites::WriteValue(Session& session, ValueHandle handle, const QkValueRecord& record,
                                     StepRule stepRule) {
  if (handle.kind() == TableKind::ValuesReadOnly) return NotWritable;
  if (GetValueIndex(context_, handle) < 0) return BadArgument;
  return writeReached(session, handle, record, stepRule);
}

QkStatusCode ValueWrites::WriteConsoleRow(Session& session, uint32_t row, const QkValueRecord& record) {
  const HmiDataVal& named = context_.tables.HmiDataVals[row];
  return writeReached(session, ValueHandle{serviceHandle(named.access, named.slot.type, row)}, record,
                      StepRule::Waived);
}

QkStatusCode ValueWrites::writeReached(Session& session, ValueHandle handle, const QkValueRecord& record,
                                       StepRule stepRule) {
  if (handle.kind() == TableKind::ControlItems) return refuseControlItem(session, handle);

  const HmiDataVal* row = handle.kind() == TableKind::Values ? &context_.tables.HmiDataVals[handle.row()] : nullptr;
  if (const QkStatusCode status = checkAccess(row ? row->access : handle.access()); status != Success) return status;
  if (record.type != handle.GetValueType()) return TypeMismatch;

  if (row != nullptr) return writeRow({session, handle.row(), *row, record}, handle, stepRule);
  return handle.kind() == TableKind::Structures ? writeStructure(session, handle, record) : BadArgument;
}

QkStatusCode ValueWrites::refuseControlItem(const Session& session, ValueHandle handle) const {
  if (session.level < context_.levels.SecurityWriteControlInfo || !session.mayChange()) return AccessDenied;
  return handle.row() == kControlTimeHandle.row() ? NotWritable : BadArgument;
}

QkStatusCode ValueWrites::checkAccess(AccessClass access) const {
  if (access == AccessClass::ReadOnly) return NotWritable;
  return access == AccessClass::TunableWhenStopped && context_.IsControlRunning() ? WrongState : Success;
}

QkStatusCode ValueWrites::writeStructure(const Session& session, ValueHandle handle, const QkValueRecord& record) {
  const StructureRow& row = *context_.further.structure(handle.row());
  const auto* bytes = std::get_if<StructureBytes>(&record.value);
  if (bytes == nullptr || bytes->size() != row.bytes.size()) return TypeMismatch;
  if (session.level < row.writeLevel) return AccessDenied;
  if (!session.mayChange()) return WrongState;

  const InterruptLock lock(context_.platform.os);
  std::ranges::copy(*bytes, row.bytes.begin());
  return Success;
}

QkStatusCode ValueWrites::writeRow(const Write& write, ValueHandle handle, StepRule stepRule) {
  const auto& [session, rowNumber, row, record] = write;
  if (!handle.fits(row.slot.type)) return TypeMismatch;
  if (session.level < row.writeLevel) return AccessDenied;
  // The highest level may take the token away from its holder.
  if (!session.mayChange() && !(isChangeToken(row) && session.level == kHighestLevel)) return WrongState;
  if (record.type == TypeCode::TextHash) return NotWritable;

  const float* real = std::get_if<float>(&record.value);
  if (real != nullptr && stepRule == StepRule::Applies && !stepAllowed(row, *real)) return StepTooLarge;
  if (row.access == AccessClass::WriteableOutput && row.slot.type != ValueType::Text) return touchOutput(write);

  switch (row.slot.type) {
    case ValueType::Real: return writeFloat(write, *real);
    case ValueType::Int: return writeInteger(write, std::get<int32_t>(record.value));
    case ValueType::Bool: return writeBoolean(write, std::get<bool>(record.value));
    case ValueType::Time: return writeTime(write, std::get<HVTime>(record.value));
    default: return writeText(write, std::get<std::string>(record.value));
  }
}

bool ValueWrites::isChangeToken(const HmiDataVal& row) const {
  const uint32_t tokenRow = ValueHandle{context_.tables.ChangeTokenHandle}.row();
  return tokenRow < context_.tables.HmiDataVals.size() && context_.tables.HmiDataVals[tokenRow].slot == row.slot;
}

bool ValueWrites::stepAllowed(const HmiDataVal& row, float value) const {
  const auto letsEntryThrough = [&](const SampleTune& block) {
    return Slot(block.tune) == row.slot && context_.values[block.entryEnabled];
  };
  const bool waived = row.access == AccessClass::SampleTune
                          ? std::ranges::any_of(context_.tables._samp_tunes, letsEntryThrough)
                          : context_.state._SYS_INFO_A_STEP_PER;
  if (waived || !context_.IsControlRunning()) return true;

  const float old = context_.values.at<float>(row.slot);
  const float step = std::max(std::abs(old) * kRelativeStep, kMinimumStep);
  return within(value, old - step, old + step);
}

QkStatusCode ValueWrites::writeFloat(const Write& write, float value) {
  // A real without limits takes only 0.
  const TuneLimits<float>* limits = findLimits(context_.tables, Handle<float>{write.row.slot.index});
  if (!(limits ? within(value, limits->minimum, limits->maximum) : value == 0.0f)) return OutOfRange;
  store(write, value, PairMessageKind::Real, PairCommand::RetuneReal);
  return Success;
}

QkStatusCode ValueWrites::writeInteger(const Write& write, int32_t value) {
  // An integer without limits takes anything.
  const TuneLimits<int32_t>* limits = findLimits(context_.tables, Handle<int32_t>{write.row.slot.index});
  if (limits && !within(value, limits->minimum, limits->maximum)) return OutOfRange;
  store(write, value, PairMessageKind::Integer, PairCommand::RetuneInteger);
  return Success;
}

QkStatusCode ValueWrites::writeBoolean(const Write& write, bool value) {
  const InterruptLock lock(context_.platform.os);
  store(write, value, PairMessageKind::Boolean, PairCommand::RetuneBoolean);
  if (isChangeToken(write.row)) {
    context_.sessions.AllowChangeForAll(!value);
    if (value) write.session.token = ChangeToken::Holder;
  }
  return Success;
}

template <class T>
void ValueWrites::store(const Write& write, T value, PairMessageKind kind, PairCommand followUp) {
  const Slot slot = write.row.slot;
  log(write, value);
  // No frame may see the new value with the block state that belongs to the old one.
  const InterruptLock lock(context_.platform.os);
  if (send({kind, slot.index, wordOf(value), kPairTuneLogMarker + write.rowNumber})) {
    context_.values.at<T>(slot) = value;
  }
  if (write.row.access == AccessClass::HookedTunable && send(pairCommand(followUp, slot.index))) {
    context_.tables.special_case_tune(context_.values, slot);
  }
}

QkStatusCode ValueWrites::writeTime(const Write& write, HVTime value) {
  const Slot slot = write.row.slot;
  for (const TimeLimits& limits : context_.further._tmr_tune) {
    if (Slot(limits.value) == slot && !within(value.seconds, limits.minimum, limits.maximum)) return OutOfRange;
  }
  // The message has only 12 bits for the microseconds, below the row.
  constexpr uint32_t kRowUnit = 1 << platform::kPairMicrosecondBits;
  const uint32_t rowAndMicroseconds = kPairTuneLogMarker + kRowUnit * write.rowNumber + value.microseconds % kRowUnit;

  const InterruptLock lock(context_.platform.os);
  log(write, value);
  if (send({PairMessageKind::Time, slot.index, value.seconds, rowAndMicroseconds})) {
    context_.values.at<HVTime>(slot) = value;
  }
  return Success;
}

QkStatusCode ValueWrites::writeText(const Write& write, std::string_view value) {
  constexpr size_t kPieceSize = 8;
  const TextSlot kept = value.substr(0, kLongestWrittenText);
  std::array<uint8_t, TextSlot::kSize> bytes{};
  std::ranges::copy(platform::bytesOf(value.substr(0, bytes.size())), bytes.begin());

  const InterruptLock lock(context_.platform.os);
  log(write, kept);
  bool sent = false;
  for (uint32_t piece = 0; piece < bytes.size() / kPieceSize; ++piece) {
    const auto words = std::span(bytes).subspan(piece * kPieceSize);
    const auto kind = static_cast<PairMessageKind>(static_cast<uint32_t>(PairMessageKind::FirstTextPiece) + piece);
    sent = send(
        {kind, write.row.slot.index, loadBig<uint32_t>(words), loadBig<uint32_t>(words.subspan(sizeof(uint32_t)))});
  }
  if (sent) context_.values.at<TextSlot>(write.row.slot) = kept;
  return Success;
}

void ValueWrites::log(const Write& write, const persistence::ValueCopy& value) {
  context_.control.LogTuneEvent({.name = write.row.name,
                                 .oldValue = persistence::copyOf(context_.values, write.row.slot),
                                 .newValue = value,
                                 .originator = write.session.loginName.view(),
                                 .secret = write.row.secret});
}

// The write itself is the hook's: nothing is stored or sent here.
QkStatusCode ValueWrites::touchOutput(const Write& write) {
  constexpr size_t kLongestLine = 128;
  const InterruptLock lock(context_.platform.os);
  const auto& special_case_touch = context_.further.special_case_touch;
  const auto name = special_case_touch ? special_case_touch(write.row.slot, write.record) : std::string();
  if (!name) return NotWritable;

  const std::string line = "Writeable Output - " + *name + " was set to " + describe(write.record);
  if (const auto& changeLog = context_.platform.os.HVOS_FindSymbol(&platform::Symbols::HVLogOLCMsg)) {
    changeLog(line.substr(0, kLongestLine));
  }
  return Success;
}

QkStatusCode ValueWrites::WriteArrayItem(const Session& session, ValueHandle handle, float value, size_t index) {
  const CurveArray* array = context_.further.curveArray(handle.row());
  if (GetValueIndex(context_, handle) < 0 || handle.GetValueType() != TypeCode::Float || !array) return BadArgument;
  if (session.level < array->writeLevel || !session.mayChange()) return AccessDenied;
  if (index >= array->elements.size()) return BadArgument;
  if (!within(value, array->minimum, array->maximum)) return OutOfRange;
  if (!array->unordered && context_.IsControlRunning() && !keepsOrder(array->elements, index, value)) return OutOfRange;

  const InterruptLock lock(context_.platform.os);
  if (send({PairMessageKind::CurveElement, handle.row() - 1, static_cast<uint32_t>(index), wordOf(value)})) {
    array->elements[index] = value;
  }
  return Success;
}

QkStatusCode ValueWrites::SaveValues(const Session& session) {
  if (session.level < context_.levels.SecurityWriteControlInfo || !session.mayChange()) return AccessDenied;
  if (!send(pairCommand(PairCommand::SaveValues))) return BadArgument;
  // A file that may not survive a power cut has been written all the same, and its event says so.
  return context_.control.update_ee() != persistence::Saved::No ? Success : BadArgument;
}

void WriteNVString(std::span<char> destination, std::string_view text) {
  std::ranges::fill(destination, '\0');
  if (!destination.empty()) text.copy(destination.data(), destination.size() - 1);
}

}  // namespace kest::service
