// COMM1, on a terminal device of this machine.
#pragma once

#include <deque>
#include <string>

#include "host/kernel/descriptor.h"
#include "host/kernel/fiber_kernel.h"
#include "platform/target/serial_port.h"

namespace kest::host {

class HostSerialPort final : public platform::SerialPort {
 public:
  // With no path the line is silent, and takes whatever is written.
  HostSerialPort(FiberKernel& kernel, std::string path) : kernel_(kernel), path_(std::move(path)) {}
  ~HostSerialPort() override { close(); }

  // Characters arrive from the line. Call it outside all tasks.
  void receive(std::span<const uint8_t> characters);
  platform::LineDriver lineDriver() const { return lineDriver_; }

  bool open(std::string_view device) override;
  void close() override;
  bool setReceiveHook(ReceiveHook hook) override;
  void setBaudRate(uint32_t baud) override;
  std::optional<platform::CharacterFormat> format() const override;
  void setFormat(platform::CharacterFormat format) override;
  void setXonXoff(bool on) override;
  void setEcho(bool on) override;
  // Only recorded: an adapter chooses its own line driver.
  void selectLineDriver(platform::LineDriver driver) override { lineDriver_ = driver; }
  size_t bytesWaiting() override { return received_.size(); }
  size_t read(std::span<uint8_t> buffer) override;
  size_t write(std::span<const uint8_t> data) override;
  void flush() override;

 private:
  struct Settings {
    uint32_t baud = 9600;
    platform::CharacterFormat format;
    bool xonXoff = false;
    bool echo = false;
  };

  void applySettings();
  void listen();
  void takeInput();

  FiberKernel& kernel_;
  std::string path_;
  bool open_ = false;
  Descriptor terminal_;
  EventQueue::WatchId watch_ = 0;
  EventQueue::EventId retry_;
  Settings settings_;
  platform::LineDriver lineDriver_ = platform::LineDriver::Rs232;
  ReceiveHook hook_;
  std::deque<uint8_t> received_;
};

}  // namespace kest::host
