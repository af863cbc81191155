/*
 * Exercises the TCP and UDP device rows over real sockets of the host, with FarEnd as the partner
 * outside the module. The fixture opens the rows with init_devs(), but the first TCP row has no
 * connection until connect() puts an accepted socket into it. timed() runs a call as a task and
 * leaves the length of its wait in tookMs; received() then shows what the call put into the shared
 * buffer.
 */
#include <gmock/gmock.h>

#include "support/loopback.h"
#include "support/rig.h"

namespace kest::platform {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using support::FarEnd;
using testing::ElementsAre;

struct SocketDriversTest : testing::Test {
  SocketDriversTest() {
    devices.PentEthPortIP[kUdp5002Device] = kConfiguredPeer;
    rig.run([&] { devices.init_devs(); });
  }

  // Puts an accepted connection into the first TCP row, as the Modbus code does.
  FarEnd connect() {
    // The listener is made at the first call and serves the later ones. The far end connects
    // before accept() runs, so a connection is already waiting; its socket replaces the one in the
    // row.
    if (listener == SocketId::None) {
      listener = rig.sockets.socket(SocketKind::Stream);
      EXPECT_TRUE(rig.sockets.bind(listener, 502) && rig.sockets.listen(listener, 1));
    }
    FarEnd peer = FarEnd::connectedTo(rig.tcpPort(502));
    rig.run([&] { devices.sockState(kTcp1Device)->socket = rig.sockets.accept(listener, nullptr); });
    return peer;
  }

  DeviceResult timed(const std::function<DeviceResult()>& call) {
    const int64_t start = rig.nowMs();
    DeviceResult result = 0;
    rig.run([&] { result = call(); });
    tookMs = rig.nowMs() - start;
    return result;
  }
  DeviceResult receive(int device) {
    return timed([&] { return devices.HVIO_devRecvfrom(device, buffer); });
  }
  std::string_view received(size_t count) const { return textOf(std::span(buffer).first(count)); }

  static constexpr uint32_t kConfiguredPeer = 0x0A000001;
  support::Rig rig{{.network = true}};
  Devices& devices = rig.platform().devices;
  std::array<uint8_t, 256> buffer{};
  int64_t tookMs = 0;
  SocketId listener = SocketId::None;
};

TEST_F(SocketDriversTest, BadNumbersTheNullDeviceAndRowsOfTheOtherCpu) {
  EXPECT_EQ(static_cast<uint32_t>(devices.HVIO_devPuts(9, "x")), 0x80000000);
  EXPECT_EQ(devices.HVIO_devPuts(-1, "x"), E_DEV_UNUSABLE);
  // A read from a number outside the table returns 0, where a write returns an error.
  EXPECT_EQ(devices.HVIO_devRead(9, buffer), 0);
  EXPECT_EQ(timed([&] { return devices.HVIO_devPuts(kNullDevice, "x"); }), E_DEV_TIMEOUT);
  EXPECT_EQ(tookMs, 100);

  EXPECT_EQ(*devices.devtab[kTcp1Device].status, 12);
  EXPECT_EQ(receive(kTcp1Device), E_DEV_UNUSABLE);
  const FarEnd peer = connect();
  devices.CpuSlot = kSecondCpuSlot;
  // From the second CPU's slot both rows wait a full second before they report E_DEV_OTHER_CPU,
  // even the TCP row with its live connection. A write gives E_DEV_UNUSABLE instead.
  for (const int device : {kTcp1Device, kUdp5001Device}) {
    EXPECT_EQ(receive(device), E_DEV_OTHER_CPU);
    EXPECT_EQ(tookMs, 1000);
    EXPECT_EQ(devices.HVIO_devPutc(device, 'x'), E_DEV_UNUSABLE);
  }
}

TEST_F(SocketDriversTest, TcpTakesOneFrameAtATimeAndAwaitsALateBody) {
  const FarEnd peer = connect();
  // The last two of the six header bytes hold the length of the body, so the frame has 6 + 5 = 11
  // bytes. The s suffix is needed because a plain literal would end at its first zero byte.
  const std::string frame = "\0\1\0\0\0\5hello"s;
  // Behind the first frame come a header of length 0, which is passed over without a result, and 7
  // bytes of the next frame: its header and the h. The other 4 bytes follow at 30 ms, within the
  // timeout of 100.
  peer.write(frame + "\0\0\0\0\0\0"s + frame.substr(0, 7));
  EXPECT_EQ(receive(kTcp1Device), 11);
  EXPECT_EQ(received(11), frame);

  devices.HVIO_devControl(kTcp1Device, DevControlCode::ReceiveTimeout, 100);
  buffer = {};
  rig.queue.post(30ms, [&] { peer.write(frame.substr(7)); });
  EXPECT_EQ(receive(kTcp1Device), 11);
  EXPECT_EQ(received(11), frame);
}

TEST_F(SocketDriversTest, TcpWaitsOutASilentPeerButNotOneThatHasGone) {
  devices.HVIO_devControl(kTcp1Device, DevControlCode::ReceiveTimeout, 100);
  const FarEnd silent = connect();
  silent.write("\0\1\0");
  EXPECT_EQ(receive(kTcp1Device), E_DEV_TIMEOUT);
  EXPECT_EQ(tookMs, 110);

  const std::string frame = "\0\1\0\0\0\5hello"s;
  // Lingering for zero seconds makes close() send a reset instead of an orderly end. The option
  // has to be set before the close.
  const linger reset{1, 0};
  const struct {
    std::string sent;
    bool resets;
  } cases[] = {{"", false}, {"", true}, {frame.substr(0, 3), false}, {frame.substr(0, 8), true}, {frame, false}};
  for (const auto& [sent, resets] : cases) {
    SCOPED_TRACE(testing::Message() << sent.size() << " bytes, then " << (resets ? "a reset" : "a close"));
    FarEnd peer = connect();
    peer.write(sent);
    if (resets) ::setsockopt(peer.fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    peer.close();
    // A complete frame is still delivered after the peer has gone, and the next read meets the
    // end. A lost peer gives the same E_DEV_TIMEOUT as a silent one, but after 0 ms instead of
    // 110.
    if (sent == frame) {
      EXPECT_EQ(receive(kTcp1Device), 11);
    }
    EXPECT_EQ(receive(kTcp1Device), E_DEV_TIMEOUT);
    EXPECT_EQ(tookMs, 0);
  }
}

TEST_F(SocketDriversTest, TcpStoresNoBodyThatDoesNotFit) {
  const FarEnd peer = connect();
  // 0xFA is 250, and 6 + 250 = 256 just fills the buffer. 0xFB would need 257, so no b is stored
  // and buffer[6] still holds an a.
  peer.write("\0\0\0\0\0\xFA"s + std::string(250, 'a') + "\0\0\0\0\0\xFB"s + std::string(251, 'b'));
  EXPECT_EQ(receive(kTcp1Device), 256);
  EXPECT_EQ(receive(kTcp1Device), E_DEV_TIMEOUT);
  EXPECT_EQ(buffer[6], 'a');
}

TEST_F(SocketDriversTest, TcpSendsAndReportsAFailedSend) {
  FarEnd peer = connect();
  EXPECT_EQ(devices.HVIO_devPutc(kTcp1Device, 0x141), 0);
  EXPECT_EQ(devices.HVIO_devSendto(kTcp1Device, bytesOf("bc")), 0);
  devices.HVIO_devControl(kTcp1Device, DevControlCode::Cursor, 3, 1);
  devices.HVIO_devControl(kTcp1Device, DevControlCode::WideCursor, 1, 50);
  EXPECT_EQ(peer.read(6), "Abc\xC3\xC0\xC1");
  peer.close();
  // A send can still succeed after the peer has closed, as TCP learns of it from the answer to
  // that send. The write is therefore repeated until one fails.
  EXPECT_TRUE(rig.runUntil([&] { return devices.HVIO_devPuts(kTcp1Device, "x") == E_DEV_UNUSABLE; }));
}

TEST_F(SocketDriversTest, ABlockedReadEndsWithDataOrWhenAnotherTaskCloses) {
  const FarEnd peer = connect();
  rig.queue.post(1s, [&] { peer.write("\xFF"); });
  EXPECT_EQ(timed([&] { return devices.HVIO_devGetc(kTcp1Device); }), 255);

  *devices.devtab[kTcp1Device].status = 6;
  rig.spawn([&] { devices.HVIO_devClose(kTcp1Device); }, 200);
  EXPECT_EQ(timed([&] { return devices.HVIO_devRead(kTcp1Device, buffer); }), E_DEV_UNUSABLE);
  EXPECT_EQ(*devices.devtab[kTcp1Device].status, 12);
  EXPECT_EQ(peer.read(1), "");
}

TEST_F(SocketDriversTest, UdpAnswersTheLastSender) {
  // This row writes to the sender of the last datagram it has read, so before the first one there
  // is nobody to write to.
  EXPECT_EQ(devices.HVIO_devPuts(kSimulatorDevice, "to nobody"), E_DEV_UNUSABLE);
  const FarEnd peer = FarEnd::connectedTo(rig.udpPort(5005), SOCK_DGRAM);
  rig.queue.post(1min, [&] { peer.write("ping"); });
  EXPECT_EQ(timed([&] { return devices.HVIO_devRead(kSimulatorDevice, buffer); }), 4);
  EXPECT_EQ(received(4), "ping");
  EXPECT_EQ(devices.HVIO_devPuts(kSimulatorDevice, "pong"), 0);
  EXPECT_EQ(peer.read(4), "pong");
}

TEST_F(SocketDriversTest, UdpWritesToTheConfiguredPeerOnlyWhereTheHostRoutesIt) {
  const FarEnd peer = FarEnd::bound(SOCK_DGRAM);
  // Giving the peer's address does not help. The row sends to kConfiguredPeer, which the host
  // cannot reach until addPeer() maps it to the far end.
  EXPECT_EQ(devices.HVIO_devSendto(kUdp5002Device, bytesOf("no"), peer.address()), E_DEV_UNUSABLE);
  rig.sockets.addPeer(kConfiguredPeer, peer.address());
  EXPECT_EQ(devices.HVIO_devPuts(kUdp5002Device, "yes"), 0);
  EXPECT_EQ(peer.read(3), "yes");
}

TEST_F(SocketDriversTest, UdpTimeoutsAreCutToUnitsOf5Ms) {
  // 12 waits 10 and 1004 waits 1000, but 10 waits 5. The 1 is raised to the shortest wait, 5.
  for (const auto& [asked, waited] : {std::pair{1, 5}, {10, 5}, {12, 10}, {1004, 1000}}) {
    devices.HVIO_devControl(kUdp5001Device, DevControlCode::ReceiveTimeout, asked);
    EXPECT_EQ(receive(kUdp5001Device), E_DEV_TIMEOUT);
    EXPECT_EQ(tookMs, waited);
  }
}

TEST_F(SocketDriversTest, APortInUseSetsTheFaultAndDeletionLeavesNothingOpen) {
  // The devices are deleted first to free port 5001 for the rival, and to count the semaphores
  // with no device open. The last deletion must come back to that count.
  rig.run([&] { devices.DeleteDevs(); });
  const size_t semaphores = rig.kernel.semaphoreCount();
  const SocketId rival = rig.sockets.socket(SocketKind::Datagram);
  ASSERT_TRUE(rig.sockets.bind(rival, 5001));
  rig.run([&] { devices.init_devs(); });
  EXPECT_TRUE(*devices.devtab[kUdp5001Device].fault);
  EXPECT_FALSE(*devices.devtab[kUdp5002Device].fault);
  EXPECT_EQ(receive(kUdp5001Device), E_DEV_UNUSABLE);

  rig.sockets.close(rival);
  rig.run([&] { devices.DeleteDevs(); });
  EXPECT_EQ(rig.sockets.openCount(), 0);
  EXPECT_EQ(rig.kernel.semaphoreCount(), semaphores);
  EXPECT_EQ(devices.sockState(kTcp1Device), nullptr);
}

TEST_F(SocketDriversTest, FirewallFollowsTheDevicesWhileSecurityIsOn) {
  std::string log;
  const auto rule = [&](const char* name) {
    return [&log, name](uint16_t port) {
      log += name + std::to_string(port);
      // Rules for port 5002 fail both ways, which gives one event for the removal and one for the
      // adding. The device opens without a fault all the same.
      return port != 5002;
    };
  };
  Symbols& symbols = rig.library.symbols();
  symbols.HVCheckSecurityState = [] { return true; };
  symbols.HVFirewallAddTCPPortRule = rule(" +t");
  symbols.HVFirewallRemoveTCPPortRule = rule(" -t");
  symbols.HVFirewallAddUDPPortRule = rule(" +u");
  symbols.HVFirewallRemoveUDPPortRule = rule(" -u");
  rig.run([&] {
    devices.DeleteDevs();
    devices.init_devs();
  });
  EXPECT_EQ(log, " -t502 -u5001 -u5002 -u5005 +t502 +u5001 +u5002 +u5005");
  EXPECT_THAT(rig.eventTexts(), ElementsAre(testing::StartsWith("FirewallRuleRemove failed.  TaskID 0x"),
                                            testing::StartsWith("FirewallRuleAdd failed.  TaskID 0x")));
  EXPECT_FALSE(*devices.devtab[kUdp5002Device].fault);
}

}  // namespace
}  // namespace kest::platform
