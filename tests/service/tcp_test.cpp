// Sessions over real loopback sockets, on the virtual clock.
#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <deque>
#include <thread>

#include "bench.h"

namespace kest::service {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::HasSubstr;

Bytes frame(uint8_t type, const Bytes& payload) { return Bytes{type} + u16(payload.size()) + payload; }

Bytes repeated(const Bytes& bytes, int times) {
  Bytes all;
  for (int k = 0; k < times; ++k) all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

// Connects and at once closes or resets, while the control does not run.
void probe(uint16_t port, bool reset) {
  const host::Descriptor socket(::socket(AF_INET, SOCK_STREAM, 0));
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}};
  EXPECT_EQ(::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const linger abort{1, 0};
  if (reset) ::setsockopt(socket.get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

// This process holds both ends of a tool's connection: the served one is the socket whose peer the tool is.
int servedEnd(int tool) {
  sockaddr_in local{}, address{};
  socklen_t size = sizeof local;
  ::getsockname(tool, reinterpret_cast<sockaddr*>(&local), &size);
  for (int fd = 0; fd < 1024; ++fd) {
    size = sizeof address;
    const bool peer = ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    if (peer && address.sin_port == local.sin_port && address.sin_addr.s_addr == local.sin_addr.s_addr) return fd;
  }
  return -1;
}

// The kernel acknowledges, and so frees send buffer, in real time, while the virtual clock may pass a send time-out
// in a few microseconds. Once the buffer is full, this waits until what is in flight has been acknowledged, so that
// the time-out starts only when nothing but a read by the peer can make room.
void awaitAcknowledged(int fd) {
  for (int k = 0; k < 5000; ++k) {
    pollfd entry{fd, POLLOUT, 0};
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::poll(&entry, 1, 0) != 0 || ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return;
    if (info.tcpi_unacked == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The other end of a session. It never blocks: it lets the control run until something has come.
class Tool {
 public:
  explicit Tool(support::Rig& rig) : rig_(rig) {
    const int on = 1;
    ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in address{AF_INET, htons(rig.tcpPort(666)), {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    rig_.runFor(20ms);
  }

  void send(const Bytes& bytes) { ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT); }

  Bytes waiting() {
    Bytes bytes(8192);
    const ssize_t count = ::recv(socket_.get(), bytes.data(), bytes.size(), MSG_DONTWAIT);
    closed_ = closed_ || count == 0 || (count < 0 && errno != EAGAIN);
    reset_ = reset_ || (count < 0 && errno == ECONNRESET);
    bytes.resize(std::max<ssize_t>(count, 0));
    return bytes;
  }

  // `atRest` is called whenever the control's tasks have come to rest.
  Bytes exchange(const Bytes& bytes, const std::function<void()>& atRest = {}) {
    send(bytes);
    Bytes reply;
    const auto arrived = [&] {
      if (atRest) atRest();
      return !reply.empty() || !(reply = waiting()).empty();
    };
    (void)rig_.runUntil(arrived, 5s);
    return reply;
  }

  Tool& connect() {
    EXPECT_EQ(exchange(frame(0, {0})), (Bytes{0, 0, 4, 4, 0, 0x10, 0}));
    return *this;
  }
  Bytes ask(const Bytes& request, const std::function<void()>& atRest = {}) {
    const Bytes reply = exchange(frame(1, request), atRest);
    return reply.size() < 3 ? Bytes{} : Bytes(reply.begin() + 3, reply.end());
  }
  bool closed() { return waiting().empty() && closed_; }
  // Rather than closed in order.
  bool reset() { return waiting().empty() && reset_; }
  void halfClose() { ::shutdown(socket_.get(), SHUT_WR); }
  int descriptor() const { return socket_.get(); }
  void hangUp() { socket_ = {}; }

 private:
  support::Rig& rig_;
  host::Descriptor socket_{::socket(AF_INET, SOCK_STREAM, 0)};
  bool closed_ = false;
  bool reset_ = false;
};

class Tcp : public Bench {
 protected:
  Tcp() : Bench({.network = true}) {
    start(true, 0);
    rig.runFor(1100ms);
  }

  const QkTcpPortEntry& slot(size_t index) const { return corvalin.QKTcpPorts()[index]; }

  const Bytes change = writeOf(handle(App::kCounter), 4, u32(1));
};

TEST_F(Tcp, ChannelErrorsLeaveTheSessionOpen) {
  Tool tool(rig);
  EXPECT_EQ(tool.exchange(frame(1, {0})), (Bytes{0xE1, 0, 0}));
  tool.connect();
  EXPECT_EQ(tool.exchange(frame(0, {0})), (Bytes{0xE0, 0, 0}));
  EXPECT_EQ(tool.exchange({1, 0, 0}), (Bytes{0xD1, 0, 0}));
  EXPECT_EQ(tool.exchange({1, 4, 1}), (Bytes{0xD1, 0, 0}));
  // The payload of a refused header is the next header.
  EXPECT_EQ(tool.exchange({5, 0, 2, 1, 0}), (Bytes{0xF5, 0, 0}));
  EXPECT_EQ(tool.exchange({1, 0x00}), frame(1, {0}));
  EXPECT_EQ(slot(0).lastError, 0xF0);
  EXPECT_EQ(slot(0).peerAddress, 0x7F000001u);

  tool.send({1, 4, 0, 0x12});
  rig.runFor(50ms);
  EXPECT_EQ(tool.exchange(Bytes(1023)), frame(1, {0, 0}));
}

TEST_F(Tcp, EightSessionsAreServedAndTheNinthIsReset) {
  std::deque<Tool> tools;
  for (size_t k = 0; k < 8; ++k) tools.emplace_back(rig).connect().ask(loginAt(k + 1));
  EXPECT_TRUE(Tool(rig).reset());
  for (uint8_t k = 0; k < 8; ++k) EXPECT_EQ(tools[k].ask({0x62}), (Bytes{0, static_cast<uint8_t>(k + 1)}));

  const int64_t before = rig.nowMs();
  rig.run([&] { EXPECT_TRUE(corvalin.CorvalinClose()); });
  EXPECT_GE(rig.nowMs() - before, 500);
  EXPECT_FALSE(corvalin.IsCorvalinRunning());
  EXPECT_THAT(rig.console, testing::EndsWith(" Closed.\n"));
  EXPECT_EQ(rig.sockets.openCount(), 0u);
  for (Tool& tool : tools) EXPECT_TRUE(tool.closed());
}

TEST_F(Tcp, TheTokenLocksOthersOutUntilItsHolderExpires) {
  app.state.sysclock_ticks = 0xFFFFFFFF - 1000;  // wraps during the test
  Tool holder(rig), other(rig);
  holder.connect().ask(loginAt(4));
  EXPECT_EQ(holder.ask(takeToken(true)), Bytes{0});
  EXPECT_EQ(holder.ask(change), Bytes{0});
  EXPECT_EQ(other.connect().ask(change), Bytes{4});
  EXPECT_EQ(Tool(rig).connect().ask(change), Bytes{4});

  rig.runFor(21s);
  EXPECT_EQ(other.ask(change), Bytes{4});
  rig.runFor(1100ms);
  EXPECT_THAT(rig.console, HasSubstr("QK/TCP Socket Expired ("));
  EXPECT_EQ(other.ask(change), Bytes{0});

  // The next tool in the holder's slot has neither its level nor its name.
  Tool next(rig);
  EXPECT_EQ(next.connect().ask({0x62}), (Bytes{0, 0}));
  next.ask(change);
  EXPECT_EQ(app.tuneLog.back(), "A.ANY.STATE_CNT by ");
}

TEST_F(Tcp, APeerThatHasClosedOrResetHoldsNoSlot) {
  // All eight are accepted before a serving pass could free their slots.
  for (int k = 0; k < 8; ++k) probe(rig.tcpPort(666), k % 2 == 1);
  Tool tool(rig);
  EXPECT_EQ(tool.connect().ask({0x62}), (Bytes{0, 0}));
  rig.runFor(20ms);
  EXPECT_EQ(std::ranges::count_if(corvalin.QKTcpPorts(), [](const auto& port) { return port.session.isOpen(); }), 1);

  // Nor does one that leaves half a frame, and the token that it held is free at once.
  Tool holder(rig);
  holder.connect().ask(loginAt(4));
  EXPECT_EQ(holder.ask(takeToken(true)), Bytes{0});
  EXPECT_EQ(tool.ask(change), Bytes{4});
  holder.send({1, 0, 9, 0x25});
  holder.hangUp();
  rig.runFor(20ms);
  EXPECT_FALSE(slot(1).session.isOpen());
  EXPECT_EQ(tool.ask(change), Bytes{0});
}

// A client that comes while every slot is taken frees those whose peers have gone, but not before what they sent is
// answered.
TEST_F(Tcp, APeerThatClosesHasItsWholeFramesServedFirst) {
  std::deque<Tool> others;
  for (int k = 0; k < 7; ++k) others.emplace_back(rig).connect();

  Tool writer(rig);
  // Its first reply is refused by the peer, which makes the rest fail.
  writer.connect().send(repeated(frame(1, change), 5));
  writer.hangUp();
  Tool(rig).hangUp();
  rig.runFor(20ms);
  EXPECT_EQ(app.tuneLog.size(), 5u);

  Tool pinger(rig);
  pinger.connect().send(repeated(frame(1, {0x00}), 40));
  pinger.halfClose();
  Tool(rig).hangUp();
  Bytes answers;
  (void)rig.runUntil([&] { return (answers = answers + pinger.waiting()).size() >= 40 * 4; }, 5s);
  EXPECT_EQ(answers, repeated(frame(1, {0}), 40));

  // Once all is answered, the close frees the slot.
  rig.runFor(20ms);
  EXPECT_EQ(std::ranges::count_if(corvalin.QKTcpPorts(), [](const auto& port) { return port.session.isOpen(); }), 7);
}

TEST_F(Tcp, OnlyTheHighestLevelTakesTheTokenFromItsHolder) {
  Tool holder(rig), other(rig);
  // Whatever class the handle claims, this is the token's row.
  holder.connect().ask(writeOf(u32(0x01F00000 + App::kLockWrite), 1, {1}));
  other.connect().ask(loginAt(14));
  EXPECT_EQ(other.ask(takeToken(true)), Bytes{4});
  other.ask(loginAt(15));
  EXPECT_EQ(other.ask(takeToken(true)), Bytes{0});
  EXPECT_EQ(holder.ask(change), Bytes{4});
  other.ask(takeToken(false));
  EXPECT_EQ(holder.ask(change), Bytes{0});
}

TEST_F(Tcp, AStreamingSessionGetsSixteenFramesAPass) {
  Tool streaming(rig), other(rig);
  streaming.connect();
  other.connect();
  streaming.send(repeated(frame(1, change), 1000));
  EXPECT_EQ(other.ask({0x00}), Bytes{0});
  EXPECT_EQ(app.tuneLog.size(), 16u);
}

TEST_F(Tcp, ASessionThatNeverReadsHoldsTheOthersOnceAndIsClosed) {
  Tool deaf(rig), other(rig);
  deaf.connect();
  other.connect();
  deaf.send(repeated(frame(1, Bytes{0x2B} + u32(0xD0100001) + u32(0) + u32(1)), 4000));
  const int deafEnd = servedEnd(deaf.descriptor());
  ASSERT_GE(deafEnd, 0);
  const auto settle = [&] {
    if (slot(0).session.isOpen()) awaitAcknowledged(deafEnd);
  };
  std::vector<int64_t> longWaits;
  for (int k = 0; k < 300; ++k) {
    const int64_t before = rig.nowMs();
    ASSERT_EQ(other.ask({0x00}, settle), Bytes{0});
    if (rig.nowMs() - before > 1000) longWaits.push_back(rig.nowMs() - before);
  }
  EXPECT_THAT(longWaits, ElementsAre(testing::AllOf(testing::Ge(2000), testing::Le(2050))));
  EXPECT_FALSE(slot(0).session.isOpen());
}

TEST_F(Tcp, NothingIsServedOrExpiredWhileTheGroupsDoNotRun) {
  app.state.AllRgExecutedwMMM = false;
  Tool tool(rig);
  tool.send(frame(0, {0}));
  rig.runFor(30s);
  EXPECT_EQ(tool.waiting(), Bytes{});
  EXPECT_TRUE(slot(0).session.isOpen());
}

TEST_F(Tcp, ARelayedConnectionShowsItsRealClient) {
  rig.library.symbols().HVCheckSecurityState = [] { return true; };
  rig.library.symbols().HVReturnClientInfo = [](platform::SocketId, int32_t) { return "10.1.2.3"; };
  Tool tool(rig);
  EXPECT_EQ(slot(0).peerAddress, 0x0A010203u);
  EXPECT_THAT(rig.console, testing::ContainsRegex("Accepted QK/TCP connection \\([0-9]+, 10.1.2.3\\)\n"));
}

}  // namespace
}  // namespace kest::service
