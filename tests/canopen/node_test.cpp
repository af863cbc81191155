// NMT, heartbeat, SYNC and the PDOs.
#include "node_fixture.h"

namespace kest::canopen {
namespace {

using Node = NodeFixture;

// Each row first broadcasts its own starting command, so it does not depend on the state the row
// before left. A command to node 4 and the unknown code 0x33 must leave node 5 as it was.
TEST_F(Node, FollowsNmtCommands) {
  using enum NmtState;
  constexpr uint8_t kStart = 0x01, kStop = 0x02, kPreOperational = 0x80, kResetNode = 0x81, kResetLink = 0x82;
  const struct {
    uint8_t before, code, addressee;
    NmtState after;
    bool bootsUp = false;
  } cases[] = {
      {kPreOperational, kStart, 5, Operational},
      {kPreOperational, kStart, 4, PreOperational},
      {kPreOperational, kStop, 0, Stopped},
      {kPreOperational, kResetNode, 0, PreOperational, true},
      {kStart, 0x33, 0, Operational},
      {kStart, kResetLink, 0, PreOperational, true},
      {kStart, kResetNode, 0, Initialising},
      {kStop, kStart, 0, Operational},
      {kStop, kPreOperational, 5, PreOperational},
      {kStop, kResetNode, 5, Initialising},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    command(c.before);
    hear(0x000, {c.code, c.addressee});
    EXPECT_EQ(node.state, c.after);
    // take() also empties the peer, so one row's boot-up is not counted in the next. A node reset
    // from pre-operational finishes in the same pass; from the other two states the node is still
    // Initialising here.
    EXPECT_EQ(peer.take().size(), c.bootsUp ? 1u : 0u);
    if (c.after != Initialising) continue;

    // The next tick finishes the reset, or the next frame, which is lost.
    if (c.before == kStart) node.CanOpenProcessTimers();
    // This start command only brings the reset to its end. The node comes out PreOperational, not
    // Operational, so the frame itself was not obeyed.
    if (c.before == kStop) peer.send(canFrame(0x000, {kStart, 0}));
    pass();
    EXPECT_EQ(node.state, PreOperational);
    EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x705, {0})));
  }
}

TEST_F(Node, BeatsWithItsStateEvenWhenStoppedButThenAnswersNothing) {
  // The ticks queue the heartbeats and the single pass delivers them. Ticks add up across calls:
  // nine and then one make the 100 ms, so a tick counts as 10 ms.
  const auto beats = [&](uint16_t periodMs, int ticks) {
    profile.ProducerHeartbeatTime = periodMs;
    for (int k = 0; k < ticks; ++k) node.CanOpenProcessTimers();
    pass();
    return peer.take();
  };
  open();
  EXPECT_THAT(beats(0, 300), IsEmpty());
  EXPECT_THAT(beats(100, 9), IsEmpty());
  EXPECT_THAT(beats(100, 1), ElementsAre(canFrame(0x705, {127})));
  command(0x02);
  hear(0x605, {0x40, 0x00, 0x10, 0, 0, 0, 0, 0});
  // 15 ms is no whole number of ticks, so beats come on ticks 2 and 4. If the extra 5 ms were
  // carried over, they would come on 2, 3 and 5.
  EXPECT_THAT(beats(15, 5), ElementsAre(canFrame(0x705, {4}), canFrame(0x705, {4})));
}

TEST_F(Node, CountsTheHeartbeatsThatItWatches) {
  const auto consumers = profile.objects().HeartbeatConsumers;
  consumers[0].cobId = 0x709;
  open();
  hear(0x709, {0});
  hear(0x709, {5});
  hear(0x70A, {0});
  EXPECT_EQ(consumers[0].frames, 2);
  EXPECT_EQ(consumers[0].bootUps, 1);
  EXPECT_EQ(consumers[1].frames, 0);

  // In every state.
  command(0x01);
  hear(0x709, {5});
  command(0x02);
  hear(0x709, {0});
  EXPECT_EQ(consumers[0].frames, 4);
  EXPECT_EQ(consumers[0].bootUps, 2);
}

// 0x7E4 is node 100's heartbeat, except while operational, where it may only be a receive PDO.
TEST_F(Node, WatchesNode100sHeartbeatUnlessOperational) {
  const auto consumers = profile.objects().HeartbeatConsumers;
  consumers[0].cobId = 0x7E4;
  open();
  hear(0x7E4, {0});
  EXPECT_EQ(consumers[0].frames, 1);
  EXPECT_EQ(consumers[0].bootUps, 1);
  command(0x01);
  hear(0x7E4, {0});
  EXPECT_EQ(consumers[0].frames, 1);
  command(0x02);
  hear(0x7E4, {4});
  EXPECT_EQ(consumers[0].frames, 2);
  EXPECT_EQ(consumers[0].bootUps, 1);
}

TEST_F(Node, ItsOwnSyncEndsTheNextReceivePass) {
  open();
  // Five frames reach the board before the node's SYNC is sent, and a sixth follows it. The count
  // reads 2 after one pass and 0 after the next, so it is no running total, and the uncounted
  // frames do not turn up later.
  for (int k = 0; k < 5; ++k) peer.send(canFrame(0x123));
  board.tick();
  node.CanOpenSendNmtNow(0x080, {}, 0);
  peer.send(canFrame(0x123));
  pass();
  EXPECT_EQ(node.port.framesReceived(), 2u);
  pass();
  EXPECT_EQ(node.port.framesReceived(), 0u);
}

TEST_F(Node, ExchangesEventDrivenPdosOnlyWhileOperational) {
  profile.RxPdoCommunicationTable[0] = {.cobId = 0x18A, .configured = true};
  profile.RxPdoCommunicationTable[1] = {.cobId = 0x28A, .configured = true, .transmissionType = 1};
  profile.RxPdoCommunicationTable[2] = {.cobId = 0x7E4, .configured = true};
  profile.TxPdoCommunicationTable[1] = {.cobId = kPdoInvalid | 0x30A, .configured = true};
  profile.TxPdoData[0] = {1, 2, 3, 4, 5, 6, 7, 8};
  const auto exchange = [&] {
    for (const uint32_t id : {0x18A, 0x28A, 0x7E4, 0x505}) hear(id, {0xAB, 0xCD});
    // The call returns true even when nothing goes out: before the node is operational, and for
    // PDO 2, whose id carries kPdoInvalid. PDO numbers start at 1, table indexes at 0.
    EXPECT_TRUE(node.CanOpenSendPdoNow(1, 4));
    EXPECT_TRUE(node.CanOpenSendPdoNow(2, 4));
    pass();
    std::vector<bool> fresh;
    for (const RxPdoBufferSlot& slot : profile.RxPdoBuffer) fresh.push_back(slot.fresh);
    return fresh;
  };
  open();
  EXPECT_THAT(exchange(), testing::Each(false));
  EXPECT_THAT(peer.take(), IsEmpty());

  node.CanOpenGoOperational();
  // The second buffer is not fresh because its PDO has type 1 and no SYNC is sent here.
  EXPECT_THAT(exchange(), ElementsAre(true, false, true, true));
  EXPECT_EQ(profile.RxPdoBuffer[0].data, (CanData{0xAB, 0xCD}));
  EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x000, {1, 0}), canFrame(0x185, {1, 2, 3, 4})));

  command(0x82);
  EXPECT_FALSE(profile.RxPdoBuffer[0].fresh);
}

TEST_F(Node, SendsASynchronousPdoOnEveryThirdSync) {
  profile.TxPdoCommunicationTable[1].transmissionType = 3;
  profile.TxPdoTimer[1].length = 1;
  profile.TxPdoData[1] = {42};
  open();
  hear(0x080);  // does not count while pre-operational
  command(0x01);
  // The PDO goes out on SYNC 3, 6 and 9. Had the one before the start counted, it would be 2, 5
  // and 8.
  for (int sync = 1; sync <= 9; ++sync) {
    hear(0x080);
    EXPECT_EQ(peer.take(), std::vector(sync % 3 == 0 ? 1 : 0, canFrame(0x285, {42}))) << sync;
  }
}

TEST_F(Node, ConsumesAndProducesTimeAsItsDictionarySays) {
  uint32_t cobId = 0x100;
  TimeOfDayRecord time;
  const OdEntry rows[] = {{}, {0x1012, ObjectCode::Variable, Access::ReadOnly, &cobId}};
  CanOpenImage clock(hardware, configs[0], {9, 9}, {.dictionary = ObjectDictionary(rows), .TimeRecord = &time});
  prepare(clock);
  clock.CanOpenOpen();
  pass(clock);

  // The first four bytes are 0xA2345678, lowest byte first. The top four bits are not part of the
  // milliseconds, yet the frame sent back must carry them again.
  const auto frame = canFrame(0x100, {0x78, 0x56, 0x34, 0xA2, 0x01, 0x02});
  for (const bool enabled : {false, true}) {
    // Bit 31 makes the node consume the time and bit 30 makes it produce it. The row points at
    // cobId, so the change works without reopening.
    if (enabled) cobId |= 0xC0000000;
    peer.send(frame);
    pass(clock);
    EXPECT_EQ(time.milliseconds, enabled ? 0x2345678u : 0u);
    EXPECT_EQ(time.days, enabled ? 0x0201 : 0);
    clock.CanOpenSendTime();
    pass(clock);
    EXPECT_EQ(peer.take(0x100), std::vector(enabled ? 1 : 0, frame));
  }
}

}  // namespace
}  // namespace kest::canopen
