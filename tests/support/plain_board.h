// A board with nothing on it but registers that keep what is written, for tests that need no model of the real one.
#pragma once

#include <map>

#include "platform/target/board.h"

namespace kest::support {

struct PlainBoard : platform::Board {
  uint16_t read16(uint32_t address) override { return static_cast<uint16_t>(registers[address]); }
  void write16(uint32_t address, uint16_t value) override { registers[address] = value; }
  uint32_t read32(uint32_t address) override { return registers[address]; }
  void write32(uint32_t address, uint32_t value) override { registers[address] = value; }
  bool AD7927_Read(uint16_t&) override { return false; }
  bool ADT1018_Read(int, uint16_t&) override { return false; }
  bool MAX7317_Write(uint16_t) override { return false; }
  bool HVReadCalibrationData(std::span<uint8_t>) override { return false; }
  bool HVWriteCalibrationData(std::span<const uint8_t>) override { return false; }
  void HVRunLed(bool) override {}
  void HVFaultLed(bool) override {}
  float QZReadBacklightPercent() override { return 0.0f; }
  void sysGpioValSet(int pin, bool value) override { pins[pin] = value; }
  void HVCpuRqstConnect(std::function<void()> handler) override { cpuRequest = std::move(handler); }
  void HVCpuRqstInit() override {}

  std::map<uint32_t, uint32_t> registers;
  std::map<int, bool> pins;
  std::function<void()> cpuRequest;
};

}  // namespace kest::support
