// The I/O board as the drivers see it (registers, SPI chips and flash) and as the plant does (currents, contacts and
// pulses). A change on either side is worked into the registers at once, so that a read costs next to nothing.
#pragma once

#include <array>
#include <bitset>
#include <vector>

#include "drivers/drivers.h"
#include "host/kernel/fiber_kernel.h"
#include "platform/target/board.h"

namespace kest::host {

// What can be wrong with a board.
struct BoardFaults {
  std::bitset<drivers::kCurrentOutputs> openLoop;                      // no current flows
  std::array<std::optional<float>, drivers::kCurrentOutputs> stuckMa;  // this flows, whatever is asked
  std::array<std::optional<bool>, drivers::kRelays> stuckRelay;
  std::bitset<drivers::kProbeInputs> openProbeWire;  // no pulses come, and the test current finds no way back
  bool spiFails = false;                             // the monitors and the LED expander
  bool converterHangs = false;                       // the analog-input converter takes no programming
  bool flashFails = false;
};

// Channels count from 0. Currents are in mA.
class IoBoard : public platform::Board {
 public:
  // Contacts open, 0 mA, 0 Hz, and a valid calibration that changes nothing.
  explicit IoBoard(FiberKernel& kernel);

  void setContact(int contact, bool closed);
  bool contact(int contact) const;
  void setAnalogIn(int input, float current);
  float analogIn(int input) const { return analogIn_.at(input); }
  void setProbe(int probe, float frequencyHz);
  float probe(int probe) const { return probes_.at(probe).frequencyHz; }
  void setKey(const drivers::Key& key, bool pressed);
  bool key(const drivers::Key& key) const;
  void setEstop(bool pressed);
  bool estop() const;

  bool relay(int relay) const;
  float analogOut(int output) const { return outputCurrent(output); }
  float actuator(int actuator) const { return outputCurrent(drivers::channelOfActuator(actuator)); }
  bool expanderLed(int port) const { return expanderLeds_.test(port); }
  bool runLed() const { return runLed_; }
  bool faultLed() const { return faultLed_; }
  bool gpio(int pin) const { return gpio_.test(pin); }
  // The watchdog never times out.
  uint64_t watchdogServices() const { return watchdogServices_; }

  void setFaults(const BoardFaults& faults);
  drivers::CalBlock::Image& flash() { return flash_; }
  // Makes a cause pending. It interrupts as soon as it is enabled.
  void raise(drivers::Cause cause);

  uint16_t read16(uint32_t address) override;
  void write16(uint32_t address, uint16_t value) override;
  uint32_t read32(uint32_t address) override;
  void write32(uint32_t address, uint32_t value) override;

  bool AD7927_Read(uint16_t& word) override;
  bool ADT1018_Read(int device, uint16_t& word) override;
  bool MAX7317_Write(uint16_t word) override;
  bool HVReadCalibrationData(std::span<uint8_t> block) override;
  bool HVWriteCalibrationData(std::span<const uint8_t> block) override;

  void HVRunLed(bool on) override { runLed_ = on; }
  void HVFaultLed(bool on) override { faultLed_ = on; }
  float QZReadBacklightPercent() override;
  void sysGpioValSet(int pin, bool value) override { gpio_.set(pin, value); }

  void HVCpuRqstConnect(std::function<void()> handler) override;
  void HVCpuRqstInit() override;

 private:
  struct Probe {
    float frequencyHz = 0.0f;
    double countedHz = 0.0;  // what reaches the board
    double teeth = 0.0;      // counted up to `since`
    Time since{};
  };

  static size_t indexOf(uint32_t address) { return address % drivers::reg::kWindowSize / sizeof(uint16_t); }
  uint16_t& at(uint32_t address) { return registers_[indexOf(address)]; }
  uint16_t at(uint32_t address) const { return registers_[indexOf(address)]; }
  bool isSet(uint32_t address, uint16_t bits) const { return (at(address) & bits) != 0; }
  void set(uint32_t address, uint16_t bits, bool on) { at(address) = drivers::withBits(at(address), bits, on); }

  void followChange(uint32_t address);
  float outputCurrent(int channel) const;
  void showOutputs();
  void showReadbacks(int channel);
  void showRelays();
  void showPulses(int probe);
  double teethNow(const Probe& probe) const;
  void interruptIfDue();

  FiberKernel& kernel_;
  std::vector<uint16_t> registers_;
  BoardFaults faults_;
  drivers::CalBlock::Image flash_;

  std::array<float, drivers::kAnalogInputs> analogIn_{};
  std::array<Probe, drivers::kSpeedChannels> probes_;
  int addressedRail_ = 0;
  std::bitset<256> expanderLeds_;
  std::bitset<32> gpio_;
  bool runLed_ = false;
  bool faultLed_ = false;
  uint64_t watchdogServices_ = 0;

  std::function<void()> handler_;
  bool armed_ = false;
  bool interrupting_ = false;
};

}  // namespace kest::host
