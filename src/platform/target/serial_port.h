// What the module needs of the terminal device behind COMM1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace kest::platform {

enum class Parity { None, Odd, Even };
enum class LineDriver { Rs232, Rs485 };

struct CharacterFormat {
  int dataBits = 8;
  bool twoStopBits = false;
  Parity parity = Parity::None;
};

class SerialPort {
 public:
  // Runs at interrupt level for each received character. True discards it.
  using ReceiveHook = std::function<bool(uint8_t character)>;

  virtual ~SerialPort() = default;

  // Opens the device raw: no echo, no flow control, no translation.
  virtual bool open(std::string_view device) = 0;
  virtual void close() = 0;
  // An empty hook keeps every character.
  virtual bool setReceiveHook(ReceiveHook hook) = 0;

  virtual void setBaudRate(uint32_t baud) = 0;
  virtual std::optional<CharacterFormat> format() const = 0;
  virtual void setFormat(CharacterFormat format) = 0;
  virtual void setXonXoff(bool on) = 0;
  virtual void setEcho(bool on) = 0;
  virtual void selectLineDriver(LineDriver driver) = 0;

  virtual size_t bytesWaiting() = 0;
  // Takes what is waiting, as far as it fits, and never waits.
  virtual size_t read(std::span<uint8_t> buffer) = 0;
  // Readies the transmitter and sends. Gives the number of bytes taken.
  virtual size_t write(std::span<const uint8_t> data) = 0;
  // Discards what has been received and what has not been sent.
  virtual void flush() = 0;
};

}  // namespace kest::platform
