/*
 * Checks how one Modbus frame is wrapped for RTU, ASCII and TCP, and how RTU and ASCII input is
 * unwrapped and judged. Decoding reports through the frame's status, and the bytes are compared
 * only when that is Good.
 */
#include "modbus/framing.h"

#include <gtest/gtest.h>

#include "fake_controller.h"
#include "platform/text_bytes.h"

namespace kest::modbus {
namespace {

using enum ModbusLinkStatus;
using support::fromHex;
using support::toHex;

const std::string kRequest = "01 03 00 00 00 01";

TEST(Framing, WrapsAFrameForEachTransport) {
  ModbusFrame frame = frameOf(kRequest);
  // The last two bytes are deliberately wrong: encodeTcp replaces them with the length, 00 06 for
  // six bytes, and keeps the four before them.
  frame.mbap = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF};
  EXPECT_EQ(toHex(encodeRtu(frame).view()), kRequest + " 84 0A");
  // The check byte makes the sum zero: 01 + 03 + 01 = 05, and 100 - 05 = FB in hexadecimal.
  EXPECT_EQ(platform::textOf(encodeAscii(frame).view()), ":010300000001FB\n");
  EXPECT_EQ(toHex(encodeTcp(frame).view()), "12 34 56 78 00 06 " + kRequest);
}

TEST(Framing, ChecksRtuFrames) {
  // The CRC travels low byte first, so swapped bytes fail. Four bytes are too short even with a
  // matching CRC; five are enough to be checked.
  const std::pair<std::string, ModbusLinkStatus> cases[] = {
      {kRequest + " 84 0A", Good},
      {kRequest + " 0A 84", BadChecksum},
      {"01 03 00 00 00", BadChecksum},
      {"01 07 41 E2", TooShort},
      {"", TooShort},
  };
  for (const auto& [wire, status] : cases) {
    ModbusFrame frame;
    decodeRtu(fromHex(wire), frame);
    EXPECT_EQ(frame.status, status) << wire;
    EXPECT_TRUE(status != Good || toHex(frame.bytes()) == kRequest);
  }
}

TEST(Framing, ChecksAsciiLines) {
  // Anything before the colon is skipped and small hex digits count, but a line without a colon
  // holds no frame.
  const std::pair<std::string, ModbusLinkStatus> cases[] = {
      {":010300000001FB\n", Good},        {":010300000001FB\r\n", Good},
      {"noise:010300000001fb\n", Good},   {":010300000001FC\n", BadChecksum},
      {":0103000000G1FB\n", BadChecksum},  // G1 would count as 01 if it were not refused
      {"010300000001FB\n", TooShort},     {":01FF\n", TooShort},
      {":01FE\r\n", BadChecksum},  // six characters after the colon are enough to be checked
  };
  for (const auto& [line, status] : cases) {
    ModbusFrame frame;
    decodeAscii(platform::bytesOf(line), frame);
    EXPECT_EQ(frame.status, status) << line;
    EXPECT_TRUE(status != Good || toHex(frame.bytes()) == kRequest);
  }
}

}  // namespace
}  // namespace kest::modbus
