// The start and supervision of the two networks.
#include "networks_fixture.h"

namespace kest::support {
namespace {

using platform::CanErrorState;
using Networks = NetworksFixture;

TEST_F(Networks, BootBeatAndSynchronise) {
  // The SYNC rate is set before the first run so that it is adopted ahead of the opening at 3 s;
  // at 2.9 s the state is still -1.
  script({"set CNFG_CAN3.NETWORK3.SYNC_RATE 50", "run 2.9", "expect CNFG_CAN1.NETWORK1.STATE == -1", "run 0.3"});
  // A heartbeat identifier is 0x700 plus the node number, so 0x71F is node 31 and 0x737 is node
  // 55; the data byte 0 marks the boot-up message.
  EXPECT_EQ(network1.take().at(0), canFrame(0x71F, {0}));
  EXPECT_EQ(network3.take().at(0), canFrame(0x737, {0}));
  EXPECT_EQ(network1.bitRate, 500);
  EXPECT_EQ(network3.bitRate, 1000);
  script({"expect CNFG_CAN1.NETWORK1.NMT_STATUS == 127", "expect CNFG_CAN3.NETWORK3.NMT_STATUS == 5", "run 1"});

  // Emptying both queues here makes the counts below cover exactly the next 2 s.
  network1.take();
  network3.take();
  script({"run 2", "expect CNFG_CAN1.NETWORK1.GRN_LED == 1", "expect CNFG_CAN1.NETWORK1.TXOVRFLOW == 0"});
  const auto first = network1.take();
  const auto third = network3.take();
  // 200 SYNCs in 2 s is one every 10 ms; the third network's 40 is one every 50 ms, the rate set
  // above.
  EXPECT_EQ(std::ranges::count(first, canFrame(0x080)), 200);
  EXPECT_EQ(std::ranges::count(first, canFrame(0x000, {1, 0})), 2);
  EXPECT_EQ(std::ranges::count(first, canFrame(0x71F, {5})), 2);
  EXPECT_EQ(std::ranges::count(third, canFrame(0x080)), 40);
  EXPECT_EQ(std::ranges::count(third, canFrame(0x737, {5})), 4);
}

TEST_F(Networks, RestartOnceForAResetWithTheNewSettings) {
  sheet = "CNFG_CAN1";
  // The reset input stays at 1 for the whole 3 s, yet a single boot-up under the new node number,
  // 0x700 + 9, is expected.
  script({"run 5", "set %.NETWORK1.NODE_ID 9", "set %.NETWORK1.CAN_BAUD 0", "set %.RST_OR.IN_2 1", "run 3"});
  EXPECT_EQ(std::ranges::count(network1.take(), canFrame(0x709, {0})), 1);
  EXPECT_EQ(network1.bitRate, 125);
}

TEST_F(Networks, ShowBusFaultsAndRecover) {
  sheet = "CNFG_CAN1.NETWORK1";
  script({"run 5"});
  // The receive side is given first and the transmit side second, as the RX_WARN and TX_ERR checks
  // below show.
  can.controller(0).setStatus({CanErrorState::Warning, CanErrorState::BusOff});
  script({"run 0.2", "expect %.BUS_OFF == 1", "expect %.RED_LED == 1", "expect %.GRN_LED == 0", "expect %.TX_ERR == 1",
          "expect %.RX_WARN == 1", "expect %.RX_ERR == 0", "expect %.TXOVRFLOW > 0"});
  // Frames from before the recovery are dropped, so the SYNCs counted below were sent after it:
  // 0.2 s at 10 ms gives at least 20.
  network1.take();
  can.controller(0).setStatus({});
  // The flags clear with the fault, but the error count keeps its 2.
  script({"run 0.2", "expect %.BUS_OFF == 0", "expect %.RED_LED == 0", "expect %.RXTXERRS == 2"});
  EXPECT_GE(network1.take(0x080).size(), 20u);
}

// A device that sends every 30 ms leaves the bus silent for 20 ms, the alarm's time-out, between its frames.
TEST_F(Networks, ALinkSilentForItsTimeOutsRaisesTheAlarmAndThenTheErrorUntilTheReset) {
  sheet = "CNFG_CAN1";
  // One heartbeat goes out every everyFrames steps of 10 ms: 2 leaves 10 ms of silence between
  // frames, 3 leaves 20 ms and 5 leaves 40 ms, the error's time-out.
  const auto traffic = [&](int everyFrames, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      if (frame % everyFrames == 0) network1.send(canFrame(0x701, {5}));
      script({"run 0.01"});
    }
  };
  // The reset is held until traffic is flowing, so that the silence of the first 5 s leaves no
  // alarm behind.
  script({"run 5", "set %.P_STAT.A_TIMEOUT 20", "set %.P_STAT.E_TIMEOUT 40", "set %.CAN1_RST.IN_3 1"});
  traffic(2, 10);
  script({"set %.CAN1_RST.IN_3 0"});
  traffic(2, 50);
  script({"expect %.P_STAT.LNK_ALM == 0"});
  traffic(3, 30);
  script({"expect %.P_STAT.LNK_ALM == 1", "expect %.P_STAT.LNK_ERR == 0"});
  traffic(5, 30);
  script({"expect %.P_STAT.LNK_ERR == 1"});
  // Good traffic alone does not clear the alarm or the error: both stay latched.
  traffic(2, 10);
  script({"expect %.P_STAT.LNK_ALM == 1", "expect %.P_STAT.LNK_ERR == 1"});
}

TEST_F(Networks, FlashGreenByTheirState) {
  const auto litFrames = [&] {  // in one cycle of 1.2 s
    int lit = 0;
    // The window is a whole cycle, so the count does not depend on the phase in which it starts.
    for (int frame = 0; frame < 120; ++frame) {
      output.str("");
      script({"run 0.01", "get CNFG_CAN1.NETWORK1.GRN_LED"});
      lit += output.str().ends_with("1\n");
    }
    return lit;
  };
  script({"set CNFG_CAN1.NETWORK1.AUTOGO2OP 0", "run 5"});
  EXPECT_EQ(litFrames(), 60);  // pre-operational
  // NMT command 2 stops the addressed node, here the controller's own number 31.
  network1.send(canFrame(0x000, {2, 31}));
  script({"run 1.3"});
  EXPECT_EQ(litFrames(), 20);  // stopped
}

TEST_F(Networks, TheFirstStaysClosedIfDisabledAtTheStart) {
  sheet = "CNFG_CAN1.NETWORK1";
  // The saved 0 is what the restart reads; the 1 set after the start comes too late to open the
  // network.
  script({"set %.CAN_NTW_EN 0", "run 3", "save", "stop", "start", "set %.CAN_NTW_EN 1"});
  network1.take();
  script({"run 6", "expect %.STATE == -1", "expect %.BUS_OFF == 1", "expect CNFG_CAN3.NETWORK3.STATE == 2"});
  EXPECT_THAT(network1.take(), testing::IsEmpty());
}

TEST(MessageAge, Saturates) {
  // The first pass leaves the age 5 short of the maximum, the second would overflow without the
  // clamp, and the third must stay at the limit.
  int32_t age = INT32_MAX - 15;
  float interval = 0;
  for (int pass = 0; pass < 3; ++pass) field::trackArrival(false, 10, age, interval);
  EXPECT_EQ(age, INT32_MAX);
}

}  // namespace
}  // namespace kest::support
