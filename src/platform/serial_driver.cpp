#include "platform/serial_driver.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/text_bytes.h"

namespace kest::platform {
namespace {

constexpr std::string_view kDevice = "/tyCo/0";
constexpr std::array<uint32_t, 13> BaudTable{0,    110,  300,   600,   1200,  1800,  2400,
                                             4800, 9600, 19200, 38400, 57600, 115200};
constexpr int32_t kFallbackBaud = 10;

// Values of the control codes.
constexpr int32_t kSevenBits = 1;
constexpr int32_t kOneStopBit = 1;
constexpr int32_t kTwoStopBits = 2;
constexpr int32_t kNoParity = 1;
constexpr int32_t kOddParity = 2;
constexpr int32_t kAsciiProtocol = 1;
constexpr int32_t kLineMode = 1;
constexpr int32_t kEndWithLf = 1;
constexpr int32_t kEndWithCr = 2;
constexpr int32_t kDropCarriageReturn = 2;
constexpr int32_t kXonXoff = 2;
constexpr int32_t kEchoOn = 2;
constexpr int32_t kRs232 = 1;

constexpr int32_t kReadPollMs = 5;
constexpr uint32_t kGetcPollMs = 10;
constexpr uint32_t kSwitchedOffMs = 100;
constexpr uint32_t kCharacterGapUs = 1750;

// For the codes that choose among 1..n, that n.
constexpr int32_t choicesOf(DevControlCode code) {
  switch (code) {
    case DevControlCode::DataBits:
    case DevControlCode::Mode:
    case DevControlCode::Echo:
    case DevControlCode::CarriageReturn:
    case DevControlCode::Protocol: return 2;
    case DevControlCode::StopBits:
    case DevControlCode::Flow:
    case DevControlCode::EndOfLine: return 3;
    case DevControlCode::Parity: return 5;
    default: return 0;
  }
}

}  // namespace

uint32_t frameSilenceOf(const TtyState& state) {
  const uint64_t stopHalves = state.stop == kOneStopBit ? 2 : state.stop == kTwoStopBits ? 4 : 3;
  const uint64_t startAndDataBits = state.bits == kSevenBits ? 8 : 9;
  const uint64_t halfBits = 2 * (startAndDataBits + (state.parity == kNoParity ? 0 : 1)) + stopHalves;
  const auto microsecondsOf = [&](uint64_t halfCharacters) {
    const uint64_t nanoseconds = halfCharacters * halfBits * 250'000'000 / BaudTable[static_cast<size_t>(state.baud)];
    return static_cast<uint32_t>((nanoseconds + 999) / 1000);
  };
  return std::max({microsecondsOf(7), microsecondsOf(2) + kCharacterGapUs, state.minimumSilence});
}

DeviceResult SerialDriver::init() {
  if (!owned()) return E_DEV_UNUSABLE;
  state_ = {};
  deviceMutex_ = os_.HVOS_CreateSemaphore("devMutex", 1);
  writeMutex_ = os_.HVOS_CreateSemaphore("devWrMutex", 1);
  if (!created() || writeMutex_ == SemaphoreId::None) return initFailed();
  if (row_.type != DeviceType::Serial) return E_DEV_UNUSABLE;

  portOpen_ = port_.open(kDevice);
  if (!portOpen_) return initFailed();
  setBaud(state_.baud);
  return port_.setReceiveHook([this](uint8_t character) { return tyIRdHookFunction(character); }) ? 0 : initFailed();
}

void SerialDriver::closePort() {
  if (!std::exchange(portOpen_, false)) return;
  port_.setReceiveHook(nullptr);
  port_.close();
}

void SerialDriver::kill() {
  closePort();
  os_.HVOS_CloseSemaphore(std::exchange(deviceMutex_, SemaphoreId::None));
  os_.HVOS_CloseSemaphore(std::exchange(writeMutex_, SemaphoreId::None));
}

DeviceResult SerialDriver::open() { return os_.HVOS_WaitSemaphore(deviceMutex_) ? 0 : E_DEV_UNUSABLE; }

DeviceResult SerialDriver::close() { return owned() && os_.HVOS_SignalSemaphore(deviceMutex_) ? 0 : E_DEV_UNUSABLE; }

DeviceResult SerialDriver::switchedOff() {
  os_.HVOS_SleepMillisec(kSwitchedOffMs);
  return E_DEV_UNUSABLE;
}

// An ASCII line comes with its LF, which gives way to the configured line end.
DeviceResult SerialDriver::write(std::span<const uint8_t> data) {
  if (state_.protocol != kAsciiProtocol || state_.endOfLine == kEndWithLf || data.empty()) return transmit(data, {});
  return transmit(data.first(data.size() - 1), bytesOf(state_.endOfLine == kEndWithCr ? "\r" : "\r\n"));
}

DeviceResult SerialDriver::transmit(std::span<const uint8_t> data, std::span<const uint8_t> ending) {
  if (!owned() || !created()) return E_DEV_UNUSABLE;
  if (row_.type == DeviceType::SerialOff) return switchedOff();
  if (!os_.HVOS_WaitSemaphore(writeMutex_)) return E_DEV_UNUSABLE;
  const auto sent = [this](std::span<const uint8_t> bytes) {
    return bytes.empty() || port_.write(bytes) == bytes.size();
  };
  // A port that is not opened takes everything and sends nothing; an open one that sends less has failed.
  const bool discarded = row_.type != DeviceType::Serial;
  const bool whole = !discarded && sent(data) && sent(ending);
  if (!whole) ++devices_.ttyWriteError;
  os_.HVOS_SignalSemaphore(writeMutex_);
  return whole || discarded ? 0 : E_DEV_UNUSABLE;
}

bool SerialDriver::tyIRdHookFunction(uint8_t character) {
  if (state_.protocol == kAsciiProtocol) return false;
  const uint32_t now = kernel_.HVGetTimer();
  if (now - state_.lastCharacterTime > state_.frameSilence) state_.frameDrop = character != state_.ownAddress;
  state_.lastCharacterTime = now;
  return state_.frameDrop;
}

DeviceResult SerialDriver::read(std::span<uint8_t> buffer) {
  if (!owned()) otherCpu();
  if (!created()) return E_DEV_UNUSABLE;
  if (row_.type == DeviceType::SerialOff) return switchedOff();

  const int32_t pollLimit = state_.timeoutPolls;
  size_t count = 0;
  for (int64_t polls = 0; pollLimit == 0 || polls < pollLimit; ++polls) {
    if (state_.protocol == kAsciiProtocol) {
      if (takeLine(buffer, count)) return static_cast<DeviceResult>(count);
    } else if (port_.bytesWaiting() > 0 && frameEnded()) {
      return static_cast<DeviceResult>(port_.read(buffer));
    }
    os_.HVOS_SleepMillisec(kReadPollMs);
    if (!created()) return E_DEV_UNUSABLE;
    if (std::exchange(state_.flushed, false)) return 0;
  }
  // A line that is still arriving goes back, for the next read to finish. Nothing else is left in the line buffer.
  state_.lineFill += std::min(count, state_.line.size());
  std::copy_n(buffer.begin(), std::min(count, state_.line.size()), state_.line.begin());
  return E_DEV_TIMEOUT;
}

bool SerialDriver::takeLine(std::span<uint8_t> buffer, size_t& count) {
  auto& line = state_.line;
  state_.lineFill += port_.read(std::span(line).subspan(state_.lineFill));

  size_t used = 0;
  bool ended = false;
  while (!ended && used < state_.lineFill && count < buffer.size()) {
    const uint8_t character = line[used++];
    if (character == '\r' && state_.carriageReturn == kDropCarriageReturn) continue;
    buffer[count] = character == '\r' ? '\n' : character;
    ended = buffer[count++] == '\n' && state_.mode == kLineMode;
  }
  std::shift_left(line.data(), line.data() + state_.lineFill, static_cast<ptrdiff_t>(used));
  state_.lineFill -= used;
  return ended || count == buffer.size() || (count > 0 && state_.mode != kLineMode);
}

bool SerialDriver::frameEnded() {
  const InterruptLock lock(os_);
  return kernel_.HVGetTimer() - state_.lastCharacterTime > state_.frameSilence;
}

// A poll is twice as long here as in a read, and so is the time-out.
DeviceResult SerialDriver::getc() {
  while (!owned()) otherCpu();
  if (!created()) return E_DEV_UNUSABLE;
  if (row_.type == DeviceType::SerialOff) return switchedOff();
  if (row_.type == DeviceType::SerialDiscarding) return 0;

  const int32_t pollLimit = state_.timeoutPolls;
  for (int64_t polls = 0; pollLimit == 0 || polls < pollLimit; ++polls) {
    if (uint8_t character = 0; port_.read({&character, 1}) == 1) return character;
    os_.HVOS_SleepMillisec(kGetcPollMs);
    if (!created()) return E_DEV_UNUSABLE;
  }
  return E_DEV_TIMEOUT;
}

DeviceResult SerialDriver::cntl(DevControlCode code, int32_t value, int32_t second) {
  if (!owned() || !os_.HVOS_WaitSemaphore(deviceMutex_)) return E_DEV_UNUSABLE;
  const DeviceResult result = apply(code, value, second);
  state_.frameSilence = frameSilenceOf(state_);
  os_.HVOS_SignalSemaphore(deviceMutex_);
  return result;
}

DeviceResult SerialDriver::apply(DevControlCode code, int32_t value, int32_t second) {
  if (const int32_t choices = choicesOf(code); choices > 0 && (value < 1 || value > choices)) return E_DEV_UNUSABLE;
  const auto ms = static_cast<uint32_t>(std::max<int32_t>(value, 0));
  switch (code) {
    case DevControlCode::Baud: return setBaud(value);
    case DevControlCode::DataBits:
    case DevControlCode::StopBits:
    case DevControlCode::Parity: return setFormat(code, value);
    case DevControlCode::Mode: state_.mode = value; break;
    case DevControlCode::Flow: port_.setXonXoff(value == kXonXoff); break;
    case DevControlCode::Echo: port_.setEcho(value == kEchoOn); break;
    case DevControlCode::EndOfLine: state_.endOfLine = value; break;
    case DevControlCode::CarriageReturn: state_.carriageReturn = value; break;
    case DevControlCode::Protocol: state_.protocol = value; break;
    case DevControlCode::LineDriver:
      bus_.KestRS485Enable(value != kRs232);
      port_.selectLineDriver(value == kRs232 ? LineDriver::Rs232 : LineDriver::Rs485);
      break;
    case DevControlCode::Flush:
      state_.flushed = true;
      state_.lineFill = 0;
      port_.flush();
      break;
    case DevControlCode::ReceiveTimeout:
      state_.timeoutPolls = static_cast<int32_t>((ms + kReadPollMs - 1) / kReadPollMs);
      break;
    case DevControlCode::BytesWaiting: return static_cast<DeviceResult>(port_.bytesWaiting());
    case DevControlCode::StationAddress: state_.ownAddress = value; break;
    case DevControlCode::MinimumSilence: state_.minimumSilence = ms * 1000; break;
    default: controlDisplay(code, value, second); break;
  }
  return 0;
}

DeviceResult SerialDriver::setBaud(int32_t code) {
  const bool known = code >= 1 && code < std::ssize(BaudTable);
  state_.baud = known ? code : kFallbackBaud;
  port_.setBaudRate(BaudTable[static_cast<size_t>(state_.baud)]);
  return known ? 0 : E_DEV_UNUSABLE;
}

DeviceResult SerialDriver::setFormat(DevControlCode code, int32_t value) {
  std::optional<CharacterFormat> format = port_.format();
  if (!format) {
    os_.printf("ERROR in setting %s for TTY Port\n", code == DevControlCode::DataBits   ? "Bits"
                                                     : code == DevControlCode::StopBits ? "Stop bits"
                                                                                        : "Parity");
    return 0;
  }
  if (code == DevControlCode::DataBits) {
    state_.bits = value;
    format->dataBits = value == kSevenBits ? 7 : 8;
  } else if (code == DevControlCode::StopBits) {
    state_.stop = value;
    format->twoStopBits = value != kOneStopBit;
  } else {
    state_.parity = value;
    format->parity = value == kNoParity ? Parity::None : value == kOddParity ? Parity::Odd : Parity::Even;
  }
  port_.setFormat(*format);
  return 0;
}

}  // namespace kest::platform
