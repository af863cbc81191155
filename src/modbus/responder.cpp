#include "modbus/responder.h"

#include <optional>

namespace kest::modbus {
namespace {

using enum ModbusLinkStatus;

constexpr uint16_t kReturnQueryData = 0;  // the one diagnostic that is served

// Unknown functions need no more than their code to be refused.
size_t shortestRequest(Function function) {
  switch (function) {
    case Function::ReadCoils:
    case Function::ReadDiscreteInputs:
    case Function::ReadHoldingRegisters:
    case Function::ReadInputRegisters:
    case Function::WriteCoil:
    case Function::WriteRegister: return kPlainRequestSize;
    case Function::Diagnostics: return kQuantityAt;
    case Function::WriteCoils:
    case Function::WriteRegisters: return kWriteDataAt;
  }
  return kStartAt;
}

// The element that the request starts at, if `count` elements from there on lie inside the image.
template <class T>
std::optional<size_t> locate(const ModbusFrame& frame, const Image<T>& image, size_t count = 1) {
  const int32_t offset = frame.word(kStartAt) - image.base;
  if (offset < 0 || static_cast<size_t>(offset) + count > image.elements.size()) return std::nullopt;
  return static_cast<size_t>(offset);
}

// Only the start has to lie inside the image.
template <class T, class Fetch>
ModbusLinkStatus read(ModbusFrame& frame, const Image<T>& image, size_t limit, Fetch fetch) {
  const auto first = locate(frame, image);
  if (!first) return IllegalAddress;
  const size_t quantity = frame.word(kQuantityAt);
  if (quantity > limit) return IllegalValue;

  const size_t byteCount = fetch(image.elements, *first, quantity, std::span(frame.buffer).subspan(kReadDataAt));
  frame.buffer[kReadByteCountAt] = static_cast<uint8_t>(byteCount);
  frame.length = kReadDataAt + byteCount;
  return Good;
}

void moderror(ModbusFrame& frame, ModbusLinkStatus code) {
  frame.buffer[kFunctionAt] |= kExceptionFlag;
  frame.buffer[kExceptionCodeAt] = static_cast<uint8_t>(code);
  frame.length = kExceptionSize;
}

}  // namespace

bool Responder::answer(ModbusFrame& frame, FrameLimits limits) {
  if (frame.length <= kFunctionAt) return false;
  writer_.countTransaction(instance_.transactionCount);

  if (const ModbusLinkStatus exception = carryOut(frame, limits); exception != Good) {
    writer_.set_error_exception(instance_.errorCount, instance_.exception, exception);
    moderror(frame, exception);
  }
  return true;
}

ModbusLinkStatus Responder::carryOut(ModbusFrame& frame, FrameLimits limits) {
  // What lies behind the frame's end is left from an earlier one.
  if (frame.length < shortestRequest(frame.function())) return IllegalValue;

  switch (frame.function()) {
    case Function::ReadCoils: return read(frame, instance_.coils, limits.bits, fetchdig);
    case Function::ReadDiscreteInputs: return read(frame, instance_.discreteInputs, limits.bits, fetchdig);
    case Function::ReadHoldingRegisters: return read(frame, instance_.holdingRegisters, limits.registers, fetchreg);
    case Function::ReadInputRegisters: return read(frame, instance_.inputRegisters, limits.registers, fetchreg);
    case Function::WriteCoil: return writeCoil(frame);
    case Function::WriteRegister: return writeRegister(frame);
    case Function::Diagnostics: return frame.word(kStartAt) == kReturnQueryData ? Good : IllegalFunction;
    case Function::WriteCoils: return writeCoils(frame);
    case Function::WriteRegisters: return writeRegisters(frame);
  }
  return IllegalFunction;
}

// A write that is not enabled is answered as if it had been made: masters in the field expect no exception for it.

ModbusLinkStatus Responder::writeCoil(const ModbusFrame& frame) {
  if (!values_[instance_.coilWriteEnable]) return Good;
  const auto element = locate(frame, instance_.coils);
  if (!element) return IllegalAddress;
  const uint16_t value = frame.word(kQuantityAt);
  if (value != kCoilOn && value != kCoilOff) return IllegalValue;

  writer_.setBit(instance_.coils.elements, *element, value == kCoilOn);
  return Good;
}

ModbusLinkStatus Responder::writeRegister(const ModbusFrame& frame) {
  if (!values_[instance_.registerWriteEnable]) return Good;
  const auto element = locate(frame, instance_.holdingRegisters);
  if (!element) return IllegalAddress;

  const auto registers = instance_.holdingRegisters.elements;
  const uint16_t value = frame.word(kQuantityAt);
  if (static_cast<uint16_t>(registers[*element]) != value) writer_.setRegister(registers, *element, value);
  return Good;
}

ModbusLinkStatus Responder::writeCoils(ModbusFrame& frame) {
  const size_t quantity = frame.word(kQuantityAt);
  const auto first = locate(frame, instance_.coils, quantity);
  if (!first) return IllegalAddress;
  const auto data = frame.bytes().subspan(kWriteDataAt);
  if (data.size() < bytesForBits(quantity)) return IllegalValue;

  if (values_[instance_.coilWriteEnable]) {
    writer_.storedig(instance_.coils.elements, *first, quantity, data);
    writer_.countRound();
  }
  frame.length = kPlainRequestSize;
  return Good;
}

ModbusLinkStatus Responder::writeRegisters(ModbusFrame& frame) {
  const size_t quantity = frame.word(kQuantityAt);
  const auto first = locate(frame, instance_.holdingRegisters, quantity);
  if (!first) return IllegalAddress;
  const auto data = frame.bytes().subspan(kWriteDataAt);
  if (data.size() < bytesForRegisters(quantity)) return IllegalValue;

  if (values_[instance_.registerWriteEnable]) {
    writer_.storereg(instance_.holdingRegisters.elements, *first, quantity, data);
    writer_.countRound();
  }
  frame.length = kPlainRequestSize;
  return Good;
}

}  // namespace kest::modbus
