#include <gmock/gmock.h>

#include <cstdio>
#include <functional>

#include "station.h"

namespace kest::modbus {
namespace {

using namespace platform;
using support::LibmodbusMaster;
using testing::ElementsAre;

// Reads input register 0 of unit 2, and of unit 3.
const std::string kTcpRead2 = "12 34 00 00 00 06 02 04 00 00 00 01";
const std::string kTcpReply2 = "12 34 00 00 00 05 02 04 02 0E 10";
const std::string kTcpRead3 = "00 07 00 09 00 06 03 04 00 00 00 01";
const std::string kTcpReply3 = "00 07 00 09 00 05 03 04 02 0E 10";
const std::string kRtuRead2 = "02 04 00 00 00 01 31 F9";
const std::string kRtuReply2 = "02 04 02 0E 10 F8 9C";

// The Modbus addresses of the first coil, discrete input, input register and holding register.
struct Bases {
  int32_t coils = 0, discreteInputs = 0, inputRegisters = 0, holdingRegisters = 0;
};

class SlaveTest : public Station {
 protected:
  SlaveTest() {
    rig.run([&] {
      devices.HVIO_devControl(kComm1Device, DevControlCode::Mode, 1);
      devices.HVIO_devControl(kComm1Device, DevControlCode::CarriageReturn, 2);
      service.startListener();
    });
  }

  ModbusSlaveInstance start(int port, int address, int mode = kAsciiMode, Bases bases = {}) {
    const ModbusSlaveInstance slave{.index = static_cast<uint32_t>(address),
                                    .port = add(port),
                                    .address = add(address),
                                    .mode = add(mode),
                                    .timeout = add(10.0f),
                                    .coils = {coils, bases.coils},
                                    .discreteInputs = {discretes, bases.discreteInputs},
                                    .inputRegisters = {inputs, bases.inputRegisters},
                                    .holdingRegisters = {holding, bases.holdingRegisters},
                                    .coilWriteEnable = add(true),
                                    .registerWriteEnable = add(true),
                                    .errorCount = add(0),
                                    .transactionCount = add(0),
                                    .exception = add(0)};
    rig.run([&] { service.modbus(slave); });
    rig.runFor(3s);
    return slave;
  }

  Wire connect() { return Wire::tcp(rig.tcpPort(502)); }

  // A libmodbus client that reads once over a connection of its own, and closes it as it returns.
  bool answered() {
    const Wire wire = connect();
    std::array<uint16_t, 1> word{};
    return LibmodbusMaster::tcp(rig.queue, wire, 2).call(modbus_read_input_registers, 0, 1, word.data()) == 1;
  }

  std::string askAscii(std::string_view line) {
    serialLine.send(bytesOf(line));
    return serialLine.receiveLine(rig.queue);
  }

  void expectFullService(LibmodbusMaster master) {
    std::array<uint8_t, 4> bits{1, 0, 1, 1};
    std::array<uint16_t, 119> words{7, 0xFFFE};

    EXPECT_EQ(master.call(modbus_write_bits, 6, 4, bits.data()), 4);
    EXPECT_EQ(master.call(modbus_write_bit, 8, 0), 1);
    EXPECT_EQ(master.call(modbus_read_bits, 5, 4, bits.data()), 4);
    EXPECT_THAT(bits, ElementsAre(0, 1, 0, 0));
    EXPECT_TRUE(coils[9]);
    EXPECT_EQ(master.call(modbus_read_input_bits, 0, 4, bits.data()), 4);
    EXPECT_THAT(bits, ElementsAre(0, 0, 1, 0));
    std::vector<uint8_t> manyBits(1889);
    EXPECT_EQ(master.call(modbus_read_input_bits, 0, 1888, manyBits.data()), 1888);
    EXPECT_EQ(manyBits[2], 1);
    EXPECT_EQ(master.call(modbus_read_input_bits, 0, 1889, manyBits.data()), -EMBXILVAL);

    EXPECT_EQ(master.call(modbus_write_registers, 1, 2, words.data()), 2);
    EXPECT_EQ(master.call(modbus_write_register, 0, 500), 1);
    EXPECT_THAT(holding, ElementsAre(500, 7, -2));
    EXPECT_EQ(master.call(modbus_read_registers, 2, 2, words.data()), 2);
    EXPECT_THAT(std::span(words).first(2), ElementsAre(0xFFFE, 0));
    EXPECT_EQ(master.call(modbus_read_input_registers, 0, 118, words.data()), 118);
    EXPECT_EQ(words[0], 3600);

    EXPECT_EQ(master.call(modbus_read_input_registers, 0, 119, words.data()), -EMBXILVAL);
    EXPECT_EQ(master.call(modbus_read_registers, 3, 1, words.data()), -EMBXILADD);
    EXPECT_EQ(master.call(modbus_mask_write_register, 0, 1, 1), -EMBXILFUN);
  }

  std::array<bool, 16> coils{};
  std::array<bool, 3> discretes{false, false, true};
  std::array<int16_t, 1> inputs{3600};
  std::array<int16_t, 3> holding{};
};

TEST_F(SlaveTest, ServesLibmodbusOverTcp) {
  const auto slave = start(kTcp1Device, 2);
  const Wire wire = connect();
  expectFullService(LibmodbusMaster::tcp(rig.queue, wire, 2));
  EXPECT_EQ(wire.exchange(rig.queue, "00 01 00 00 00 06 02 08 00 00 A5 37"), "00 01 00 00 00 06 02 08 00 00 A5 37");
  EXPECT_EQ(values[slave.transactionCount], 14);
  EXPECT_EQ(values[slave.errorCount], 4);
}

TEST_F(SlaveTest, ServesLibmodbusOverRtu) {
  start(kComm1Device, 5, kRtuMode);
  expectFullService(LibmodbusMaster::rtu(rig.queue, serialLine, 5));
}

TEST_F(SlaveTest, ServesAsciiLinesHoweverSlowlyTheyCome) {
  start(kComm1Device, 1);
  EXPECT_EQ(askAscii(":010400000001FA\r\n"), ":0104020E10DB\r\n");
  EXPECT_EQ(askAscii(":01040000003CBF\r\n"), ":01840378\r\n");
  EXPECT_EQ(askAscii(":01040000003BC0\r\n").size(), 1 + 2 * (3 + 118 + 1) + 2u);

  EXPECT_EQ(askAscii(":01040000"), "");
  EXPECT_EQ(askAscii("0001FA\r\n"), ":0104020E10DB\r\n");
}

TEST_F(SlaveTest, AnswersDatagramsToTheirSenderAndCountsBadOnes) {
  const auto slave = start(kUdp5001Device, 2);
  const Wire first = Wire::udp(rig.udpPort(5001));
  const Wire second = Wire::udp(rig.udpPort(5001));
  EXPECT_EQ(first.exchange(rig.queue, kRtuRead2), kRtuReply2);
  EXPECT_EQ(second.exchange(rig.queue, kRtuRead2), kRtuReply2);

  EXPECT_EQ(first.exchange(rig.queue, "00 06 00 00 00 07 C9 D9"), "");  // a broadcast
  EXPECT_EQ(holding[0], 0);
  EXPECT_EQ(values[slave.errorCount], 0);

  EXPECT_EQ(first.exchange(rig.queue, "02 04 00 00 00 01 31 F8"), "");
  EXPECT_EQ(values[slave.exception], 9);
  EXPECT_EQ(first.exchange(rig.queue, "02 04"), "");
  EXPECT_EQ(values[slave.exception], 10);
  EXPECT_EQ(values[slave.errorCount], 2);
  EXPECT_EQ(values[slave.transactionCount], 2);
}

TEST_F(SlaveTest, ASilentPortTakesUpNewSettingsWithinASecond) {
  const auto slave = start(kComm1Device, 1);
  const int32_t errors = values[slave.errorCount];
  rig.runFor(60s);
  EXPECT_EQ(values[slave.errorCount], errors);

  values[slave.mode] = kRtuMode;
  rig.runFor(1500ms);
  values[slave.address] = 2;
  rig.runFor(1s);
  EXPECT_EQ(serialLine.exchange(rig.queue, kRtuRead2), kRtuReply2);

  values[slave.port] = kUdp5002Device;
  rig.runFor(1s);
  EXPECT_EQ(Wire::udp(rig.udpPort(5002)).exchange(rig.queue, kRtuRead2), kRtuReply2);

  values[slave.port] = kTcp2Device;
  rig.runFor(1s);
  EXPECT_EQ(connect().exchange(rig.queue, kTcpRead2), kTcpReply2);
}

TEST_F(SlaveTest, APortThatCannotServeCountsAsItsFailureSays) {
  const auto unconnected = start(kTcp1Device, 2);
  const auto unknown = start(ndevs, 3);
  devices.devtab[kTcp2Device].cpu = kSecondCpuSlot;
  const auto foreign = start(kTcp2Device, 4);
  rig.runFor(80s);

  EXPECT_EQ(values[unconnected.errorCount], 2);
  EXPECT_EQ(values[unconnected.exception], 23);
  EXPECT_EQ(values[unknown.exception], 23);
  EXPECT_EQ(values[foreign.errorCount], 0);
}

TEST_F(SlaveTest, ListensOnlyOnTheCpuItsRowNames) {
  const auto slave = start(kTcp1Device, 2);
  devices.devtab[kTcpListenerDevice].cpu = kSecondCpuSlot;
  const Wire wire = connect();
  EXPECT_EQ(wire.exchange(rig.queue, kTcpRead2), "");
  EXPECT_TRUE(wire.isClosed());
  EXPECT_EQ(values[slave.transactionCount], 0);
}

TEST_F(SlaveTest, GivesEachConnectionToAFreeSlotOfItsUnit) {
  start(kTcp1Device, 2);
  const auto second = start(kTcp2Device, 2);

  const Wire stranger = connect();
  EXPECT_EQ(stranger.exchange(rig.queue, kTcpRead3), "");
  EXPECT_TRUE(stranger.isClosed());

  const Wire a = connect(), b = connect(), c = connect();
  EXPECT_EQ(a.exchange(rig.queue, kTcpRead2), kTcpReply2);
  EXPECT_EQ(values[second.transactionCount], 0);
  EXPECT_EQ(b.exchange(rig.queue, kTcpRead2), kTcpReply2);
  EXPECT_EQ(c.exchange(rig.queue, kTcpRead2), "");
  EXPECT_TRUE(c.isClosed());
}

TEST_F(SlaveTest, HoldsTheFirstRequestOfEverySlot) {
  const auto late = start(kTcp1Device, 2);
  start(kTcp2Device, 3);
  // A slave does not read while its port has a fault.
  *devices.devtab[kTcp1Device].fault = true;
  ASSERT_TRUE(rig.runUntil([&] { return values[late.errorCount] > 0; }));

  const Wire two = connect(), three = connect();
  EXPECT_EQ(two.exchange(rig.queue, kTcpRead2), "");
  EXPECT_EQ(three.exchange(rig.queue, kTcpRead3), kTcpReply3);
  EXPECT_GT(values[late.errorCount], 10);

  *devices.devtab[kTcp1Device].fault = false;
  EXPECT_EQ(support::toHex(two.receive(rig.queue)), kTcpReply2);
}

TEST_F(SlaveTest, DropsASilentConnectionButNotTheOneThatFollowsAtOnce) {
  const auto slave = start(kTcp1Device, 2);
  const Wire old = connect();
  EXPECT_EQ(old.exchange(rig.queue, kTcpRead2), kTcpReply2);
  rig.runFor(9900ms);
  EXPECT_FALSE(old.isClosed());
  ASSERT_TRUE(rig.runUntil([&] { return old.isClosed(); }, 200ms));
  EXPECT_EQ(values[slave.exception], 23);

  EXPECT_EQ(connect().exchange(rig.queue, kTcpRead2), kTcpReply2);
}

TEST_F(SlaveTest, DropsAConnectionAtItsTenthFrameForAnotherUnit) {
  start(kTcp1Device, 2);
  const Wire wire = connect();
  EXPECT_EQ(wire.exchange(rig.queue, kTcpRead2), kTcpReply2);
  for (int frame = 1; frame <= 10; ++frame) {
    wire.send(support::fromHex(kTcpRead3));
    rig.runFor(100ms);
    EXPECT_EQ(wire.isClosed(), frame == 10);
  }
}

TEST_F(SlaveTest, EchoesTheLongestFrameThatAHeaderCanAnnounce) {
  start(kTcp1Device, 2);
  auto request = support::fromHex("00 01 00 00 00 FF 02 08 00 00");
  request.resize(261, 0x55);
  const Wire wire = connect();
  for (int round = 0; round < 2; ++round) {
    wire.send(request);
    EXPECT_EQ(wire.receive(rig.queue), request);
  }
}

TEST_F(SlaveTest, AMuteClientGoesAfter21SecondsOrWithTheListener) {
  const Wire mute = connect();
  rig.runFor(20900ms);
  EXPECT_FALSE(mute.isClosed());
  rig.runFor(1s);
  EXPECT_TRUE(mute.isClosed());

  const size_t open = rig.sockets.openCount();
  const Wire awaited = connect();
  rig.runFor(1s);
  rig.run([&] { service.stopListener(); });
  EXPECT_TRUE(awaited.isClosed());
  EXPECT_EQ(rig.sockets.openCount(), open - 1);
}

TEST_F(SlaveTest, AClientThatHasGoneOrStalledHoldsOnlyItself) {
  start(kTcp1Device, 2);
  connect().close();
  EXPECT_TRUE(answered());
  EXPECT_TRUE(answered());

  std::vector<Wire> stalled;
  for (int k = 0; k < 20; ++k) {
    stalled.push_back(connect());
    stalled.back().send(support::fromHex("00 01 00"));
    rig.runFor(20ms);  // past the backlog
  }
  EXPECT_TRUE(answered());
  rig.runFor(19s);
  EXPECT_FALSE(stalled.front().isClosed());
  rig.runFor(3s);
  for (const Wire& wire : stalled) EXPECT_TRUE(wire.isClosed());
}

TEST_F(SlaveTest, ThirtyTwoSilentConnectionsGiveWayToANewClientOldestFirst) {
  start(kTcp1Device, 2);
  // One that comes and goes frees the first place in the table for a later one, so the oldest is not the first there.
  Wire gone = connect();
  rig.runFor(20ms);
  std::vector<Wire> silent;
  for (int k = 0; k < 32; ++k) {
    silent.push_back(connect());
    rig.runFor(20ms);  // past the backlog, so that each has waited longer than the next
    if (k == 0) {
      gone.close();
      rig.runFor(20ms);
    }
  }
  EXPECT_TRUE(answered());
  EXPECT_TRUE(silent.front().isClosed());
  for (size_t k = 1; k < silent.size(); ++k) EXPECT_FALSE(silent[k].isClosed()) << k;
}

TEST_F(SlaveTest, AClientThatClosesAndDialsAgainAtOnceIsServed) {
  start(kTcp1Device, 2);
  // Even before its first request was answered.
  Wire::tcp(rig.tcpPort(502)).send(support::fromHex(kTcpRead2));
  EXPECT_EQ(connect().exchange(rig.queue, kTcpRead2), kTcpReply2);

  // The phase of the first dial moves through a whole look of a free slot, so the redial meets each phase of the
  // slave's poll.
  for (int phase = 0; phase < 41; ++phase) {
    rig.runFor(phase * 5ms);
    ASSERT_TRUE(answered()) << phase;
    EXPECT_TRUE(answered()) << phase;
  }
}

// Every exception of the slave, and each limit on both sides, as libmodbus hears them over TCP. The images start at
// addresses 100 (coils), 200 (discrete inputs), 300 (input registers) and 400 (holding registers); a read is checked
// by its first element only, a multiple write by its whole range.
TEST_F(SlaveTest, AnswersEachExceptionAtItsLimit) {
  const auto slave = start(kTcp1Device, 2, kAsciiMode, {100, 200, 300, 400});
  const Wire wire = connect();
  auto master = LibmodbusMaster::tcp(rig.queue, wire, 2);
  std::vector<uint8_t> bits(1889);
  std::vector<uint16_t> words(119);
  const struct {
    const char* what;
    std::function<int()> call;
    int result;  // the count, or minus the exception that libmodbus reports
  } cases[] = {
      {"coil 115 of 100..115", [&] { return master.call(modbus_read_bits, 115, 1, bits.data()); }, 1},
      {"coil 116", [&] { return master.call(modbus_read_bits, 116, 1, bits.data()); }, -EMBXILADD},
      {"coil 99", [&] { return master.call(modbus_read_bits, 99, 1, bits.data()); }, -EMBXILADD},
      {"1888 coils", [&] { return master.call(modbus_read_bits, 100, 1888, bits.data()); }, 1888},
      {"1889 coils", [&] { return master.call(modbus_read_bits, 100, 1889, bits.data()); }, -EMBXILVAL},
      {"1889 coils from 116", [&] { return master.call(modbus_read_bits, 116, 1889, bits.data()); }, -EMBXILADD},
      {"input 202 of 200..202", [&] { return master.call(modbus_read_input_bits, 202, 1, bits.data()); }, 1},
      {"input 203", [&] { return master.call(modbus_read_input_bits, 203, 1, bits.data()); }, -EMBXILADD},
      {"1888 inputs", [&] { return master.call(modbus_read_input_bits, 200, 1888, bits.data()); }, 1888},
      {"1889 inputs", [&] { return master.call(modbus_read_input_bits, 200, 1889, bits.data()); }, -EMBXILVAL},
      {"input register 300", [&] { return master.call(modbus_read_input_registers, 300, 1, words.data()); }, 1},
      {"input register 301", [&] { return master.call(modbus_read_input_registers, 301, 1, words.data()); },
       -EMBXILADD},
      {"input register 299", [&] { return master.call(modbus_read_input_registers, 299, 1, words.data()); },
       -EMBXILADD},
      {"118 input registers", [&] { return master.call(modbus_read_input_registers, 300, 118, words.data()); }, 118},
      {"119 input registers", [&] { return master.call(modbus_read_input_registers, 300, 119, words.data()); },
       -EMBXILVAL},
      {"holding 402 of 400..402", [&] { return master.call(modbus_read_registers, 402, 1, words.data()); }, 1},
      {"holding 403", [&] { return master.call(modbus_read_registers, 403, 1, words.data()); }, -EMBXILADD},
      {"118 holding", [&] { return master.call(modbus_read_registers, 400, 118, words.data()); }, 118},
      {"119 holding", [&] { return master.call(modbus_read_registers, 400, 119, words.data()); }, -EMBXILVAL},
      {"write coil 115", [&] { return master.call(modbus_write_bit, 115, 1); }, 1},
      {"write coil 116", [&] { return master.call(modbus_write_bit, 116, 1); }, -EMBXILADD},
      {"write coil 99", [&] { return master.call(modbus_write_bit, 99, 0); }, -EMBXILADD},
      {"write holding 402", [&] { return master.call(modbus_write_register, 402, 9); }, 1},
      {"write holding 403", [&] { return master.call(modbus_write_register, 403, 9); }, -EMBXILADD},
      {"write holding 399", [&] { return master.call(modbus_write_register, 399, 9); }, -EMBXILADD},
      {"16 coils from 100", [&] { return master.call(modbus_write_bits, 100, 16, bits.data()); }, 16},
      {"16 coils from 101", [&] { return master.call(modbus_write_bits, 101, 16, bits.data()); }, -EMBXILADD},
      {"coils from 99", [&] { return master.call(modbus_write_bits, 99, 2, bits.data()); }, -EMBXILADD},
      {"3 holding from 400", [&] { return master.call(modbus_write_registers, 400, 3, words.data()); }, 3},
      {"3 holding from 401", [&] { return master.call(modbus_write_registers, 401, 3, words.data()); }, -EMBXILADD},
      {"holding from 399", [&] { return master.call(modbus_write_registers, 399, 2, words.data()); }, -EMBXILADD},
      {"mask write", [&] { return master.call(modbus_mask_write_register, 400, 1, 1); }, -EMBXILFUN},
      {"read and write",
       [&] { return master.call(modbus_write_and_read_registers, 400, 1, words.data(), 400, 1, words.data()); },
       -EMBXILFUN},
  };
  int32_t errors = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.result);
    // Each exception is counted as an error and kept as the last exception.
    if (c.result < 0) {
      EXPECT_EQ(values[slave.errorCount], ++errors);
      EXPECT_EQ(values[slave.exception], -c.result - EMBXILFUN + 1);
    }
  }
  EXPECT_EQ(values[slave.transactionCount], static_cast<int32_t>(std::size(cases)));

  // Requests that libmodbus would not make. Broken frames, the diagnostics and functions that the slave lacks.
  const std::pair<const char*, const char*> frames[] = {
      {"00 01 00 00 00 06 02 05 00 64 12 34", "00 01 00 00 00 03 02 85 03"},
      {"00 01 00 00 00 06 02 05 00 74 12 34", "00 01 00 00 00 03 02 85 02"},
      {"00 01 00 00 00 06 02 05 00 64 00 01", "00 01 00 00 00 03 02 85 03"},
      {"00 01 00 00 00 08 02 0F 00 64 00 09 01 FF", "00 01 00 00 00 03 02 8F 03"},
      {"00 01 00 00 00 09 02 0F 00 64 00 09 02 FF 01", "00 01 00 00 00 06 02 0F 00 64 00 09"},
      {"00 01 00 00 00 0C 02 10 01 90 00 03 06 00 01 00 02 00", "00 01 00 00 00 03 02 90 03"},
      {"00 01 00 00 00 06 02 08 00 01 A5 37", "00 01 00 00 00 03 02 88 01"},
      {"00 01 00 00 00 06 02 08 00 00 A5 37", "00 01 00 00 00 06 02 08 00 00 A5 37"},
      {"00 01 00 00 00 06 02 00 00 00 00 01", "00 01 00 00 00 03 02 80 01"},
      {"00 01 00 00 00 02 02 07", "00 01 00 00 00 03 02 87 01"},
      {"00 01 00 00 00 02 02 0B", "00 01 00 00 00 03 02 8B 01"},
      {"00 01 00 00 00 02 02 11", "00 01 00 00 00 03 02 91 01"},
      {"00 01 00 00 00 06 02 04 01 2C 00 00", "00 01 00 00 00 03 02 04 00"},
  };
  for (const auto& [request, reply] : frames) EXPECT_EQ(wire.exchange(rig.queue, request), reply) << request;
}

// The ASCII limits are half of those: 944 bits and 59 registers.
TEST_F(SlaveTest, AsciiHalvesTheLimits) {
  start(kComm1Device, 1);
  const auto line = [](std::string body) {
    const auto bytes = support::fromHex(body);
    uint8_t sum = 0;
    for (const uint8_t byte : bytes) sum += byte;
    std::array<char, 3> lrc{};
    std::snprintf(lrc.data(), lrc.size(), "%02X", static_cast<uint8_t>(-sum));
    body += lrc.data();
    std::erase(body, ' ');
    return ":" + body + "\r\n";
  };
  const auto exceptionOf = [&](const std::string& body) {
    const std::string reply = askAscii(line(body));
    return reply.size() == 11 ? std::stoi(reply.substr(5, 2), nullptr, 16) : 0;
  };
  EXPECT_EQ(exceptionOf("01 02 00 00 03 B0"), 0);  // 944
  EXPECT_EQ(exceptionOf("01 02 00 00 03 B1"), 3);
  EXPECT_EQ(exceptionOf("01 01 00 00 03 B0"), 0);
  EXPECT_EQ(exceptionOf("01 01 00 00 03 B1"), 3);
  EXPECT_EQ(exceptionOf("01 03 00 00 00 3B"), 0);  // 59
  EXPECT_EQ(exceptionOf("01 03 00 00 00 3C"), 3);
  EXPECT_EQ(exceptionOf("01 04 00 00 00 3C"), 3);
}

TEST_F(SlaveTest, RefusesAnInstanceIndexAbove199) {
  start(kTcp1Device, 200);
  EXPECT_THAT(rig.events(), ElementsAre(support::event(6, "Modbus Slave exceeded 200 port instances")));
  EXPECT_EQ(rig.kernel.taskNameToId("do_modbus"), TaskId::None);
}

}  // namespace
}  // namespace kest::modbus
