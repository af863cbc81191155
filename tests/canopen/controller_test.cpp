// The adapter, on the simulated controller.
#include "node_fixture.h"

namespace kest::canopen {
namespace {

using platform::CanErrorState;
using Controller = NodeFixture;

TEST_F(Controller, OpensAtItsBitRateOnceAndOnlyWithAValidNodeId) {
  for (const uint8_t id : {0, 200}) {
    node.NodeId = id;
    EXPECT_FALSE(node.CanOpenOpen());
  }
  node.NodeId = 5;
  // 800 is not among the rates set as asked and falls to 1000. The second open is refused because
  // the port is already open, and the close makes the next rate possible.
  for (const auto& [asked, set] : {std::pair{125, 125}, {250, 250}, {500, 500}, {1000, 1000}, {800, 1000}}) {
    node.port.BaudRate = static_cast<uint16_t>(asked);
    ASSERT_TRUE(node.CanOpenOpen());
    EXPECT_EQ(peer.bitRate, set);
    EXPECT_FALSE(node.CanOpenOpen());
    EXPECT_TRUE(node.CanOpenClose());
  }
  EXPECT_FALSE(node.CanOpenClose());
  EXPECT_FALSE(node.CanOpen());
  EXPECT_FALSE(node.CanOpenSendPdoNow(1, 4));
}

TEST_F(Controller, TakesOnlyStandardDataFramesAndLoopsBackOnlySyncAndNmt) {
  open();
  peer.send({.id = 0x123, .length = 3});
  peer.send({.id = 0x123, .length = 3, .extended = true});
  peer.send({.id = 0x123, .length = 3, .remote = true});
  node.CanOpenGoOperational();
  node.SendCanOpenRtSyncObject();
  node.CanOpenSendNmtNow(0x321, {}, 8);
  board.tick();

  // The three are the peer's plain data frame and the node's own NMT command and SYNC. The
  // extended and remote frames are dropped, and 0x321 is sent but not looped back.
  EXPECT_EQ(node.port.framesReceived(), 3u);
  EXPECT_EQ(counters.BusRxCount, 1);
  EXPECT_EQ(counters.NumIrq, 1 + 4);  // with the boot-up
  // In order: the boot-up, the peer's frame, the NMT command, the SYNC and 0x321.
  EXPECT_EQ(counters.NumBytes, 1 + 3 + 2 + 0 + 8);
}

TEST_F(Controller, SendsNothingFromACpuThatDoesNotDriveTheOutputs) {
  open();
  master = false;
  node.CanOpenGoOperational();
  pass();
  EXPECT_THAT(peer.take(), IsEmpty());
  // The command never left, so the node did not hear it and keeps its state.
  EXPECT_EQ(node.state, NmtState::PreOperational);
}

TEST_F(Controller, HoldsASyncUntilAllBuffersAreEmptyAndStampsItsTime) {
  open();
  node.CanOpenSendNmtNow(0x111, {}, 0);
  node.SendCanOpenRtSyncObject();
  node.CanOpenSendNmtNow(0x200, {1, 2, 3, 4, 5}, 5);
  // A set flag marks an empty buffer, so 3 means two of the three are free. The SYNC still waits
  // for the third, and 0x200 waits behind it so that the order is kept.
  EXPECT_EQ(board.controller(0).transmitterFlags(), 3) << "only the first frame is in the controller";

  board.tick();
  // The stamp replaces the first two data bytes of the 0x200 frame, low byte first; the next two
  // become 0 and the fifth is sent as given.
  const uint16_t end = (rig.platform().bus.HVIO_fpgaRdUint16(0x8080F026) >> 1) + 102;
  EXPECT_THAT(peer.take(),
              ElementsAre(canFrame(0x111), canFrame(0x080),
                          canFrame(0x200, {static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8), 0, 0, 5})));
}

TEST_F(Controller, NeverLetsThePriorityWrap) {
  open();
  node.CanOpenSendNmtNow(0x111, {}, 0);  // stays in a buffer, with priority 1
  // The MSCAN sends the lowest TBPR first, so a wrapped priority would let a new frame overtake
  // the one still in its buffer. At 250 the pop is refused instead, and that last frame goes out
  // once the buffers have emptied.
  platform::MscanBuffer frame;
  for (int priority = 2; priority <= 251; ++priority) {
    node.port.CanOpenHandlerTxPush({});
    ASSERT_EQ(node.port.CanOpenHandlerTxPop(frame), priority <= 250);
    ASSERT_EQ(frame.TBPR, std::min(priority, 250));
  }
  board.tick();
  EXPECT_EQ(peer.take().size(), 2u);
}

TEST_F(Controller, CountsFramesLostToAFullFifoAndGoesOn) {
  open();
  board.controller(0).jam(true);
  // Three frames fill the controller's buffers and 20 the FIFO, so the last two are lost. The 23
  // kept ones must leave in the order they were queued.
  for (uint32_t k = 0; k < 25; ++k) node.CanOpenSendNmtNow(0x300 + k, {}, 0);
  for (int k = 0; k < 255; ++k) peer.send(canFrame(0x123));
  pass();
  EXPECT_EQ(counters.TxOverFlowCounter, 25 - 3 - 20);
  EXPECT_EQ(counters.RxOverFlowCounter, 255 - 252);

  board.controller(0).jam(false);
  pass();
  const auto sent = peer.take();
  ASSERT_EQ(sent.size(), 23u);
  for (uint32_t k = 0; k < sent.size(); ++k) EXPECT_EQ(sent[k].id, 0x300 + k);
  EXPECT_EQ(ask({0x40, 0x1000}).command, 0x43);
}

TEST_F(Controller, ReportsBusOffUntilABufferIsFreeAgain) {
  open();
  // A warning alone does not count as bus-off.
  board.controller(0).setStatus({.receiver = CanErrorState::Warning});
  EXPECT_FALSE(counters.BusOff);
  board.controller(0).setStatus({CanErrorState::ErrorPassive, CanErrorState::BusOff});
  node.CanOpenSendNmtNow(0x111, {}, 0);
  pass();
  EXPECT_TRUE(counters.BusOff);
  EXPECT_EQ(node.port.RxStatusFlags, CanErrorState::ErrorPassive);
  EXPECT_EQ(node.port.TxStatusFlags, CanErrorState::BusOff);
  EXPECT_THAT(peer.take(), IsEmpty());

  // The held frame can now leave, which frees its buffer and ends the bus-off report.
  board.controller(0).setStatus({});
  pass();
  EXPECT_FALSE(counters.BusOff);
  EXPECT_EQ(counters.Errors, 3);
  EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x111)));
}

TEST_F(Controller, ForgetsWaitingFramesWhenReopened) {
  open();
  node.CanOpenSendNmtNow(0x111, {}, 0);
  // At the close one frame is in the controller, and a SYNC and another frame wait behind it. None
  // of them may follow the new boot-up.
  node.SendCanOpenRtSyncObject();
  node.CanOpenSendNmtNow(0x222, {}, 0);
  node.CanOpenClose();
  node.CanOpenOpen();
  pass();
  EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x705, {0})));
}

}  // namespace
}  // namespace kest::canopen
