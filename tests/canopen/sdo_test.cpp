// The SDO server, and replies to the node's own clients.
#include "node_fixture.h"

namespace kest::canopen {
namespace {

struct Exchange {
  SdoFrame request;
  uint8_t command;
  uint32_t value = 0;
};

struct Sdo : NodeFixture {
  void check(CanOpenImage& image, std::initializer_list<Exchange> exchanges) {
    for (const auto& [request, command, value] : exchanges) {
      // Every reply must echo the index and sub-index of its request, so a row gives only the
      // command and value. With command 0x80 the value is the abort code.
      EXPECT_EQ(ask(image, request), (SdoFrame{command, request.index, request.subIndex, value}))
          << std::hex << int{request.command} << ' ' << request.index << '/' << int{request.subIndex};
    }
  }
};

TEST_F(Sdo, ServesTheCommunicationProfile) {
  profile.ProducerHeartbeatTime = 100;
  profile.Identity.serialNumber = 0x12345678;
  profile.Sdo1.addressServer(5);
  open();
  // Compared as raw bytes, because check() goes through SdoFrame both ways and would miss a byte
  // order that encode() and decode() both had wrong. The serial number 0x12345678 travels as 78 56
  // 34 12.
  hear(0x605, {0x40, 0x18, 0x10, 4, 0, 0, 0, 0});
  EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x585, {0x43, 0x18, 0x10, 4, 0x78, 0x56, 0x34, 0x12})));

  // Reads answer 0x4F, 0x4B or 0x43 for one, two or four bytes. The abort codes tell apart a
  // missing sub-index (0x06090011), a missing object (0x06020000), a write to a read-only entry
  // (0x06010002) and an unknown command (0x05040001).
  check(node, {
                  {{0x40, 0x1001, 0}, 0x4F, 0},
                  {{0x40, 0x1005, 0}, 0x43, 0x80},
                  {{0x40, 0x1017, 0}, 0x4B, 100},
                  {{0x40, 0x1017, 1}, 0x80, 0x06090011},
                  {{0x40, 0x1018, 0}, 0x4F, 4},
                  {{0x40, 0x1018, 5}, 0x80, 0x06090011},
                  {{0x40, 0x1018, 255}, 0x4B, 0x0623},
                  {{0x40, 0x1200, 2}, 0x43, 0x585},
                  {{0x40, 0x1281, 0}, 0x4F, 3},
                  {{0x40, 0x1403, 1}, 0x43, 0x505},
                  {{0x40, 0x1403, 4}, 0x80, 0x06090011},
                  {{0x40, 0x1804, 1}, 0x43, 0x0C000181},
                  {{0x40, 0x1804, 2}, 0x4F, 254},
                  {{0x40, 0x0020, 0}, 0x80, 0x06020000},
                  {{0x40, 0x0022, 0}, 0x80, 0x06020000},
                  {{0x40, 0x0023, 0}, 0x80, 0x06020000},
                  {{0x40, 0xFFFF, 0}, 0x80, 0x06020000},
                  {{0x2B, 0x1017, 0, 1}, 0x80, 0x06010002},
                  {{0x23, 0x1200, 1, 1}, 0x80, 0x06010002},
                  {{0x23, 0x2000, 0, 1}, 0x80, 0x06020000},
                  {{0x60, 0x1000, 0}, 0x80, 0x05040001},
                  {{0xC0, 0x1000, 0}, 0x80, 0x05040001},
                  {{0x80, 0x1000, 0}, 0x80, 0x05040001},
              });
}

TEST_F(Sdo, ChecksTheAccessAndLengthOfOtherObjects) {
  uint8_t byte = 0;
  uint16_t word = 0;
  uint32_t secret = 0;
  const HeartbeatConsumerEntry watched[] = {{0x1234, 9}};
  ConsumerHeartbeatTimes times{watched};
  const OdEntry rows[] = {{},
                          {0x1016, ObjectCode::Array, Access::ReadOnly, &times},
                          {0x2001, ObjectCode::Variable, Access::ReadWrite, &byte},
                          {0x2002, ObjectCode::Variable, Access::ReadWrite, &word},
                          {0x2004, ObjectCode::Variable, Access::WriteOnly, &secret}};
  CanOpenImage other(hardware, configs[0], {9, 9}, {ObjectDictionary(rows)});
  prepare(other);
  other.CanOpenOpen();
  pass(other);
  // A write must have the size of its variable. A one-byte write takes only the low byte, so 0x1FF
  // reads back as 0xFF. Access is checked before the sub-index: sub-index 1 of the write-only
  // 0x2004 gives the access code. Entry 1 of 0x1016 packs node 9 above the time 0x1234.
  check(other, {
                   {{0x2F, 0x2001, 0, 0x1FF}, 0x60},
                   {{0x2B, 0x2002, 0, 0x1234}, 0x60},
                   {{0x23, 0x2004, 0, 0x12345678}, 0x60},
                   {{0x2B, 0x2001, 0, 1}, 0x80, 0x06070012},
                   {{0x23, 0x2002, 0, 1}, 0x80, 0x06070010},
                   {{0x2F, 0x2004, 0, 1}, 0x80, 0x06070013},
                   {{0x40, 0x2001, 0}, 0x4F, 0xFF},
                   {{0x40, 0x2002, 0}, 0x4B, 0x1234},
                   {{0x40, 0x2004, 1}, 0x80, 0x06010001},
                   {{0x40, 0x1016, 1}, 0x43, 0x00091234},
                   {{0x40, 0x1016, 2}, 0x80, 0x06090011},
               });
  // Looked at directly, as the object cannot be read over SDO. The refused one-byte write must
  // have changed nothing.
  EXPECT_EQ(secret, 0x12345678u);
}

TEST_F(Sdo, ChangesAPdoOnlyWhilePreOperationalAndSwitchedOff) {
  open();
  // The rows depend on their order: sub-index 2 is refused until the second row sets bit 31 of the
  // COB-ID, which switches the PDO off.
  check(node, {
                  {{0x2F, 0x1400, 2, 255}, 0x80, 0x08000022},
                  {{0x23, 0x1400, 1, 0x80000205}, 0x60},
                  {{0x2F, 0x1400, 2, 255}, 0x60},
                  {{0x2B, 0x1400, 3, 0x1234}, 0x60},
                  {{0x40, 0x1400, 3}, 0x4B, 0x1234},
                  {{0x2F, 0x1400, 0, 1}, 0x80, 0x06010002},
                  {{0x2B, 0x1400, 1, 1}, 0x80, 0x06070013},
                  {{0x23, 0x1400, 5, 1}, 0x80, 0x06070010},
              });
  command(0x01);
  // The PDO is still switched off, so it is the operational state that refuses this.
  check(node, {{{0x2F, 0x1400, 2, 254}, 0x80, 0x08000022}});
}

TEST_F(Sdo, AReceivePdoFollowsItsNewCobId) {
  // Returns to pre-operational so that a later SDO write is accepted, and clears the flag as it
  // reads it so that the next call starts afresh.
  const auto takes = [&](uint32_t id) {
    command(0x01);
    hear(id, {1});
    command(0x80);
    return std::exchange(profile.RxPdoBuffer[0].fresh, false);
  };
  open();
  EXPECT_TRUE(takes(0x205));
  ask({0x23, 0x1400, 1, 0x80000205});
  EXPECT_FALSE(takes(0x205));
  // Bit 31 is clear in the new id, so this also switches the PDO on again. The link reset further
  // down restores the default, 0x200 + 5.
  node.CanOpenChangeCobId(1, PdoDirection::Receive, 0x555);
  EXPECT_FALSE(takes(0x205));
  EXPECT_TRUE(takes(0x555));
  command(0x82);
  EXPECT_TRUE(takes(0x205));
}

TEST_F(Sdo, APdoThatIsMadeSynchronousIsSentWithinItsPeriod) {
  open();
  // The type may change only while bit 31 is set, hence off, change, on. With type 1 the first
  // SYNC is enough. The frame is empty because no length is set here.
  ask({0x23, 0x1800, 1, 0x80000185});
  ask({0x2F, 0x1800, 2, 1});
  ask({0x23, 0x1800, 1, 0x185});
  command(0x01);
  hear(0x080);
  EXPECT_THAT(peer.take(), ElementsAre(canFrame(0x185)));
}

TEST_F(Sdo, AReplyReachesEveryClientOfItsServer) {
  for (SdoParameter& client : profile.cSdo) client.addressServer(9);
  open();
  hear(0x589, {0x43, 1, 2, 3, 4, 5, 6, 7});
  // Comes from server 10, which no client uses, so counters and data must stay as the first reply
  // left them.
  hear(0x58A, {0x80});
  for (const SdoReplyBuffer& reply : profile.ResponseDataSdo) {
    EXPECT_EQ(reply.counter, 1);
    EXPECT_EQ(reply.data, (CanData{0x43, 1, 2, 3, 4, 5, 6, 7}));
  }
}

}  // namespace
}  // namespace kest::canopen
