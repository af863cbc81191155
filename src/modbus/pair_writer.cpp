#include "modbus/pair_writer.h"

#include "modbus/images.h"

namespace kest::modbus {
namespace {

using platform::PairMessageKind;

constexpr uint32_t kLastLooperCount = 65536;

int32_t incremented(int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count) + 1); }

}  // namespace

bool PairWriter::offer(PairMessageKind kind, uint32_t index, uint32_t value1, size_t value2) {
  return controller_.SendSysMessage({kind, index, value1, static_cast<uint32_t>(value2)});
}

void PairWriter::setBit(std::span<bool> bits, size_t element, bool value) {
  if (offer(PairMessageKind::ModbusWrite, instance_, platform::kPairCoilWrite + value, element)) bits[element] = value;
}

void PairWriter::setRegister(std::span<int16_t> registers, size_t element, uint16_t value) {
  if (offer(PairMessageKind::ModbusWrite, instance_, platform::kPairRegisterWrite + value, element)) {
    registers[element] = static_cast<int16_t>(value);
  }
}

void PairWriter::storedig(std::span<bool> bits, size_t first, size_t quantity, std::span<const uint8_t> data) {
  for (size_t k = 0; k < quantity && first + k < bits.size(); ++k) {
    const bool value = (data[k / kBitsPerByte] >> k % kBitsPerByte & 1) != 0;
    if (force_ || bits[first + k] != value) setBit(bits, first + k, value);
  }
}

void PairWriter::storereg(std::span<int16_t> registers, size_t first, size_t quantity, std::span<const uint8_t> data) {
  for (size_t k = 0; k < quantity && first + k < registers.size(); ++k) {
    const auto value = loadBig<uint16_t>(data.subspan(bytesForRegisters(k)));
    if (force_ || static_cast<uint16_t>(registers[first + k]) != value) setRegister(registers, first + k, value);
  }
}

void PairWriter::countTransaction(Handle<int32_t> transactionCount) {
  if (offer(PairMessageKind::CounterStep, transactionCount.index)) {
    values_[transactionCount] = incremented(values_[transactionCount]);
  }
}

void PairWriter::set_error_exception(Handle<int32_t> errorCount, Handle<int32_t> exception, ModbusLinkStatus code) {
  setInteger(errorCount, incremented(values_[errorCount]));
  setInteger(exception, codeOf(code));
}

void PairWriter::setInteger(Handle<int32_t> handle, int32_t value) {
  if (offer(PairMessageKind::Integer, handle.index, static_cast<uint32_t>(value))) values_[handle] = value;
}

void PairWriter::stepLooper(std::span<uint32_t> loopers) {
  if (instance_ >= loopers.size() || !offer(PairMessageKind::ModbusReply, instance_)) return;
  loopers[instance_] = loopers[instance_] < kLastLooperCount ? loopers[instance_] + 1 : 0;
}

void PairWriter::setRowError(int32_t& errorValue, ModbusLinkStatus status, size_t element) {
  if (offer(PairMessageKind::ModbusError, instance_, static_cast<uint32_t>(status), element))
    errorValue = codeOf(status);
}

void PairWriter::CheckRedundantCpusModbusSlave() {
  if (!controller_.RedundantCpusExpected()) return;
  const int32_t status = controller_.BackupCpuStatus();
  if (status != lastBackupStatus_ && status == 0) {
    force_ = true;
    countdown_ = kForcedRounds;
  }
  lastBackupStatus_ = status;
  if (countdown_ == 0) force_ = false;
}

void PairWriter::countRound() {
  if (countdown_ > 0) --countdown_;
}

}  // namespace kest::modbus
