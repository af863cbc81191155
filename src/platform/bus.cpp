/*
 * Reads and writes FPGA registers with interrupts locked, letting them in briefly during block
 * copies so that a long copy does not hold them off until its end.
 */
#include "platform/bus.h"

namespace kest::platform {
namespace {

constexpr int kRs485EnablePin = 16;

// A block copy opens the interrupt lock one word before each multiple of these.
constexpr uint32_t kWordsPerRead = 5;
constexpr uint32_t kWordsPerWrite = 6;
constexpr uint32_t kWordBytes = 4;

}  // namespace

uint32_t Bus::HVIO_fpgaRdUint32(uint32_t address) {
  const InterruptLock lock(os_);
  return board_.read32(address);
}

void Bus::HVIO_fpgaWrUint32(uint32_t address, uint32_t value) {
  const InterruptLock lock(os_);
  board_.write32(address, value);
}

void Bus::HVIO_fpgaRead(uint32_t source, std::span<uint32_t> words) {
  const InterruptLock lock(os_);
  uint32_t done = 0;
  for (uint32_t& word : words) {
    word = board_.read32(source + kWordBytes * done);
    // Opens after words 4, 9, 14 and so on, so a read of three words or fewer runs without a gap.
    if (++done % kWordsPerRead == kWordsPerRead - 1) admitInterrupts();
  }
}

void Bus::HVIO_fpgaWrite(uint32_t destination, std::span<const uint32_t> words) {
  const InterruptLock lock(os_);
  uint32_t done = 0;
  for (const uint32_t word : words) {
    board_.write32(destination + kWordBytes * done, word);
    if (++done % kWordsPerWrite == kWordsPerWrite - 1) admitInterrupts();
  }
}

void Bus::KestRS485Enable(bool on) { board_.sysGpioValSet(kRs485EnablePin, on); }

// Call it only with the lock held: it ends with interrupts disabled again, as the caller's
// InterruptLock expects when it goes out of scope.
void Bus::admitInterrupts() {
  os_.restoreTMR();
  os_.disableTMR();
}

}  // namespace kest::platform
