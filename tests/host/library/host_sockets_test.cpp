/*
 * Checks the sockets that the host gives the program, with real loopback sockets as the far end.
 * The program keeps its own port numbers and addresses: a port it binds appears on another host
 * port, and an address it dials has to be named with addPeer() first. The tests cover a disabled
 * network, a shut outside, closing during a wait, a long send and a port that is taken.
 */
#include <gmock/gmock.h>

#include "support/loopback.h"
#include "support/rig.h"

namespace kest::host {
namespace {

using namespace std::chrono_literals;
using namespace platform;
using support::FarEnd;

constexpr SocketAddress kConfigured{0x0A000001, 502};

SocketId listenOn(Sockets& sockets, uint16_t port) {
  const SocketId listener = sockets.socket(SocketKind::Stream);
  EXPECT_TRUE(sockets.bind(listener, port) && sockets.listen(listener, 1));
  return listener;
}

TEST(HostSockets, WithoutANetworkBindsSucceedNothingArrivesAndConnectsFail) {
  support::Rig rig;
  // The peer is named, so the failure below comes from the missing network and not from an unknown
  // address.
  rig.sockets.addPeer(kConfigured.ip, {kLoopback, 1});
  const SocketId listener = listenOn(rig.sockets, 666);
  EXPECT_EQ(listener, SocketId{3});
  // The accept never ends, so call() gives up after 10 s and returns false.
  EXPECT_FALSE(rig.kernel.call([&] { rig.sockets.accept(listener, nullptr); }, 10s));
  EXPECT_EQ(rig.sockets.connect(rig.sockets.socket(SocketKind::Stream), kConfigured), SocketStatus::Failed);
}

TEST(HostSockets, ConnectsOnlyToANamedPeer) {
  support::Rig rig({.network = true});
  const FarEnd server = FarEnd::bound(SOCK_STREAM);
  const SocketId socket = rig.sockets.socket(SocketKind::Stream);
  rig.sockets.setOption(socket, SocketOption::NonBlocking, 1);
  EXPECT_EQ(rig.sockets.connect(socket, server.address()), SocketStatus::Failed);

  rig.sockets.addPeer(kConfigured.ip, server.address());
  // A non-blocking connect may still be under way when it returns, so it is repeated until it
  // reports success.
  EXPECT_TRUE(rig.runUntil([&] { return rig.sockets.connect(socket, kConfigured) == SocketStatus::Ok; }));
  EXPECT_EQ(rig.sockets.connect(socket, kConfigured), SocketStatus::Ok);
}

TEST(HostSockets, WhileTheOutsideIsShutOutAPortIsBoundButNotServed) {
  support::Rig rig({.network = true});
  rig.queue.shutOutside(true);
  const SocketId listener = listenOn(rig.sockets, 666);
  // The connection is made although nobody accepts it yet, because the port is already listening.
  // It is handed over once the outside is let in.
  const FarEnd client = FarEnd::connectedTo(rig.tcpPort(666));
  SocketAddress peer;
  // The program sees its own port 666, not the host port that the client dialled.
  rig.spawn([&] { EXPECT_EQ(rig.sockets.localAddress(rig.sockets.accept(listener, &peer))->port, 666); });
  rig.runFor(1s);
  EXPECT_EQ(peer, SocketAddress{});
  rig.queue.shutOutside(false);
  EXPECT_TRUE(rig.runUntil([&] { return peer == client.address(); }));
}

TEST(HostSockets, ACloseEndsAWaitAndFreesThePortAtOnce) {
  support::Rig rig({.network = true});
  const SocketId listener = listenOn(rig.sockets, 666);
  // Empty means that accept has not returned; None means that it returned without a connection.
  std::optional<SocketId> accepted;
  rig.spawn([&] { accepted = rig.sockets.accept(listener, nullptr); });
  // Gives the task time to reach its accept, so that the close meets a wait under way.
  rig.runFor(5ms);
  rig.sockets.close(listener);
  listenOn(rig.sockets, 666);
  rig.runFor(5ms);
  EXPECT_EQ(accepted, SocketId::None);
}

TEST(HostSockets, ABlockingSendWaitsForASlowReader) {
  support::Rig rig({.network = true, .paced = true});
  const SocketId listener = listenOn(rig.sockets, 666);
  const std::string data(8 << 20, 'x');
  // One call has to deliver all 8,388,608 bytes. If it stopped when the buffers were full, the
  // reader would come up short.
  rig.spawn([&] { rig.sockets.send(rig.sockets.accept(listener, nullptr), bytesOf(data)); });
  rig.beside([&] { EXPECT_EQ(FarEnd::connectedTo(rig.tcpPort(666)).read(data.size()).size(), data.size()); });
}

TEST(HostSockets, APortThatCannotBeBoundIsReportedOnce) {
  support::Rig rig;
  const FarEnd rival = FarEnd::bound(SOCK_STREAM);
  const uint16_t taken = rival.address().port;
  std::vector<std::string> warnings;
  // The offset leads port 502 to the taken one: with 40000 taken it is 39498, and 502 + 39498 =
  // 40000.
  HostSockets sockets(rig.kernel, {.enabled = true, .portOffset = taken - 502, .warn = [&](std::string_view line) {
                                     warnings.emplace_back(line);
                                   }});
  const SocketId socket = sockets.socket(SocketKind::Stream);
  EXPECT_FALSE(sockets.bind(socket, 502));
  EXPECT_FALSE(sockets.bind(socket, 502));
  EXPECT_FALSE(sockets.listen(socket, 1));
  EXPECT_THAT(warnings, testing::ElementsAre(testing::HasSubstr("127.0.0.1:" + std::to_string(taken))));
}

}  // namespace
}  // namespace kest::host
