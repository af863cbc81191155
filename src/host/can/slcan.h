// SLCAN: CAN frames as lines of text, as serial adapters and CAN tools speak it.
#pragma once

#include <optional>
#include <string>

#include "host/can/can_bus.h"

namespace kest::host {

// The line of a frame, without its carriage return: "t7F1105" is identifier 0x7F1, one byte, 0x05.
std::string formatSlcan(const CanFrame& frame);

// Nothing for a command, an acknowledgement or a damaged line. A time stamp after the data is ignored.
std::optional<CanFrame> parseSlcan(std::string_view line);

// Joins a bus to a terminal device, behind which may be an adapter or a tool. It never blocks: what the terminal does
// not take is dropped, in whole lines.
class SlcanLine final : public CanNode {
 public:
  // Throws std::runtime_error if `path` cannot be opened as a terminal.
  SlcanLine(CanBus& bus, const std::string& path);
  ~SlcanLine() override;

  void receive(const CanFrame& frame) override;
  void tick() override;
  void setBitRate(int kbitPerSecond) override;

 private:
  void write(const std::string& lines);
  void flush();
  void take(char character);

  int terminal_;
  std::string line_;    // received so far
  std::string unsent_;  // what the terminal has not yet taken
};

}  // namespace kest::host
