#include "host/library/host_serial_port.h"

#include <fcntl.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace kest::host {
namespace {

constexpr size_t kReceiveBufferBytes = 1024;  // what comes beyond is lost, as on the target
constexpr std::chrono::milliseconds kHangUpPause{100};

speed_t speedOf(uint32_t baud) {
  constexpr std::pair<uint32_t, speed_t> kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},    {1200, B1200},
                                                      {1800, B1800},   {2400, B2400},   {4800, B4800},  {9600, B9600},
                                                      {19200, B19200}, {38400, B38400}, {57600, B57600}};
  for (const auto& [rate, speed] : kSpeeds) {
    if (baud <= rate) return speed;
  }
  return B115200;
}

void setFlags(tcflag_t& flags, tcflag_t mask, bool on) { flags = on ? flags | mask : flags & ~mask; }

}  // namespace

bool HostSerialPort::open(std::string_view /*device*/) {
  close();
  settings_ = {};
  if (!path_.empty()) {
    Descriptor terminal(::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!::isatty(terminal.get())) return false;
    terminal_ = std::move(terminal);
    applySettings();
    flush();
    listen();
  }
  open_ = true;
  return true;
}

void HostSerialPort::close() {
  kernel_.queue().unwatch(watch_);
  kernel_.queue().cancel(retry_);
  terminal_ = {};
  received_.clear();
  open_ = false;
}

void HostSerialPort::listen() {
  watch_ = kernel_.queue().watch(terminal_.get(), POLLIN, [this] { takeInput(); });
}

void HostSerialPort::takeInput() {
  std::array<uint8_t, kReceiveBufferBytes> characters;
  const ssize_t count = ::read(terminal_.get(), characters.data(), characters.size());
  if (count > 0) return receive(std::span(characters).first(static_cast<size_t>(count)));
  if (count < 0 && errno == EAGAIN) return;
  // A terminal that has hung up is always readable.
  kernel_.queue().unwatch(watch_);
  retry_ = kernel_.queue().post(kHangUpPause, [this] { listen(); });
}

void HostSerialPort::receive(std::span<const uint8_t> characters) {
  if (!open_) return;
  for (const uint8_t character : characters) {
    const bool discarded = hook_ && hook_(character);
    if (!discarded && received_.size() < kReceiveBufferBytes) received_.push_back(character);
  }
}

bool HostSerialPort::setReceiveHook(ReceiveHook hook) {
  hook_ = std::move(hook);
  return open_;
}

void HostSerialPort::setBaudRate(uint32_t baud) {
  settings_.baud = baud;
  applySettings();
}

std::optional<platform::CharacterFormat> HostSerialPort::format() const {
  return open_ ? std::optional(settings_.format) : std::nullopt;
}

void HostSerialPort::setFormat(platform::CharacterFormat format) {
  settings_.format = format;
  applySettings();
}

void HostSerialPort::setXonXoff(bool on) {
  settings_.xonXoff = on;
  applySettings();
}

void HostSerialPort::setEcho(bool on) {
  settings_.echo = on;
  applySettings();
}

// The device takes what it can: a pseudo-terminal, for one, has no parity.
void HostSerialPort::applySettings() {
  termios modes{};
  if (!terminal_ || ::tcgetattr(terminal_.get(), &modes) != 0) return;
  ::cfmakeraw(&modes);
  ::cfsetspeed(&modes, speedOf(settings_.baud));
  modes.c_cflag = (modes.c_cflag & ~(CSIZE | CRTSCTS)) | CLOCAL | CREAD | (settings_.format.dataBits == 7 ? CS7 : CS8);
  setFlags(modes.c_cflag, CSTOPB, settings_.format.twoStopBits);
  setFlags(modes.c_cflag, PARENB, settings_.format.parity != platform::Parity::None);
  setFlags(modes.c_cflag, PARODD, settings_.format.parity == platform::Parity::Odd);
  setFlags(modes.c_iflag, IXON | IXOFF, settings_.xonXoff);
  setFlags(modes.c_lflag, ECHO, settings_.echo);
  ::tcsetattr(terminal_.get(), TCSANOW, &modes);
}

size_t HostSerialPort::read(std::span<uint8_t> buffer) {
  const size_t count = std::min(buffer.size(), received_.size());
  std::copy_n(received_.begin(), count, buffer.begin());
  received_.erase(received_.begin(), received_.begin() + static_cast<ptrdiff_t>(count));
  return count;
}

size_t HostSerialPort::write(std::span<const uint8_t> data) {
  if (!open_) return 0;
  if (!terminal_ || kernel_.queue().outsideShut()) return data.size();
  return static_cast<size_t>(std::max<ssize_t>(::write(terminal_.get(), data.data(), data.size()), 0));
}

void HostSerialPort::flush() {
  received_.clear();
  if (terminal_) ::tcflush(terminal_.get(), TCIOFLUSH);
}

}  // namespace kest::host
