// SLCAN: CAN frames as lines of text, as serial adapters and CAN tools speak it.
#include "host/can/slcan.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace kest::host {
namespace {

// The order is relied upon: a letter's index is 2 for remote plus 1 for extended, so formatting
// and parsing work it out by arithmetic.
constexpr std::string_view kFrameLetters = "tTrR";  // a capital is an extended frame, and r a remote request
constexpr size_t kTimeStampDigits = 4;
// The longest frame line has 30 characters: the letter, 8 identifier digits, the length, 16 data
// digits and 4 of time stamp.
constexpr size_t kLongestLine = 32;
constexpr size_t kMaxUnsent = 4096;  // bytes
constexpr size_t kReadPerTick = 2048;
constexpr std::array kBitRates{10, 20, 50, 100, 125, 250, 500, 800, 1000};  // kbit/s, by the digit of the S command

constexpr size_t identifierDigits(const CanFrame& frame) { return frame.extended ? 8 : 3; }
constexpr uint32_t highestIdentifier(const CanFrame& frame) { return frame.extended ? 0x1FFFFFFF : 0x7FF; }

// Writes the highest digit first: 0x7F1 in three digits is shifted by 8, 4 and 0 bits. Anything
// above the digits asked for is cut off.
void appendHex(std::string& text, uint32_t value, size_t digits) {
  while (digits-- > 0) text += "0123456789ABCDEF"[value >> (4 * digits) & 0xF];
}

// Takes a number of exactly this many digits off the front.
template <class T>
bool takeHex(std::string_view& text, size_t digits, T& value) {
  if (text.size() < digits) return false;
  const char* end = text.data() + digits;
  const auto result = std::from_chars(text.data(), end, value, 16);
  text.remove_prefix(digits);
  // from_chars stops quietly at the first character that is no digit, so "7G" would pass as 7 if
  // the end were not compared.
  return result.ec == std::errc{} && result.ptr == end;
}

int openTerminal(const std::string& path) {
  // O_NONBLOCK lets reads and writes return at once, which the clock tick relies on. O_NOCTTY
  // keeps the device from becoming the process's controlling terminal, whose hang-up would reach
  // the process as a signal.
  const int terminal = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  termios settings{};
  if (terminal >= 0 && ::tcgetattr(terminal, &settings) == 0) {
    ::cfmakeraw(&settings);
    ::cfsetspeed(&settings, B115200);
    // CLOCAL ignores the modem control lines, which many adapters do not drive, and CREAD turns
    // the receiver on.
    settings.c_cflag |= CLOCAL | CREAD;
    if (::tcsetattr(terminal, TCSANOW, &settings) == 0) return terminal;
  }
  // Taken before close(), which may change errno.
  const std::string reason = errno == ENOTTY ? "not a terminal device" : std::strerror(errno);
  if (terminal >= 0) ::close(terminal);
  throw std::runtime_error("cannot open " + path + ": " + reason);
}

}  // namespace

std::string formatSlcan(const CanFrame& frame) {
  // A length code of 9 to 15 still means eight bytes, and is written as 8.
  const size_t length = std::min<size_t>(frame.length, frame.data.size());
  std::string line(1, kFrameLetters[(frame.remote ? 2 : 0) + (frame.extended ? 1 : 0)]);
  appendHex(line, frame.id, identifierDigits(frame));
  appendHex(line, static_cast<uint32_t>(length), 1);
  // A remote request states a length but carries no data.
  for (size_t k = 0; k < length && !frame.remote; ++k) appendHex(line, frame.data[k], 2);
  return line;
}

std::optional<CanFrame> parseSlcan(std::string_view line) {
  const size_t letter = line.empty() ? std::string_view::npos : kFrameLetters.find(line.front());
  if (letter == std::string_view::npos) return std::nullopt;
  line.remove_prefix(1);

  CanFrame frame{.extended = letter % 2 == 1, .remote = letter >= 2};
  if (!takeHex(line, identifierDigits(frame), frame.id) || frame.id > highestIdentifier(frame)) return std::nullopt;
  if (!takeHex(line, 1, frame.length) || frame.length > frame.data.size()) return std::nullopt;
  for (size_t k = 0; k < frame.length && !frame.remote; ++k) {
    if (!takeHex(line, 2, frame.data[k])) return std::nullopt;
  }
  // Just four characters may be left over, and they are not looked at: in "t7F110512AB" the data
  // is 05 and the time stamp 12AB.
  if (!line.empty() && line.size() != kTimeStampDigits) return std::nullopt;
  return frame;
}

SlcanLine::SlcanLine(CanBus& bus, const std::string& path) : CanNode(bus), terminal_(openTerminal(path)) {}

SlcanLine::~SlcanLine() {
  // Gets one attempt; whatever the terminal does not take now is lost with the close.
  write("C\r");
  ::close(terminal_);
}

void SlcanLine::receive(const CanFrame& frame) { write(formatSlcan(frame) + '\r'); }

// An adapter takes a bit rate only while its channel is closed. A tool ignores all three commands.
void SlcanLine::setBitRate(int kbitPerSecond) {
  // The index is the digit of the command: 500 stands at 6 and gives "S6". For a rate that is not
  // in the table nothing is sent, and the adapter's channel stays as it was.
  const auto rate = std::ranges::find(kBitRates, kbitPerSecond);
  if (rate != kBitRates.end()) write("C\rS" + std::to_string(rate - kBitRates.begin()) + "\rO\r");
}

void SlcanLine::write(const std::string& lines) {
  // Lines are queued whole or not at all, so the far end never sees one with its tail missing. The
  // flush follows even after a drop, to make room for the next.
  if (unsent_.size() + lines.size() <= kMaxUnsent) unsent_ += lines;
  flush();
}

void SlcanLine::flush() {
  if (unsent_.empty()) return;
  const ssize_t written = ::write(terminal_, unsent_.data(), unsent_.size());
  // After a partial write the rest stays at the front, in order. After an error, which includes a
  // full terminal, everything is kept for the next tick.
  if (written > 0) unsent_.erase(0, static_cast<size_t>(written));
}

void SlcanLine::tick() {
  flush();
  std::array<char, kReadPerTick> bytes;
  const ssize_t count = ::read(terminal_, bytes.data(), bytes.size());
  // With nothing to read, or an error, the count is 0 or -1 and the loop does not run.
  for (ssize_t k = 0; k < count; ++k) take(bytes[static_cast<size_t>(k)]);
}

// An adapter refuses a command with a bell and no carriage return.
void SlcanLine::take(char character) {
  // If the bell did not end a line, it would stay in front of the next frame and spoil it. The
  // empty line between "\r" and "\n" parses to nothing.
  if (character == '\r' || character == '\n' || character == '\a') {
    if (const auto frame = parseSlcan(line_)) send(*frame);
    line_.clear();
  } else if (line_.size() < kLongestLine) {
    // Further characters are dropped, yet an overlong line cannot pass for a frame: it stops at 32
    // characters, and no frame has more than 30.
    line_ += character;
  }
}

}  // namespace kest::host
