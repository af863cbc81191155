/*
 * Runs the Modbus master against slaves over TCP, UDP and a serial line, and checks the requests
 * it sends and the values, error codes and counters it leaves. A test builds rows, starts a master
 * on them, then serves a slave while the queue's time passes. The settings are handles into a
 * shared table of values, so a test can change them under a running master. The last tests call
 * the reply check and the storing of replies directly.
 */
#include <gmock/gmock.h>

#include <numeric>

#include "modbus/framing.h"
#include "station.h"

namespace kest::modbus {
namespace {

using namespace platform;
using testing::Each;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::StartsWith;

constexpr uint32_t kDeviceIp = 0xC0A80103;

class MasterTest : public Station {
 protected:
  // The rows share the time-out and address handles, so changing one of those values affects them
  // all. The error value is new for each row, so failures can be told apart.
  ModbusRequestEntry row(Function function, uint16_t start, size_t count, Handle<int32_t> address) {
    return {.transfer = {function, start, 0, count},
            .slaveAddress = address,
            .timeoutMs = timeoutMs,
            .ipOctets = ip,
            .errorValue = add(0)};
  }

  // The scan period is 80 ms, and polling begins 2 s after the start. The tests work out their
  // numbers of requests from these two.
  void start(int port, std::vector<ModbusRequestEntry> rows, int32_t mode = kRtuMode) {
    const ModbusMasterInstance master{.port = add(port),
                                      .mode = add(mode),
                                      .images = {coilSource, bitTarget, registerTarget, registerSource},
                                      .requests = std::move(rows),
                                      .elapsedMs = add(0),
                                      .scanPeriodMs = add(80)};
    // Stands in for the program's clock, adding 20 to the elapsed time every 20 ms. The handle is
    // copied because the master is local to this function.
    rig.spawn([this, elapsed = master.elapsedMs] {
      for (;; values[elapsed] += 20) rig.platform().os.HVOS_SleepMillisec(20);
    });
    rig.run([&] { service.modmstr(master); });
  }

  const Handle<int32_t> unit1 = add(1), unit2 = add(2), timeoutMs = add(500);
  const std::array<Handle<int32_t>, 4> ip{add(192), add(168), add(1), add(3)};
  // On the wire the first coil is the lowest bit: coils 0 and 2 make 05, and coil 9 makes 02 in
  // the second byte.
  std::array<bool, 10> coilSource{true, false, true, false, false, false, false, false, false, true};
  std::array<bool, 10> bitTarget{};
  std::array<int16_t, 200> registerTarget{};
  // Sent as 00 05 and FF FF.
  std::array<int16_t, 2> registerSource{5, -1};
};

class TcpMasterTest : public MasterTest {
 protected:
  // The device is a member and so exists before this body runs, which means its address is known
  // before a master can dial it.
  TcpMasterTest() { rig.sockets.addPeer(kDeviceIp, device.address()); }

  support::LibmodbusSlave device;
};

TEST_F(TcpMasterTest, ReadsAndWritesALibmodbusSlave) {
  // Registers 1000 to 1199 hold 1 to 200, so a chunk stored at the wrong place would show.
  std::iota(device.images().tab_registers + 1000, device.images().tab_registers + 1200, 1);
  // The row reads ten inputs from 20 on, so input 29 has to arrive as the last bit of the target.
  device.images().tab_input_bits[29] = 1;
  start(kSynchroniserDevice,
        {row(Function::ReadHoldingRegisters, 1000, 200, unit1), row(Function::ReadDiscreteInputs, 20, 10, unit1),
         row(Function::WriteRegisters, 16, 2, unit1), row(Function::WriteRegisters, 32, 1, unit1),
         row(Function::WriteCoils, 0, 10, unit1), row(Function::WriteCoils, 64, 1, unit1)});
  device.serveFor(rig.queue, 3s);

  // Has to stop the test on failure, because taking the first seven of fewer requests is
  // undefined.
  ASSERT_GE(device.requests.size(), 7u);
  // The 200 registers are read as 118 (76) from 1000 (03 E8) and 82 (52) from 1118 (04 5E). Writes
  // of a single item use functions 06 and 05 in place of 10 and 0F, and a coil that is on is
  // written as FF 00.
  EXPECT_THAT(std::span(device.requests).first(7),
              ElementsAre("00 00 00 00 00 06 01 03 03 E8 00 76", "00 00 00 00 00 06 01 03 04 5E 00 52",
                          "00 00 00 00 00 06 01 02 00 14 00 0A", "00 00 00 00 00 0B 01 10 00 10 00 02 04 00 05 FF FF",
                          "00 00 00 00 00 06 01 06 00 20 00 05", "00 00 00 00 00 09 01 0F 00 00 00 0A 02 05 02",
                          "00 00 00 00 00 06 01 05 00 40 FF 00"));
  EXPECT_THAT(registerTarget, ElementsAreArray(device.images().tab_registers + 1000, 200));
  EXPECT_THAT(bitTarget, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
  EXPECT_EQ(device.connections, 1);
}

TEST_F(TcpMasterTest, TheLinkFailsAndRecovers) {
  const auto read = row(Function::ReadInputRegisters, 0, 1, unit1);
  start(kSynchroniserDevice, {read});
  // Close to the end of 16 bits, so that the few passes of this test make the counter wrap round.
  loopers[0] = 65530;
  device.serveFor(rig.queue, 3s);
  EXPECT_LT(loopers[0], 30u);
  // Of the 3 s only the last is spent polling: 1000 / 80 gives 12 passes, and 2 are allowed for
  // the edges.
  EXPECT_LE(device.requests.size(), 1000 / 80 + 2u);

  // Nobody serves the device now. After this second the failure has been noticed, and the counter
  // has to stand still until the slave answers again.
  rig.runFor(1s);
  const uint32_t looper = loopers[0];
  rig.runFor(3s);
  EXPECT_EQ(values[read.errorValue], 23);
  EXPECT_EQ(loopers[0], looper);

  device.serveFor(rig.queue, 2s);
  EXPECT_EQ(values[read.errorValue], 0);
  EXPECT_GT(loopers[0], looper);

  // Nobody is at the new address, which takes 20 s to find out.
  values[ip[3]] = 4;
  device.serveFor(rig.queue, 20s);
  EXPECT_EQ(values[read.errorValue], 0);
  device.serveFor(rig.queue, 1s);
  EXPECT_EQ(values[read.errorValue], 23);
}

TEST_F(TcpMasterTest, ASlaveThatHangsUpIsDialledAgainAtOnce) {
  // Far longer than the second served after the hang-up, so the new connection cannot be the
  // result of a time-out.
  values[timeoutMs] = 5000;
  start(kSynchroniserDevice, {row(Function::ReadInputRegisters, 0, 1, unit1)});
  device.serveFor(rig.queue, 3s);
  device.hangUp();
  const size_t before = device.requests.size();
  device.serveFor(rig.queue, 1s);
  EXPECT_EQ(device.connections, 2);
  EXPECT_GT(device.requests.size(), before + 5);
}

// A silent slave on TCP is not asked twice: the connection is closed, and the next pass dials again.
TEST_F(TcpMasterTest, ASilentSlaveIsAskedOncePerConnection) {
  device.silent = true;
  start(kSynchroniserDevice, {row(Function::ReadInputRegisters, 0, 1, unit1)});
  device.serveFor(rig.queue, 10s);
  EXPECT_GE(device.requests.size(), 5u);
  // The last connection may not have been asked yet.
  EXPECT_NEAR(device.connections, static_cast<int>(device.requests.size()), 1);
}

// Slaves that say what the test tells them to, over UDP.
class ScriptedMasterTest : public MasterTest {
 protected:
  // Gives the reply to a request, both without their CRC. An empty one is not sent.
  using Script = std::function<std::string(const std::string& request)>;

  ScriptedMasterTest() { rig.sockets.addPeer(kDeviceIp, wire_.address()); }

  // Answers requests until the given time is over and returns them in order. Each receive waits at
  // most for the time left; when nothing comes, the empty input decodes as too short and the loop
  // ends by its own condition.
  std::vector<std::string> serve(host::Time duration, const Script& script) {
    std::vector<std::string> requests;
    for (const host::Time end = rig.queue.now() + duration; rig.queue.now() < end;) {
      ModbusFrame frame;
      decodeRtu(wire_.receive(rig.queue, end - rig.queue.now()), frame);
      if (frame.status != ModbusLinkStatus::Good) continue;
      // The request is recorded before the script sees it, so one that gets no reply is counted as
      // well.
      const std::string reply = script(requests.emplace_back(support::toHex(frame.bytes())));
      if (!reply.empty()) wire_.send(encodeRtu(frameOf(reply)).view());
    }
    return requests;
  }

  // The codes in the order they were sent to the partner CPU. This shows codes that were soon
  // replaced, which the value itself no longer holds.
  std::vector<uint32_t> errorValuesSent() const {
    std::vector<uint32_t> codes;
    for (const auto& message : controller.sent) {
      if (message[0] == 0x2221) codes.push_back(message[2]);
    }
    return codes;
  }

 private:
  const Wire wire_ = Wire::udp(rig.udpPort(5001));
};

TEST_F(ScriptedMasterTest, ASilentSlaveIsRetriedOnceAndThenLeftAloneFor20Seconds) {
  const auto silent = row(Function::ReadInputRegisters, 0, 1, unit2);
  start(kUdp5001Device,
        {row(Function::ReadInputRegisters, 0, 1, unit1), silent, row(Function::ReadCoils, 0, 1, unit2)});
  // Counts the requests to slave 2 while slave 1 is answered. Time goes on from one call to the
  // next.
  const auto triesWithin = [&](host::Time duration) {
    return std::ranges::count_if(
        serve(duration, [](const std::string& request) { return request.starts_with("01") ? "01 04 02 00 01" : ""; }),
        [](const std::string& request) { return request.starts_with("02"); });
  };
  // The first try and its retry. The other row of the same slave is not sent either while the
  // slave is left alone.
  EXPECT_EQ(triesWithin(21s), 2);
  EXPECT_EQ(values[silent.errorValue], 23);
  // The 20 s end within this stretch, and the slave then gets a single new try.
  EXPECT_EQ(triesWithin(10s), 1);
}

// An exception code up to 8 is an answer: shown, and the row polled again in the next pass of 80 ms. From 9 on it is
// a failure, tried again after the row's time-out of 500 ms.
TEST_F(ScriptedMasterTest, AnExceptionUpTo8IsAnAnswer) {
  for (const std::string code : {"08", "09"}) {
    SCOPED_TRACE(code);
    const auto polled = row(Function::ReadInputRegisters, 0, 1, unit1);
    start(kUdp5001Device, {polled});
    // This leaves 900 ms of polling: about 11 passes of 80 ms for code 08, but for code 09 only
    // the tries at 0 and 500 ms.
    const auto requests = serve(2900ms, [&](const std::string&) { return "01 84 " + code; });  // 2 s after its start
    EXPECT_EQ(values[polled.errorValue], std::stoi(code));
    if (code == "08") {
      EXPECT_GE(requests.size(), 10u);
    } else {
      EXPECT_EQ(requests.size(), 2u);
    }
    // Otherwise the first master would go on polling beside the second, and its requests would be
    // counted too.
    rig.stopTasks();
  }
}

TEST_F(ScriptedMasterTest, WhileNobodyAnswersOneSlaveIsTriedInEachPass) {
  start(kUdp5001Device, {row(Function::ReadCoils, 0, 1, unit1), row(Function::ReadCoils, 0, 1, unit2)});
  std::string order;
  // The second character of a request is the last digit of its slave number.
  for (const auto& request : serve(6200ms, [](const std::string&) { return ""; })) order += request[1];
  // Each slave first gets its try and its retry, one time-out apart. After that the two take
  // turns, one try in each pass.
  EXPECT_THAT(order, StartsWith("11221212"));
}

TEST_F(ScriptedMasterTest, AGarbledReplyShowsItsStatusAndThen23) {
  start(kUdp5001Device, {row(Function::ReadCoils, 0, 1, unit1)});
  // The reply names slave 9 where slave 1 was asked, which gives 22. That is sent once although
  // two replies were garbled; 23 follows when the second try has run out as well.
  EXPECT_EQ(serve(2900ms, [](const std::string&) { return "09 01 01 01"; }).size(), 2u);
  EXPECT_THAT(errorValuesSent(), ElementsAre(22));
  rig.runFor(200ms);
  EXPECT_THAT(errorValuesSent(), ElementsAre(22, 23));
  // The data byte of the garbled reply would have set the first bit.
  EXPECT_THAT(bitTarget, Each(false));
}

TEST_F(ScriptedMasterTest, ARefusedMultipleWriteGoesOutSinglyFromTheNextPassOn) {
  start(kUdp5001Device, {row(Function::WriteRegisters, 8, 2, unit1)});
  const auto requests =
      serve(2120ms, [](const std::string& request) { return request.starts_with("01 10") ? "01 90 01" : request; });
  EXPECT_THAT(requests, ElementsAre(StartsWith("01 10"), "01 06 00 08 00 05", "01 06 00 09 FF FF"));
  EXPECT_THAT(errorValuesSent(), ElementsAre(1, 0));
}

TEST_F(ScriptedMasterTest, ARowKeepsItsFirstFailureAndFaultyRowsSendNothing) {
  // One register more than fits into a request, so it goes out as 118 and 1. The first part is
  // refused with 02 and the second answered with 7.
  const auto split = row(Function::ReadHoldingRegisters, 0, 119, unit1);
  const auto unsupported = row(Function::Diagnostics, 0, 1, unit1);
  const auto empty = row(Function::ReadCoils, 0, 0, unit1);
  start(kUdp5001Device, {split, unsupported, empty});
  const auto requests =
      serve(3s, [](const std::string& request) { return request.ends_with("76") ? "01 83 02" : "01 03 02 00 07"; });

  EXPECT_THAT(requests, Each(StartsWith("01 03")));
  // The second part is stored although the first failed, but its success does not clear the error
  // of the row.
  EXPECT_EQ(registerTarget[118], 7);
  EXPECT_EQ(values[split.errorValue], 2);
  EXPECT_EQ(values[unsupported.errorValue], 24);
  // A row without items sends nothing and is no error, unlike one with an unsupported function,
  // which shows 24.
  EXPECT_EQ(values[empty.errorValue], 0);
}

TEST_F(MasterTest, SplitsRowsByTheLimitsOfASerialLine) {
  start(kComm1Device, {row(Function::ReadInputRegisters, 0, 200, unit1)});
  // 64 is 100 registers, half of the row and less than the 118 of a request over TCP.
  EXPECT_EQ(support::toHex(serialLine.receive(rig.queue)), "01 04 00 00 00 64 F1 E1");
}

// A master's frame holds at most 800 bits or 50 registers in ASCII, 1600 or 100 in RTU; a row goes out in such chunks,
// each sent whether the last was answered or not.
TEST_F(MasterTest, SplitsRowsByTheLimitsOfEachSerialMode) {
  const struct {
    int32_t mode;
    Function function;
    size_t count;
    std::vector<std::string> chunks;  // start and quantity of each
  } cases[] = {
      {kAsciiMode, Function::ReadCoils, 2000, {"00000320", "03200320", "06400190"}},
      {kAsciiMode, Function::ReadHoldingRegisters, 120, {"00000032", "00320032", "00640014"}},
      {kRtuMode, Function::ReadCoils, 2000, {"00 00 06 40", "06 40 01 90"}},
      {kRtuMode, Function::ReadHoldingRegisters, 120, {"00 00 00 64", "00 64 00 14"}},
  };
  // 2000 coils make 800 + 800 + 400 in ASCII (0320, 0320, 0190) and 1600 + 400 in RTU. 120
  // registers make 50 + 50 + 20 and 100 + 20.
  for (const auto& c : cases) {
    const bool ascii = c.mode == kAsciiMode;
    SCOPED_TRACE(c.count);
    start(kComm1Device, {row(c.function, 0, c.count, unit1)}, c.mode);
    for (const std::string& chunk : c.chunks) {
      const std::string code = c.function == Function::ReadCoils ? "01" : "03";
      if (ascii) {
        EXPECT_THAT(serialLine.receiveLine(rig.queue), StartsWith(":01" + code + chunk));
      } else {
        EXPECT_THAT(support::toHex(serialLine.receive(rig.queue)), StartsWith("01 " + code + " " + chunk));
      }
    }
    // Ends this master before the next one uses the same line in another mode.
    rig.stopTasks();
  }
}

TEST(ReplyCheck, NamesWhatIsWrong) {
  const ModbusFrame request = frameOf("01 03 00 00 00 01");
  // Exception codes are passed on up to 0F; 00 and 10 become 23. A reply that is cut off gives 10,
  // a wrong slave 22 and a wrong function 21. An exception is recognised before the slave is
  // compared, so 02 83 02 gives 2.
  const std::pair<std::string, int32_t> cases[] = {
      {"01 03 02 00 00", 0}, {"01 83 0F", 15},       {"01 83 10", 23},       {"01 83 00", 23},
      {"01 03", 10},         {"02 03 02 00 00", 22}, {"01 04 02 00 00", 21}, {"02 83 02", 2},
  };
  for (const auto& [reply, code] : cases) EXPECT_EQ(codeOf(ckmoderr(frameOf(reply), request)), code) << reply;
}

TEST_F(MasterTest, StoresOnlyWhatAReplyHolds) {
  PairWriter writer(controller, values, 0);
  // The reply announces six data bytes but holds three: one whole register and half of the next.
  // The buffer behind them is full of FF, so reading past the end would show; the registers that
  // are not whole keep their zeros.
  storeReply({.function = Function::ReadInputRegisters, .count = 3}, frameOf("01 04 06 00 01 00"),
             {.registerTarget = registerTarget}, writer);
  EXPECT_THAT(std::span(registerTarget).first(3), ElementsAre(1, 0, 0));
}

}  // namespace
}  // namespace kest::modbus
