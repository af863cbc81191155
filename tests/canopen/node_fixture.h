// One node on a simulated controller, with a peer on its bus.
#pragma once

#include <gmock/gmock.h>

#include "canopen/communication_profile.h"
#include "host/can/can_board.h"
#include "support/can_peer.h"
#include "support/rig.h"

namespace kest::canopen {

using support::canFrame;
using testing::ElementsAre;
using testing::IsEmpty;

// Node 5 at 500 kbit/s. It is not yet open.
struct NodeFixture : testing::Test {
  NodeFixture() {
    board.MSCANInit(configs);
    board.MSCANConnect(0);
    prepare(node);
  }

  static void prepare(CanOpenImage& image) {
    image.port.ControllerId = 0;
    image.port.BaudRate = 500;
    image.NodeId = 5;
  }

  // Opens the node and forgets its boot-up.
  void open() {
    node.cobIds.assign(profile.IdTable());
    ASSERT_TRUE(node.CanOpenOpen());
    pass();
    peer.take();
  }

  // Delivers what waits on the bus, runs a receive pass, and delivers the answers.
  void pass() { pass(node); }
  void pass(CanOpenImage& image) {
    board.tick();
    image.CanOpen();
    board.tick();
  }

  void hear(uint32_t id, std::initializer_list<uint8_t> bytes = {}) {
    peer.send(canFrame(id, bytes));
    pass();
  }
  void command(uint8_t code) { hear(0x000, {code, 0}); }

  SdoFrame ask(const SdoFrame& request) { return ask(node, request); }
  SdoFrame ask(CanOpenImage& image, const SdoFrame& request) {
    peer.send({0x605, 8, request.encode()});
    pass(image);
    const auto replies = peer.take(0x585);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? SdoFrame{} : SdoFrame::decode(replies[0].data);
  }

  support::Rig rig;
  host::CanBoard board;
  support::CanPeer peer{board.bus(0)};
  std::array<platform::CanControllerConfig, 3> configs;
  bool master = true;
  Hardware hardware{rig.platform(), board, master};
  CommunicationProfile profile{{.receive = 4, .transmit = 5, .transmitInUse = 4}};
  CanOpenImage node{hardware, configs[0], {.receive = 253, .transmit = 21}, profile.objects()};
  const PortCounters& counters = node.port.counters;
};

}  // namespace kest::canopen
