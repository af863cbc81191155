// SLCAN lines, and the terminal that carries them.
#include "host/can/slcan.h"

#include <gmock/gmock.h>

#include "support/can_peer.h"
#include "support/loopback.h"

namespace kest::host {
namespace {

using support::canFrame;

TEST(Slcan, ReadsFramesAndNothingElse) {
  EXPECT_EQ(parseSlcan("t7f120aFF"), canFrame(0x7F1, {0x0A, 0xFF}));
  // Length 0 and then four more digits: a timestamp is accepted and ignored, while the single
  // stray digit of "t1230F" below is refused.
  EXPECT_EQ(parseSlcan("t0800EA5F"), canFrame(0x080));
  for (const char* line : {"t0002010A", "T1FFFFFFF101", "r1238", "R000000010"}) {
    EXPECT_EQ(formatSlcan(parseSlcan(line).value()), line);
  }
  for (const char* line : {"", "O", "S6", "z", "t", "t8000", "t12", "t1231", "t12310", "t1231xx", "t-230", "t1230F",
                           "t1239000000000000000000", "T200000000"}) {
    EXPECT_EQ(parseSlcan(line), std::nullopt) << line;
  }
}

TEST(Slcan, CarriesFramesBothWaysAndDropsWholeLinesThatNobodyReads) {
  const auto terminal = support::FarEnd::terminal();
  CanBus bus;
  support::CanPeer peer(bus);
  SlcanLine line(bus, terminal.terminalPath());
  bus.announceBitRate(500);

  // Noise, an overlong line and the first part of a frame. The frame's last digit comes only after
  // a tick, so an unfinished line must be kept between ticks.
  terminal.write("\aO\r" + std::string(100, 't') + "\rt12310");
  bus.tick();
  terminal.write("7\r");
  std::vector<CanFrame> heard;
  for (int tries = 0; tries < 1000 && heard.empty(); ++tries, usleep(1000)) {
    bus.tick();
    heard = peer.take();
  }
  EXPECT_THAT(heard, testing::ElementsAre(canFrame(0x123, {7})));

  constexpr int kFrames = 50000;
  for (int k = 0; k < kFrames; ++k) {
    peer.send(canFrame(0x321, {1, 2}));
    bus.tick();
  }
  EXPECT_EQ(terminal.read(7), "C\rS6\rO\r");
  int kept = 0;
  std::string text;
  // Both kinds of line are 10 characters long. The first that differs must be a complete 0x322
  // frame; a line cut off when the terminal filled up would shift the text.
  for (; (text = terminal.read(10)) == "t32120102\r"; ++kept) {
    peer.send(canFrame(0x322, {3, 4}));  // gets through once there is room
    bus.tick();
  }
  EXPECT_EQ(text, "t32220304\r");
  EXPECT_THAT(kept, testing::AllOf(testing::Gt(100), testing::Lt(kFrames)));
}

TEST(Slcan, RefusesWhatIsNoTerminal) {
  CanBus bus;
  // /dev/null can be opened, so opening alone does not prove that a path is a terminal.
  EXPECT_THAT([&] { SlcanLine(bus, "/dev/null"); },
              testing::ThrowsMessage<std::runtime_error>("cannot open /dev/null: not a terminal device"));
}

}  // namespace
}  // namespace kest::host
