#include "modbus/pair_writer.h"

#include "modbus/images.h"

namespace kest::modbus {
namespace {

// The upper half of an image write's value says which image is meant.
constexpr int32_t kBitTag = 0x50000;
constexpr int32_t kRegisterTag = 0x60000;

constexpr int32_t kLastLooperCount = 65536;

int32_t Fetch_tCntIValAddress(Handle<int32_t> handle) { return static_cast<int32_t>(handle.index); }

int32_t incremented(int32_t count) { return static_cast<int32_t>(static_cast<uint32_t>(count) + 1); }

}  // namespace

void PairWriter::setBit(std::span<bool> bits, size_t element, bool value) {
  if (controller_.SendSysMessage(PairMessageKind::ImageWrite, instance_, kBitTag + value,
                                 static_cast<int32_t>(element))) {
    bits[element] = value;
  }
}

void PairWriter::setRegister(std::span<int16_t> registers, size_t element, uint16_t value) {
  if (controller_.SendSysMessage(PairMessageKind::ImageWrite, instance_, kRegisterTag + value,
                                 static_cast<int32_t>(element))) {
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
  if (controller_.SendSysMessage(PairMessageKind::TransactionStep, Fetch_tCntIValAddress(transactionCount), 0, 0)) {
    values_[transactionCount] = incremented(values_[transactionCount]);
  }
}

void PairWriter::set_error_exception(Handle<int32_t> errorCount, Handle<int32_t> exception, ModbusLinkStatus code) {
  setInteger(errorCount, incremented(values_[errorCount]));
  setInteger(exception, codeOf(code));
}

void PairWriter::setInteger(Handle<int32_t> handle, int32_t value) {
  if (controller_.SendSysMessage(PairMessageKind::IntegerWrite, Fetch_tCntIValAddress(handle), value, 0)) {
    values_[handle] = value;
  }
}

void PairWriter::stepLooper(std::span<int32_t> loopers) {
  const auto index = static_cast<size_t>(instance_);
  if (index >= loopers.size() || !controller_.SendSysMessage(PairMessageKind::LooperStep, instance_, 0, 0)) return;
  loopers[index] = loopers[index] < kLastLooperCount ? loopers[index] + 1 : 0;
}

void PairWriter::setRowError(int32_t& errorValue, ModbusLinkStatus status, int32_t element) {
  if (controller_.SendSysMessage(PairMessageKind::RowError, instance_, codeOf(status), element)) {
    errorValue = codeOf(status);
  }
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
