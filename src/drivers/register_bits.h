// The few ways in which every driver handles a register.
#pragma once

#include "drivers/registers.h"
#include "platform/bus.h"

namespace kest::drivers {

// The drivers ignore a channel that the board does not have.
constexpr bool isBelow(int channel, int count) { return channel >= 0 && channel < count; }

// A switch given as a number: only 1 is on.
constexpr bool isOn(int32_t on) { return on == 1; }

inline bool anyBit(platform::Bus& bus, uint32_t address, uint16_t bits) {
  return (bus.HVIO_fpgaRdUint16(address) & bits) != 0;
}

constexpr uint16_t withBits(uint16_t word, uint16_t bits, bool on) {
  return static_cast<uint16_t>(on ? word | bits : word & ~bits);
}

// A read-modify-write that changes only `bits`. It takes no lock.
inline void setBits(platform::Bus& bus, uint32_t address, uint16_t bits, bool on) {
  bus.HVIO_fpgaWrUint16(address, withBits(bus.HVIO_fpgaRdUint16(address), bits, on));
}

// Starts a PWM at the value 0.
inline void initPwm(platform::Bus& bus, uint32_t address, uint16_t period) {
  bus.HVIO_fpgaWrUint16(address, 0);
  bus.HVIO_fpgaWrUint16(reg::periodOf(address), period);
}

}  // namespace kest::drivers
