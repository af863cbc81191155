// Access to the FPGA's registers, by absolute bus address.
#pragma once

#include <cstdint>
#include <span>

#include "platform/os.h"
#include "platform/target/board.h"

namespace kest::platform {

class Bus {
 public:
  Bus(Board& board, Os& os) : board_(board), os_(os) {}

  // Single bus cycles. A read-modify-write is the caller's to lock.
  uint16_t HVIO_fpgaRdUint16(uint32_t address) { return board_.read16(address); }
  void HVIO_fpgaWrUint16(uint32_t address, uint16_t value) { board_.write16(address, value); }

  // With interrupts locked.
  uint32_t HVIO_fpgaRdUint32(uint32_t address);
  void HVIO_fpgaWrUint32(uint32_t address, uint32_t value);
  // With interrupts locked, but for a moment every few words.
  void HVIO_fpgaRead(uint32_t source, std::span<uint32_t> words);
  void HVIO_fpgaWrite(uint32_t destination, std::span<const uint32_t> words);

  // Switches the RS-485 driver of COMM1.
  void KestRS485Enable(bool on);

 private:
  void admitInterrupts();

  Board& board_;
  Os& os_;
};

}  // namespace kest::platform
