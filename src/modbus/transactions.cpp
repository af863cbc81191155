/*
 * Turns a transfer into Modbus request frames and brings the data of a reply back into a master's
 * images. buildRequest chooses the single or the multiple form and returns how many elements the
 * frame holds; it leaves `rest` unchanged, so moving on to the next elements is up to the caller.
 * A reply goes through ckmoderr first and to storeReply only when that gives Good, because
 * storeReply looks at neither status nor function. Nothing is kept between calls.
 */
#include "modbus/transactions.h"

#include <algorithm>

#include "modbus/images.h"

namespace kest::modbus {
namespace {

constexpr uint8_t kHighestExceptionCode = 15;

bool carriesBits(Function function) {
  return function == Function::ReadCoils || function == Function::ReadDiscreteInputs ||
         function == Function::WriteCoils;
}

void setHeader(ModbusFrame& request, Function function, uint16_t start, size_t quantity) {
  request.buffer[kFunctionAt] = static_cast<uint8_t>(function);
  request.setWord(kStartAt, start);
  // In a single write this field carries the value, not a quantity: buildSingleWrite passes the
  // coil's on or off word here.
  request.setWord(kQuantityAt, static_cast<uint16_t>(quantity));
  request.length = kPlainRequestSize;
}

void buildSingleWrite(const Transfer& rest, const MasterImages& images, ModbusFrame& request) {
  if (carriesBits(rest.function)) {
    // An index past the end of the image sends the coil as off; the span is not read there.
    const bool on = rest.arrayIndex < images.coilSource.size() && images.coilSource[rest.arrayIndex];
    setHeader(request, Function::WriteCoil, rest.start, on ? kCoilOn : kCoilOff);
  } else {
    setHeader(request, Function::WriteRegister, rest.start, 0);
    fetchreg(images.registerSource, rest.arrayIndex, 1, std::span(request.buffer).subspan(kQuantityAt));
  }
}

void appendWriteData(const Transfer& rest, size_t quantity, const MasterImages& images, ModbusFrame& request) {
  const auto data = std::span(request.buffer).subspan(kWriteDataAt);
  const size_t byteCount = carriesBits(rest.function)
                               ? fetchdig(images.coilSource, rest.arrayIndex, quantity, data)
                               : fetchreg(images.registerSource, rest.arrayIndex, quantity, data);
  request.buffer[kWriteByteCountAt] = static_cast<uint8_t>(byteCount);
  // Replaces the plain length that setHeader has set: three registers make 6 data bytes, so the
  // length becomes kWriteDataAt + 6.
  request.length = kWriteDataAt + byteCount;
}

}  // namespace

// The range test relies on Modbus numbering its four reads 1 to 4 without a gap.
bool isRead(Function function) { return function >= Function::ReadCoils && function <= Function::ReadInputRegisters; }

bool isMultipleWrite(Function function) {
  return function == Function::WriteCoils || function == Function::WriteRegisters;
}

size_t buildRequest(const Transfer& rest, const MasterImages& images, FrameLimits limits, bool multipleWrites,
                    ModbusFrame& request) {
  if (!isRead(rest.function) && (rest.count == 1 || !multipleWrites)) {
    buildSingleWrite(rest, images, request);
    return 1;
  }
  // With 250 registers to go and a limit of 100, successive frames carry 100, 100 and 50.
  const size_t quantity = std::min(rest.count, carriesBits(rest.function) ? limits.bits : limits.registers);
  setHeader(request, rest.function, rest.start, quantity);
  if (!isRead(rest.function)) appendWriteData(rest, quantity, images, request);
  return quantity;
}

ModbusLinkStatus ckmoderr(const ModbusFrame& reply, const ModbusFrame& request) {
  if (reply.status != ModbusLinkStatus::Good) return reply.status;
  if (reply.length < kExceptionSize) return ModbusLinkStatus::TooShort;
  // Comes before the function is compared, since the flag in an exception reply would make that
  // comparison fail and hide the slave's code.
  if ((reply.buffer[kFunctionAt] & kExceptionFlag) != 0) {
    const uint8_t code = reply.buffer[kExceptionCodeAt];
    return code > 0 && code <= kHighestExceptionCode ? static_cast<ModbusLinkStatus>(code) : ModbusLinkStatus::NoFrame;
  }
  if (reply.address() != request.address()) return ModbusLinkStatus::WrongAddress;
  if (reply.function() != request.function()) return ModbusLinkStatus::WrongFunction;
  return ModbusLinkStatus::Good;
}

void storeReply(const Transfer& asked, const ModbusFrame& reply, const MasterImages& images, PairWriter& writer) {
  const auto data = reply.bytes().subspan(kReadDataAt);
  // The announced count is cut to what has arrived. If 10 registers were asked for and 20 bytes
  // announced but only 13 came, 13 / 2 gives 6 registers, and the odd byte is dropped.
  const size_t byteCount = std::min<size_t>(reply.buffer[kReadByteCountAt], data.size());
  if (carriesBits(asked.function)) {
    writer.storedig(images.bitTarget, asked.arrayIndex, std::min(asked.count, byteCount * kBitsPerByte), data);
  } else {
    writer.storereg(images.registerTarget, asked.arrayIndex, std::min(asked.count, byteCount / kBytesPerRegister),
                    data);
  }
}

}  // namespace kest::modbus
