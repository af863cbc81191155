// Any bytes, in each framing, as a request to a slave and as a reply to a master.
// Byte 0 picks the framing, the write enables and what the master had asked for. The rest is what arrives.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "modbus/framing.h"
#include "modbus/responder.h"
#include "modbus/transactions.h"

namespace kest::modbus {
namespace {

// Decodes arbitrary bytes in one of four framings and gives the frame to both ends of the
// protocol. As a reply it goes to a master that asked for four elements; if it decoded as good, it
// also goes to a slave as a request. Both start from zeroed images in a Station of their own, so a
// nonzero element shows where something was written. This controller stands in for a running CPU
// without a partner.
struct SingleCpu : Controller {
  void awaitStart() override {}
  bool ApplicationRunning() const override { return true; }
  bool RedundantCpusExpected() const override { return false; }
  int32_t BackupCpuStatus() const override { return 1; }
  bool SendSysMessage(const platform::PairSysMessage&) override { return true; }
};

struct Framing {
  void (*decode)(std::span<const uint8_t>, ModbusFrame&);
  WireBytes (*encode)(const ModbusFrame&);
  size_t readSize;
  FrameLimits limits;
};

// Indexed by the low two bits of the first byte. ASCII sends a byte as two characters, so its
// limits are half the others: 944 bits and 59 registers.
constexpr std::array kFramings{Framing{decodeRtu, encodeRtu, kSerialReadSize, {1888, 118}},
                               Framing{decodeRtu, encodeRtu, kDatagramReadSize, {1888, 118}},
                               Framing{decodeAscii, encodeAscii, kSerialReadSize, {944, 59}},
                               Framing{decodeTcp, encodeTcp, kFrameCapacity, {1888, 118}}};

void require(bool holds) {
  if (!holds) std::abort();
}

template <class T>
bool allZero(std::span<T> elements) {
  return std::ranges::all_of(elements, [](T element) { return element == T{}; });
}

// Each image is an allocation of its own, so the sanitizer sees a step past its end.
struct Station {
  static constexpr size_t kBits = 96;
  static constexpr size_t kRegisters = 6;

  // Both stores start zeroed, which the checks with allZero rely on. They are declared before the
  // spans that view them.
  std::unique_ptr<bool[]> bitStore = std::make_unique<bool[]>(kBits);
  std::vector<int16_t> registerStore = std::vector<int16_t>(kRegisters);
  std::span<bool> bits{bitStore.get(), kBits};
  std::span<int16_t> registers{registerStore};

  SingleCpu cpu;
  ValueMemory values{MemoryLayout{SlotCounts{2}, SlotCounts{1}, SlotCounts{1}}};
  PairWriter writer{cpu, values, 1};
};

// The frame is taken by value because the answer is written over the request.
void answerAsSlave(ModbusFrame frame, const Framing& framing, bool coilWrites, bool registerWrites) {
  Station slave;
  const ModbusSlaveInstance instance{.coils = {slave.bits},
                                     .discreteInputs = {slave.bits, 100},
                                     .inputRegisters = {slave.registers, 100},
                                     .holdingRegisters = {slave.registers},
                                     .coilWriteEnable = {0},
                                     .registerWriteEnable = {1}};
  slave.values[instance.coilWriteEnable] = coilWrites;
  slave.values[instance.registerWriteEnable] = registerWrites;

  // An answer must survive its own framing: encoded and decoded again, it has to be good and hold
  // the same bytes.
  if (Responder(instance, slave.values, slave.writer).answer(frame, framing.limits)) {
    ModbusFrame received;
    framing.decode(framing.encode(frame).view(), received);
    require(received.status == ModbusLinkStatus::Good && std::ranges::equal(received.bytes(), frame.bytes()));
  }
  // With its write enable off, an image must still be zero, whatever the request asked for.
  require(coilWrites || allZero(slave.bits));
  require(registerWrites || allZero(slave.registers));
}

void storeAsMaster(const ModbusFrame& reply, const Framing& framing, Function function) {
  Station master;
  const MasterImages images{.bitTarget = master.bits, .registerTarget = master.registers};
  // Elements 1 to 4 are the ones asked for, so element 0 and those from 5 on must stay zero below.
  const Transfer asked{.function = function, .arrayIndex = 1, .count = 4};
  ModbusFrame request;
  request.buffer[kAddressAt] = 1;
  buildRequest(asked, images, framing.limits, true, request);

  // The reply is judged against the request first; storing it unjudged could use a count that was
  // never asked for.
  if (ckmoderr(reply, request) == ModbusLinkStatus::Good) storeReply(asked, reply, images, master.writer);
  require(allZero(master.bits.first(1)) && allZero(master.bits.subspan(5)));
  require(allZero(master.registers.first(1)) && allZero(master.registers.subspan(5)));
}

}  // namespace
}  // namespace kest::modbus

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kest::modbus;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const Framing& framing = kFramings[choice & 3];

  ModbusFrame frame;
  framing.decode({data + 1, std::min(size - 1, framing.readSize)}, frame);
  // The function runs from 1 to 4. A first byte of 0x35, for example, picks framing 1, function 4,
  // coil writes on and register writes off.
  storeAsMaster(frame, framing, static_cast<Function>(1 + (choice >> 4 & 3)));
  if (frame.status == ModbusLinkStatus::Good) answerAsSlave(frame, framing, (choice & 4) != 0, (choice & 8) != 0);
  return 0;
}
