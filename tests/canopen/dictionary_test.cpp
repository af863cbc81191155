// Every entry of a network-3 node's dictionary, and the node ids it takes, as a peer on the bus hears them.
#include "node_fixture.h"

namespace kest::canopen {
namespace {

constexpr uint8_t kUp = 0x40, kUp1 = 0x4F, kUp2 = 0x4B, kUp4 = 0x43, kDown = 0x60, kAbort = 0x80;
constexpr uint8_t kDown1 = 0x2F, kDown2 = 0x2B, kDown4 = 0x23;

constexpr uint32_t kUnknownCommand = 0x05040001, kWriteOnly = 0x06010001, kReadOnly = 0x06010002,
                   kNoObject = 0x06020000, kLengthMismatch = 0x06070010, kTooHigh = 0x06070012, kTooLow = 0x06070013,
                   kNoSubIndex = 0x06090011, kWrongState = 0x08000022;

struct Row {
  uint8_t command;
  uint16_t index;
  uint8_t subIndex;
  uint32_t data;
  uint8_t answer;
  uint32_t value;  // the answer's data, or its abort code
};

struct Dictionary : NodeFixture {
  // Each row in turn; a download that is taken stays taken for the rows after it.
  void check(std::initializer_list<Row> rows, uint32_t nodeId = 5) {
    for (const Row& row : rows) {
      peer.send({0x600 + nodeId, 8, SdoFrame{row.command, row.index, row.subIndex, row.data}.encode()});
      pass();
      const auto replies = peer.take(0x580 + nodeId);
      ASSERT_EQ(replies.size(), 1u) << std::hex << row.index;
      EXPECT_EQ(SdoFrame::decode(replies[0].data), (SdoFrame{row.answer, row.index, row.subIndex, row.value}))
          << std::hex << int{row.command} << ' ' << row.index << '/' << int{row.subIndex};
    }
  }

  // Distinct values, so that two fields swapped answer wrongly.
  void distinguish() {
    profile.ProducerHeartbeatTime = 500;
    profile.Identity = {.vendorId = 0x11, .productCode = 0x22, .revision = 0x33, .serialNumber = 0x44};
    profile.Sdo1.addressServer(5);
    profile.cSdo[0].addressServer(0x21);
    profile.cSdo[0].peerNodeId = 0x21;
    profile.cSdo[1].addressServer(0x22);
    profile.cSdo[1].peerNodeId = 0x22;
  }
};

// The communication objects: each variable by its type, each record by its sub-indices; anything else is refused.
TEST_F(Dictionary, EveryEntryAnswersAnUpload) {
  distinguish();
  open();
  check({
      {kUp, 0x1000, 0, 0, kUp4, 0},  // device type
      {kUp, 0x1000, 1, 0, kAbort, kNoSubIndex},
      {kUp, 0x1001, 0, 0, kUp1, 0},  // error register
      {kUp, 0x1001, 1, 0, kAbort, kNoSubIndex},
      {kUp, 0x1002, 0, 0, kUp4, 0},  // manufacturer status register
      {kUp, 0x1005, 0, 0, kUp4, 0x80},
      {kUp, 0x1017, 0, 0, kUp2, 500},
      {kUp, 0x1017, 1, 0, kAbort, kNoSubIndex},
      // Identity
      {kUp, 0x1018, 0, 0, kUp1, 4},
      {kUp, 0x1018, 1, 0, kUp4, 0x11},
      {kUp, 0x1018, 2, 0, kUp4, 0x22},
      {kUp, 0x1018, 3, 0, kUp4, 0x33},
      {kUp, 0x1018, 4, 0, kUp4, 0x44},
      {kUp, 0x1018, 5, 0, kAbort, kNoSubIndex},
      {kUp, 0x1018, 255, 0, kUp2, 0x0623},
      // The server, and the two clients with their peers
      {kUp, 0x1200, 0, 0, kUp1, 2},
      {kUp, 0x1200, 1, 0, kUp4, 0x605},
      {kUp, 0x1200, 2, 0, kUp4, 0x585},
      {kUp, 0x1200, 3, 0, kUp1, 0},
      {kUp, 0x1200, 4, 0, kAbort, kNoSubIndex},
      {kUp, 0x1200, 255, 0, kUp2, 0x0622},
      {kUp, 0x1280, 0, 0, kUp1, 3},
      {kUp, 0x1280, 1, 0, kUp4, 0x621},
      {kUp, 0x1280, 2, 0, kUp4, 0x5A1},
      {kUp, 0x1280, 3, 0, kUp1, 0x21},
      {kUp, 0x1280, 255, 0, kUp2, 0x0622},
      {kUp, 0x1281, 1, 0, kUp4, 0x622},
      {kUp, 0x1281, 2, 0, kUp4, 0x5A2},
      {kUp, 0x1281, 3, 0, kUp1, 0x22},
      {kUp, 0x1282, 0, 0, kAbort, kNoObject},
      // Receive PDOs 1 to 4 take the predefined connection set, and every sub-index but the reserved 4 is served
      {kUp, 0x1400, 0, 0, kUp1, 5},
      {kUp, 0x1400, 1, 0, kUp4, 0x205},
      {kUp, 0x1400, 2, 0, kUp1, 254},
      {kUp, 0x1400, 3, 0, kUp2, 0},
      {kUp, 0x1400, 4, 0, kAbort, kNoSubIndex},
      {kUp, 0x1400, 5, 0, kUp2, 0},
      {kUp, 0x1400, 6, 0, kAbort, kNoSubIndex},
      {kUp, 0x1400, 255, 0, kUp2, 0x2020},
      {kUp, 0x1401, 1, 0, kUp4, 0x305},
      {kUp, 0x1402, 1, 0, kUp4, 0x405},
      {kUp, 0x1403, 1, 0, kUp4, 0x505},
      {kUp, 0x1404, 1, 0, kAbort, kNoObject},
      // Transmit PDOs 1 to 4 likewise; the fifth keeps its unassigned COB-ID
      {kUp, 0x1800, 0, 0, kUp1, 5},
      {kUp, 0x1800, 1, 0, kUp4, 0x185},
      {kUp, 0x1800, 2, 0, kUp1, 254},
      {kUp, 0x1800, 3, 0, kUp2, 0},
      {kUp, 0x1800, 5, 0, kUp2, 0},
      {kUp, 0x1800, 255, 0, kUp2, 0x2020},
      {kUp, 0x1801, 1, 0, kUp4, 0x285},
      {kUp, 0x1802, 1, 0, kUp4, 0x385},
      {kUp, 0x1803, 1, 0, kUp4, 0x485},
      {kUp, 0x1804, 1, 0, kUp4, 0x0C000181},
      {kUp, 0x1805, 1, 0, kAbort, kNoObject},
      // No object
      {kUp, 0x1003, 0, 0, kAbort, kNoObject},
      {kUp, 0x1016, 0, 0, kAbort, kNoObject},
      {kUp, 0x2000, 0, 0, kAbort, kNoObject},
  });
}

// Only a PDO's parameters are written over SDO: everything else is read-only to a peer.
TEST_F(Dictionary, EveryOtherEntryRefusesADownload) {
  distinguish();
  open();
  check({
      {kDown4, 0x1000, 0, 1, kAbort, kReadOnly},
      {kDown4, 0x1000, 1, 1, kAbort, kNoSubIndex},
      {kDown1, 0x1001, 0, 1, kAbort, kReadOnly},
      {kDown1, 0x1001, 1, 1, kAbort, kNoSubIndex},
      {kDown4, 0x1002, 0, 1, kAbort, kReadOnly},
      {kDown4, 0x1005, 0, 0x81, kAbort, kReadOnly},
      {kDown2, 0x1017, 0, 100, kAbort, kReadOnly},
      {kDown4, 0x1018, 1, 1, kAbort, kReadOnly},
      {kDown4, 0x1200, 1, 0x606, kAbort, kReadOnly},
      {kDown4, 0x1280, 1, 0x606, kAbort, kReadOnly},
      {kDown1, 0x0020, 0, 1, kAbort, kNoObject},  // row 0, which no request reaches
      {kDown1, 0x0022, 0, 1, kAbort, kReadOnly},
      {kDown1, 0x0023, 0, 1, kAbort, kReadOnly},
      {kDown4, 0x2000, 0, 1, kAbort, kNoObject},
  });
  check({{kUp, 0x1005, 0, 0, kUp4, 0x80}, {kUp, 0x1017, 0, 0, kUp2, 500}, {kUp, 0x1200, 1, 0, kUp4, 0x605}});
}

// A PDO changes only while the node is pre-operational and the PDO switched off (or being switched off), each
// sub-index with its own length; each field then answers what was written to it.
TEST_F(Dictionary, APdoTakesItsParametersWhileSwitchedOff) {
  open();
  check({
      {kDown1, 0x1800, 2, 1, kAbort, kWrongState},  // valid, and not switched off by this write
      {kDown4, 0x1800, 1, 0x80000185, kDown, 0},
      {kUp, 0x1800, 1, 0, kUp4, 0x80000185},
      {kDown1, 0x1800, 2, 7, kDown, 0},
      {kDown2, 0x1800, 3, 0x1234, kDown, 0},
      {kDown2, 0x1800, 5, 0x5678, kDown, 0},
      {kUp, 0x1800, 2, 0, kUp1, 7},
      {kUp, 0x1800, 3, 0, kUp2, 0x1234},
      {kUp, 0x1800, 5, 0, kUp2, 0x5678},
      {kDown1, 0x1800, 0, 1, kAbort, kReadOnly},
      {kDown2, 0x1800, 255, 1, kAbort, kReadOnly},
      {kDown2, 0x1800, 4, 1, kAbort, kNoSubIndex},
      {kDown2, 0x1800, 1, 1, kAbort, kTooLow},
      {kDown4, 0x1800, 2, 1, kAbort, kLengthMismatch},
      {kDown1, 0x1800, 3, 1, kAbort, kLengthMismatch},
      {kDown4, 0x1800, 5, 1, kAbort, kLengthMismatch},
      {kDown4, 0x1800, 1, 0x195, kDown, 0},
      {kUp, 0x1800, 1, 0, kUp4, 0x195},
      {kDown2, 0x1800, 5, 1, kAbort, kWrongState},
      // A write that switches the PDO off is taken while it is valid.
      {kDown4, 0x1401, 1, 0x80000311, kDown, 0},
      {kUp, 0x1401, 1, 0, kUp4, 0x80000311},
  });
  command(0x01);
  check({{kDown4, 0x1401, 1, 0x80000312, kAbort, kWrongState}, {kUp, 0x1800, 5, 0, kUp2, 0x5678}});
  command(0x02);
  peer.send({0x605, 8, SdoFrame{kUp, 0x1800, 5}.encode()});
  pass();
  EXPECT_THAT(peer.take(), IsEmpty());  // a stopped node answers no SDO
}

// A command that is neither an initiate upload nor an initiate download is refused, whatever it names.
TEST_F(Dictionary, OnlyExpeditedRequestsAreServed) {
  open();
  check({
      {0x00, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0x60, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0x80, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0xA0, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0xC0, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0xE0, 0x1017, 0, 0, kAbort, kUnknownCommand},
      {0x42, 0x1017, 0, 0, kUp2, 0},
      {0x3F, 0x2000, 0, 0, kAbort, kNoObject},
  });
}

// An upload checks a 32-bit variable's access before its sub-index, the narrower ones the other way round.
TEST_F(Dictionary, AWriteOnlyVariableIsNotRead) {
  uint8_t byte = 0;
  uint16_t word = 0;
  uint32_t wide = 0;
  const OdEntry rows[] = {{},
                          {0x2001, ObjectCode::Variable, Access::WriteOnly, &byte},
                          {0x2002, ObjectCode::Variable, Access::WriteOnly, &word},
                          {0x2004, ObjectCode::Variable, Access::WriteOnly, &wide},
                          {0x2104, ObjectCode::Variable, Access::Constant, &wide}};
  CanOpenImage other(hardware, configs[0], {9, 9}, {ObjectDictionary(rows)});
  prepare(other);
  other.CanOpenOpen();
  pass(other);
  peer.take();
  const Row cases[] = {
      {kUp, 0x2001, 0, 0, kAbort, kWriteOnly},   {kUp, 0x2001, 1, 0, kAbort, kNoSubIndex},
      {kUp, 0x2002, 0, 0, kAbort, kWriteOnly},   {kUp, 0x2002, 1, 0, kAbort, kNoSubIndex},
      {kUp, 0x2004, 0, 0, kAbort, kWriteOnly},   {kUp, 0x2004, 1, 0, kAbort, kWriteOnly},
      {kDown4, 0x2104, 0, 1, kAbort, kReadOnly}, {kDown1, 0x2001, 0, 1, kDown, 0},
      {kDown2, 0x2002, 0, 2, kDown, 0},          {kDown4, 0x2004, 0, 3, kDown, 0},
  };
  for (const Row& row : cases) {
    EXPECT_EQ(ask(other, {row.command, row.index, row.subIndex, row.data}),
              (SdoFrame{row.answer, row.index, row.subIndex, row.value}))
        << std::hex << int{row.command} << ' ' << row.index << '/' << int{row.subIndex};
  }
  EXPECT_EQ(byte, 1);
  EXPECT_EQ(word, 2);
  EXPECT_EQ(wide, 3u);
}

// A node id from 1 to 127 opens the port and is heard in the boot-up, the heartbeat, the SDO COB-IDs and the
// predefined PDOs; any other is refused and nothing is sent.
TEST_F(Dictionary, EveryNodeIdFrom1To127IsTaken) {
  const struct {
    uint8_t nodeId;
    bool taken;
  } cases[] = {{0, false}, {1, true}, {126, true}, {127, true}, {128, false}, {200, false}, {255, false}};
  profile.ProducerHeartbeatTime = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.nodeId});
    node.CanOpenClose();
    pass();
    peer.take();
    node.NodeId = c.nodeId;
    profile.Sdo1.addressServer(c.nodeId);
    node.cobIds.assign(profile.IdTable());
    EXPECT_EQ(node.CanOpenOpen(), c.taken);
    EXPECT_EQ(node.isOpen(), c.taken);
    node.CanOpenProcessTimers();
    pass();
    if (!c.taken) {
      EXPECT_THAT(peer.take(), IsEmpty());
      continue;
    }
    const uint32_t id = c.nodeId;
    EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x700 + id, {0}), canFrame(0x700 + id, {127})));
    check({{kUp, 0x1400, 1, 0, kUp4, 0x200 + id}, {kUp, 0x1803, 1, 0, kUp4, 0x480 + id}}, id);
  }
}

// The heartbeat carries the NMT state, at the period of object 0x1017 rounded up to the 10 ms tick.
TEST_F(Dictionary, TheHeartbeatCarriesTheStateAtItsPeriod) {
  const auto beats = [&](uint16_t periodMs, int ticks) {
    profile.ProducerHeartbeatTime = periodMs;
    size_t count = 0;
    for (int k = 0; k < ticks; ++k) {
      node.CanOpenProcessTimers();
      pass();
      count += peer.take(0x705).size();
    }
    return count;
  };
  open();
  beats(10, 1);
  EXPECT_EQ(beats(1000, 99), 0u);
  EXPECT_EQ(beats(1000, 1), 1u);
  EXPECT_EQ(beats(500, 100), 2u);
  EXPECT_EQ(beats(10, 7), 7u);
  EXPECT_EQ(beats(11, 10), 5u);
  for (const auto& [code, state] : {std::pair{0x01, 5}, {0x02, 4}, {0x80, 127}}) {
    command(code);
    profile.ProducerHeartbeatTime = 10;
    node.CanOpenProcessTimers();
    pass();
    EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x705, {static_cast<uint8_t>(state)}))) << code;
  }
}

// A receive PDO is taken only with an event-driven type, 253 to 255; a transmit PDO goes out by itself on every n-th
// SYNC only with a type n from 1 to 240.
TEST_F(Dictionary, APdoIsExchangedByItsTransmissionType) {
  const struct {
    uint8_t type;
    bool taken;
    int sentIn241Syncs;
  } cases[] = {{0, false, 0},   {1, false, 241}, {2, false, 120}, {240, false, 1}, {241, false, 0},
               {252, false, 0}, {253, true, 0},  {254, true, 0},  {255, true, 0}};
  profile.TxPdoTimer[0].length = 1;
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(int{c.type});
    profile.RxPdoCommunicationTable[0].transmissionType = c.type;
    profile.TxPdoCommunicationTable[0].transmissionType = c.type;
    command(0x82);
    command(0x01);
    peer.take();
    hear(0x205, {1});
    EXPECT_EQ(std::exchange(profile.RxPdoBuffer[0].fresh, false), c.taken);
    size_t sent = 0;
    for (int sync = 0; sync < 241; ++sync) {
      hear(0x080);
      sent += peer.take(0x185).size();
    }
    EXPECT_EQ(sent, static_cast<size_t>(c.sentIn241Syncs));
  }
}

}  // namespace
}  // namespace kest::canopen
