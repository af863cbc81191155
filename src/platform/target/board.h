// What the module needs of the I/O board: its FPGA registers, SPI chips, flash, lamps and interrupt.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace kest::platform {

class Board {
 public:
  virtual ~Board() = default;

  // Single cycles in the FPGA's window, by absolute bus address.
  virtual uint16_t read16(uint32_t address) = 0;
  virtual void write16(uint32_t address, uint16_t value) = 0;
  virtual uint32_t read32(uint32_t address) = 0;
  virtual void write32(uint32_t address, uint32_t value) = 0;

  // SPI transfers; false on an error. `word` carries the command in and the result out.
  virtual bool AD7927_Read(uint16_t& word) = 0;
  virtual bool ADT1018_Read(int device, uint16_t& word) = 0;
  virtual bool MAX7317_Write(uint16_t word) = 0;

  // The calibration block in flash; false on an error.
  virtual bool HVReadCalibrationData(std::span<uint8_t> block) = 0;
  virtual bool HVWriteCalibrationData(std::span<const uint8_t> block) = 0;

  virtual void HVRunLed(bool on) = 0;
  virtual void HVFaultLed(bool on) = 0;
  virtual float QZReadBacklightPercent() = 0;
  // A general-purpose output of the CPU.
  virtual void sysGpioValSet(int pin, bool value) = 0;

  // Connects and arms the FPGA's CPU request interrupt. An empty handler disconnects it.
  virtual void HVCpuRqstConnect(std::function<void()> handler) = 0;
  virtual void HVCpuRqstInit() = 0;
};

}  // namespace kest::platform
