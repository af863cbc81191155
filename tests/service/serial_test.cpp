// A serial session over a real pseudo-terminal.
#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "bench.h"
#include "values/crc16.h"

namespace kest::service {
namespace {

using namespace std::chrono_literals;

// Worked out bit by bit, and not with the tables under test.
uint16_t crcOf(const Bytes& bytes) {
  uint16_t crc = 0xFFFF;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    // The shift binds tighter than the XOR, so a set low bit gives (crc >> 1) ^ 0xA001: 0x0001
    // becomes 0xA001, while 0x0002 becomes 0x0001.
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? crc >> 1 ^ 0xA001 : crc >> 1;
  }
  return crc;
}

Bytes escaped(const Bytes& bytes) {
  Bytes line;
  for (const uint8_t byte : bytes) {
    // strchr also finds the terminator of its string, so without the test for 0 a zero byte would
    // be escaped. The listed bytes have bit 0x20 clear, so the OR here is undone by the XOR in
    // replyData: 0x03 goes out as 0x10 0x23.
    const bool special = byte != 0 && std::strchr("\x01\x03\x0D\x10\x11\x13", byte) != nullptr;
    line = line + (special ? Bytes{0x10, static_cast<uint8_t>(byte | 0x20)} : Bytes{byte});
  }
  return line;
}

// The CRC is taken over the bytes before escaping, without the 0x01 and 0x03 around them. The head
// goes out as it is, so it must hold no byte that needs an escape.
Bytes frame(const Bytes& head, const Bytes& data) {
  return Bytes{0x01} + head + escaped(data) + Bytes{0x03} + escaped(u16(crcOf(head + data)));
}

// A frame has come whole once its ETX and both CRC bytes are in.
bool wholeFrame(const Bytes& line) {
  // A 0x03 within the data is on the line as 0x10 0x23, so the first raw one is the ETX.
  auto at = std::ranges::find(line, 0x03);
  for (int crcByte = 0; crcByte < 2; ++crcByte) {
    if (at == line.end() || ++at == line.end()) return false;
    // An escaped CRC byte takes two places, and a 0x10 at the end still waits for its partner.
    if (*at == 0x10 && ++at == line.end()) return false;
  }
  return true;
}

// What a tool makes of a reply frame when its line has XON/XOFF flow control: the line takes those two bytes for
// itself, and the rest is unescaped. Gives the data, or nothing when the CRC does not hold.
std::optional<Bytes> replyData(const Bytes& line) {
  Bytes unescaped;
  std::optional<size_t> end;
  for (size_t k = 0; k < line.size(); ++k) {
    if (line[k] == 0x11 || line[k] == 0x13) continue;
    // Counted in unescaped bytes. An escaped 0x03 does not get here, as the branch below steps
    // over it.
    if (line[k] == 0x03 && !end) end = unescaped.size();
    if (line[k] != 0x10) {
      unescaped.push_back(line[k]);
    } else if (++k < line.size()) {
      unescaped.push_back(static_cast<uint8_t>(line[k] ^ 0x20));
    }
  }
  // Exactly the ETX and two CRC bytes must follow the data, so trailing bytes are refused too.
  if (unescaped.size() < 2 || unescaped[0] != 0x01 || !end || unescaped.size() != *end + 3) return std::nullopt;
  const Bytes headAndData(unescaped.begin() + 1, unescaped.begin() + static_cast<std::ptrdiff_t>(*end));
  if (u16(crcOf(headAndData)) != Bytes(unescaped.end() - 2, unescaped.end())) return std::nullopt;
  return Bytes(headAndData.begin() + 1, headAndData.end());
}

struct Terminal {
  Terminal() { EXPECT_EQ(::unlockpt(master.get()), 0); }
  // Non-blocking, so that the read loop in exchange ends when nothing is waiting and the control
  // can run on.
  host::Descriptor master{::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)};
};

// Terminal has to be the first base: its descriptor must be open and unlocked before ptsname names
// the device for Bench.
class Serial : protected Terminal, public Bench {
 protected:
  Serial() : Bench({.paced = true, .serialDevice = ::ptsname(master.get())}) {
    start(false, 1);
    rig.run([&] {
      rig.platform().devices.init_devs();
      EXPECT_FALSE(corvalin.serial().CorvalinInitSerialPort(port, 16));
      EXPECT_TRUE(corvalin.serial().CorvalinInitSerialPort(port, 3));
    });
    // Each test therefore starts connected, with connectReply as the last reply sent.
    EXPECT_EQ(exchange(frame({0x70, 0x23}, {}), connectReply.size()), connectReply);
  }

  // Gathers what has come each time the rig checks the condition. After 3 s without a complete
  // reply it records a failure, but still returns the bytes so far for the caller to compare.
  Bytes exchange(const Bytes& sent, const std::function<bool(const Bytes&)>& complete) {
    EXPECT_EQ(::write(master.get(), sent.data(), sent.size()), std::ssize(sent));
    Bytes reply;
    const auto arrived = [&] {
      for (uint8_t byte = 0; ::read(master.get(), &byte, 1) == 1;) reply.push_back(byte);
      return complete(reply);
    };
    EXPECT_TRUE(rig.runUntil(arrived, 3s));
    return reply;
  }
  Bytes exchange(const Bytes& sent, size_t replySize) {
    return exchange(sent, [&](const Bytes& reply) { return reply.size() >= replySize; });
  }
  void expectReply(const Bytes& sent, const Bytes& reply) { EXPECT_EQ(exchange(sent, reply.size()), reply); }

  SerialPortRecord port{platform::kComm1Device};
  const Bytes connectReply = frame({0x60}, {1, 1, 0, 1, 0});
};

TEST_F(Serial, ARepeatedFrameGetsTheLastReplyAndIsNotCarriedOut) {
  // The data differs from the connect frame's, but 0x30 has the same low bit as 0x70, which marks
  // it as a repeat. New frames alternate that bit: 0x31 comes next, then 0x30 again.
  expectReply(frame({0x30, 0x23}, {0x00}), connectReply);

  const Bytes change = frame({0x31, 0x23}, writeOf(handle(App::kCounter), 4, u32(0x01031011)));
  expectReply(change, frame({0x21}, {0}));
  expectReply(change, frame({0x21}, {0}));
  EXPECT_EQ(app.tuneLog.size(), 1u);
  expectReply(frame({0x30, 0x23}, readOf(handle(App::kCounter))), frame({0x20}, Bytes{0} + u32(0x01031011)));
  expectReply(frame({0x31, 0x23}, {}), frame({0x21}, {}));
}

// A tool whose line stops at XOFF and goes on at XON must never see either byte raw in a reply.
TEST_F(Serial, EveryByteOfTheLineControlIsEscapedInAReply) {
  // Each of the four bytes needs an escape, whatever their order on the line.
  const Bytes value = u32(0x13110D10);
  expectReply(frame({0x31, 0x23}, writeOf(handle(App::kCounter), 4, value)), frame({0x21}, {0}));

  const Bytes line = exchange(frame({0x30, 0x23}, readOf(handle(App::kCounter))), wholeFrame);
  EXPECT_EQ(replyData(line), Bytes{0} + value);
  EXPECT_EQ(std::ranges::count(line, 0x13) + std::ranges::count(line, 0x11), 0);
}

TEST_F(Serial, FramesThatAreDamagedOrForAnotherAreDropped) {
  Bytes damaged = frame({0x31, 0x23}, {0x50});
  damaged.back() ^= 0x40;
  // None of these six may be answered: a wrong CRC, another second head byte, a reply's head, a
  // 0x70 frame with three data bytes, 257 data bytes, and a frame cut off before its ETX. The 0x01
  // of the good frame after them must start afresh.
  const Bytes ignored = damaged + frame({0x31, 0x24}, {0x50}) + frame({0x21}, {0x50}) + frame({0x70, 0x23}, {0, 0, 0}) +
                        frame({0x31, 0x23}, Bytes(257, 0x50)) + Bytes{0x01, 0x31, 0x23, 0x50};
  // This has the head 0x31 too, so had a dropped frame counted as received, it would be taken for
  // a repeat.
  expectReply(ignored + frame({0x31, 0x23}, {0x12}), frame({0x21}, {0, 0}));
}

TEST_F(Serial, AFullReplyStillFitsTheLine) {
  // Each 0x10 doubles on the line: the 124 take 248 bytes, and the whole reply 254 to 256,
  // depending on its CRC.
  std::ranges::fill(app.definition, 0x10);
  expectReply(frame({0x31, 0x23}, Bytes{0x2B} + u32(0xD0100001) + u32(0) + u32(1)),
              frame({0x21}, Bytes{0} + Bytes(124, 0x10)));
}

TEST_F(Serial, AClosedPortLosesItsLevel) {
  expectReply(frame({0x31, 0x23}, loginAt(7)), frame({0x21}, {0, 7}));
  rig.run([&] { EXPECT_FALSE(corvalin.serial().CorvalinInitSerialPort(port, 3)); });
  EXPECT_EQ(rig.platform().exceptions.ExceptionResId, 2200);

  // No call closes or reopens the port: the change in the record must be noticed while the rig
  // runs.
  port.device = 0;
  rig.runFor(20ms);
  port.device = platform::kComm1Device;
  rig.runFor(20ms);
  expectReply(frame({0x30, 0x23}, {0x62}), frame({0x20}, {0, 0}));
}

TEST(SerialFrame, ASendResumesWhereTheLineWasFull) {
  struct SlowLine final : ByteLine {
    std::optional<uint8_t> SciGetc() override { return std::nullopt; }
    bool SciPutc(uint8_t byte) override {
      // Accepts and refuses in turn, starting with an accepted byte, so a refusal can also fall
      // between a 0x10 and its partner.
      if ((room = !room)) sent.push_back(byte);
      return room;
    }
    void FlushMessage() override {}
    bool room = false;
    Bytes sent;
  } line;

  QkReplyFrame reply;
  reply.PduPrepare(1, FrameType::Data);
  reply.QkInsertUint16(0x1003);
  // The frame is at most 11 bytes long with its escapes, so 20 attempts suffice even at one byte
  // each.
  for (int attempt = 0; attempt < 20 && !reply.PduSend(line); ++attempt) {
  }
  EXPECT_EQ(line.sent, frame({0x21}, {0x10, 0x03}));
}

TEST(Crc16, GivesTheStandardCheckValues) {
  uint16_t reflected = kCrc16Start, ccitt = kCrc16Start;
  for (uint8_t digit = '1'; digit <= '9'; ++digit) {
    reflected = Crc16RevNext(reflected, digit);
    ccitt = Crc16CcittNext(ccitt, digit);
  }
  EXPECT_EQ(reflected, 0x4B37);
  EXPECT_EQ(ccitt, 0x29B1);
}

}  // namespace
}  // namespace kest::service
