// The pair layer of one CPU against frames that are made by hand.
#include "support/pair_layer.h"

#include <gmock/gmock.h>

#include "host/pair/pair_cable.h"

namespace kest::redundancy {
namespace {

using namespace std::chrono_literals;
using platform::PairMessageKind;
using testing::AllOf;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using Words = std::vector<uint32_t>;
namespace reg = platform::pair_register;

// As a signed value this word is -1; as an unsigned index it lies beyond every array. Tests use it
// for both.
constexpr uint32_t kNegative = 0xFFFFFFFF;
// The bits of the float 1.5, since a real travels as a plain word.
constexpr uint32_t kOneAndAHalf = 0x3FC00000;
// 14 bytes come before the frame's own header, which takes 32; 14 + 32 = 46.
constexpr size_t kPayloadOffset = 46;

std::vector<uint8_t> bytesOf(const Words& words) {
  std::vector<uint8_t> bytes(4 * words.size());
  for (size_t k = 0; k < words.size(); ++k) setWord(bytes, k, words[k]);
  return bytes;
}

// Deriving from PairLayer puts pair, system, values and the rig directly into the scope of each
// test. Frames reach the layer through receive(), past the cable; frames that the layer sends are
// collected in sent, but only after startProducers().
class PairLayerTest : public testing::Test, public support::PairLayer {
 protected:
  void receive(Stream stream, const Words& words) { pair.streams.consume(support::pairFrame(stream, bytesOf(words))); }
  // Builds a packet with one message. The first word is the count of messages and the second is 0;
  // four words for each message follow.
  void apply(uint32_t kind, uint32_t index, uint32_t value1 = 0, uint32_t value2 = 0) {
    receive(Stream::SendSysMessage, {1, 0, kind, index, value1, value2});
  }
  // The counter fills words 1 and 2, the delay word 4 and the backup's status word 7. Word 8, the
  // SysCon's major tick, stays 0, so the test that needs it builds its own packet. The counter
  // must differ from the last one, or the heartbeat counts as a stall.
  void beat(uint32_t counter, int32_t backupStatus = 0, uint32_t sendDelay = 0) {
    receive(Stream::SyncStatus,
            {0x12345678, counter, counter, 0, sendDelay, 0, 0, uint32_t(backupStatus), 0, 0x13130102, 0, 3, 2, 0, 0});
  }
  void startProducers() {
    pair.streams.CreateNWProducers(Chassis::Primary, 8);
    // The producers get 1 ms to start before the filter is set, so sent holds nothing from before
    // that moment.
    rig.runFor(1ms);
    cable.filter = [this](std::vector<uint8_t>& frame) {
      sent.push_back(frame);
      return false;
    };
  }
  Bytes payloadSent(size_t k) { return Bytes(sent.at(k)).subspan(kPayloadOffset); }

  DebugCounters& debug = pair.context.debug;
  host::PairCable cable{rig.queue};
  // The port is built from the cable and the rig's symbols, so it has to stand after cable.
  host::PairCable::Port port{cable, rig.kernel, rig.library.symbols()};
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(PairLayerTest, AppliesValuesAndLogsTheMarkedOnes) {
  apply(0x9000, 1, kNegative);
  EXPECT_EQ(values.mr_i()[1], -1);
  apply(0x9002, 3, 1, 0xE8000002);
  EXPECT_TRUE(values.mr_b()[3]);
  EXPECT_TRUE(rig.tuneLog.empty());

  apply(0x9001, 2, kOneAndAHalf, 0xE8000000);
  EXPECT_EQ(values.mr_r()[2], 1.5f);
  // The microseconds share their word with the mark in the upper bits: 0x1FFF shifted down by one
  // bit is 4095.
  apply(0x9005, 4, 99, 0xE8001FFF);
  EXPECT_EQ(values.mr_t()[4], (HVTime{99, 4095}));
  EXPECT_THAT(rig.tuneLog, ElementsAre(AllOf(HasSubstr("FIRST"), HasSubstr("<system>")), HasSubstr("SECOND")));

  // A text comes in five records of eight characters each. Of these 40 characters the slot keeps
  // 38, so the last record gives only abcdef.
  for (uint32_t kind = 0x9007; kind <= 0x900B; ++kind) apply(kind, 5, 0x61626364, 0x65666768);
  EXPECT_EQ(values.mr_c()[5].view(), "abcdefghabcdefghabcdefghabcdefghabcdef");
}

TEST_F(PairLayerTest, AppliesModbusCurveAndCommandRecords) {
  apply(0x2201, 1);
  apply(0x2208, kModbusKey, 0x6ABCD, 3);
  // The upper half of the value chooses the table and the lower half is the value itself: 6 puts
  // 0xABCD into registers[3], and 5 in the next record puts 1 into coils[2].
  apply(0x2208, kModbusKey, 0x50001, 2);
  apply(0x2211, 1);
  apply(0x2221, kModbusKey, 9, 1);
  apply(0x9006, 0, 2, kOneAndAHalf);
  // The real 1.5 goes to curveArray[2]. In the record after it, 0x30001 means points[1][2]: the
  // lower half is the row, and the upper half counts the places from one.
  apply(0x9004, 0, 0x30001, kOneAndAHalf);
  apply(0x9004, 0, 0, kOneAndAHalf);
  EXPECT_EQ(std::tuple(values.mr_i()[1], registers[3], coils[2], loopers[1], errorValues[1]),
            std::tuple(1, 0xABCD, 1, 1u, 9));
  EXPECT_EQ(std::tuple(curveArray[2], points[1][2], pointCount), std::tuple(1.5f, 1.5f, 1));

  apply(0x7710, 0x1222, 17);
  EXPECT_EQ(values.mr_i().back(), 2017);
  apply(0x7710, 0x1211);
  apply(0x7710, 0x1212);
  EXPECT_TRUE(system._QKCommandUpdateEE && system.IoLockRequested);
  // This command takes the lock request back and asks for the reset instead; the two flags are not
  // set together.
  apply(0x7710, 0x1213);
  EXPECT_TRUE(system.IoLockRequestedReset && !system.IoLockRequested);
}

TEST_F(PairLayerTest, SetsTheClockOnlyFromADateAndThenATime) {
  const auto now = [this] { return rig.platform().clock.get_time(); };
  // A time without a date before it is ignored, and a date by itself changes nothing yet: the
  // clock still shows 2026. The next time sets both, and uses the date up, so that 9:09:09 has no
  // effect.
  apply(0x8811, 5, 6, 7);
  apply(0x8800, 2030, 3, 4);
  EXPECT_EQ(std::tuple(now().year, now().hour), std::tuple(2026, 0));
  apply(0x8811, 5, 6, 7);
  apply(0x8811, 9, 9, 9);
  EXPECT_EQ(std::tuple(now().year, now().day, now().hour, now().second), std::tuple(2030, 4, 5, 7));
}

TEST_F(PairLayerTest, RefusesIndicesOnBothSidesOfTheirArrays) {
  // kSlots is the first index past the end, and kNegative would be -1 to a signed comparison. A
  // check of just one bound would let one of them through.
  for (const uint32_t bad : {kSlots, kNegative}) {
    const std::array<uint32_t, 5> cases[] = {
        // kind, index, two values, error
        {0x2201, bad, 0, 0, 33}, {0x2211, bad, 0, 0, 34},         {0x9009, bad, 0, 0, 39},
        {0x9005, bad, 0, 0, 40}, {0x7710, 0x1221, bad, 0, 44},    {0x7710, 0x1225, bad, 0, 48},
        {0x9006, 0, bad, 0, 49}, {0x9006, bad, 0, 0, 50},         {0x9000, bad, 1, 0, 0},
        {0x9004, bad, 0, 0, 0},  {0x2221, kModbusKey, 1, bad, 0}, {0x2208, kModbusKey, 0x60001, bad, 0},
    };
    for (const auto& [kind, index, value1, value2, error] : cases) {
      // The error words are cleared for each case, so a number cannot be left over from the case
      // before. An expected error of 0 means that the record is refused without a number being
      // logged.
      debug.HVDB_ClearSupport();
      apply(kind, index, value1, value2);
      EXPECT_EQ(debug.messages._LogRedErrorNum1, error) << std::hex << kind;
      EXPECT_EQ(debug.messages._LogRedErrorNum2, error == 0 ? 0 : bad);
    }
  }
  // The upper half 7 names neither of the tables used with 5 and 6, so this index, though small,
  // is refused with an error of its own.
  apply(0x2208, kModbusKey, 0x70005, 1);
  EXPECT_EQ(debug.messages._LogRedErrorNum1, 35u);
  EXPECT_THAT(std::vector(values.all<int32_t>().begin(), values.all<int32_t>().end()), Each(0));
}

TEST_F(PairLayerTest, RefusesPacketsThatClaimMoreThanTheyHold) {
  // These braces make two words, a count of 64 and a 0, not 64 zeros. The packet carries 65
  // messages, so a count of 65 is refused for exceeding the limit and not for a lack of data.
  Words packet{64, 0};
  for (int k = 0; k < 65; ++k) packet.insert(packet.end(), {0x2201, 0, 0, 0});
  receive(Stream::SendSysMessage, packet);
  for (const uint32_t count : {65u, kNegative}) {
    packet[0] = count;
    receive(Stream::SendSysMessage, packet);
  }
  // Here the count of 2 is within the limit, but the data ends after one message. Refused packets
  // are dropped whole: slot 0 has grown by one for each of the 64 messages of the first packet and
  // no more.
  receive(Stream::SendSysMessage, {2, 0, 0x2201, 0, 0, 0});
  EXPECT_EQ(values.mr_i()[0], 64);
  EXPECT_EQ(debug.messages.HVDB_RedMessageReceiveError, 3u);

  receive(Stream::SyncStatus, {0x12345678, 1, 1});
  EXPECT_EQ(debug.heartbeat.HVDB_StatusValsError, 1u);

  system.VmeMasterController = false;
  // The first word is the number of data words behind the four words of heading. The first two
  // fragments claim more than they hold; the other two have a single wrong word in the heading.
  // Each adds one error.
  for (const Words& fragment :
       {Words{2, 0, 1, 0, 5}, {kNegative, 0, 1, 0, 5}, {1, 1, 1, 0, 5}, {1, 0, 1, 0x10000, 5}}) {
    receive(Stream::LatchAe, fragment);
  }
  EXPECT_EQ(debug.heartbeat.HVDB_LatchAE_Error, 4u);
  receive(Stream::LatchAe, {3, 0, 1, 0, 5, 6, 7});
  EXPECT_EQ(eventList, bytesOf({5, 6}));
}

TEST_F(PairLayerTest, QueuesOnlyForAPartnerInStepAndWaitsOutAFullRing) {
  startProducers();
  const auto send = [this](uint32_t k) { EXPECT_TRUE(pair.SendSysMessage({PairMessageKind::Integer, k})); };
  const auto drain = [this] { rig.run([this] { pair.sender.EmptySendKestRedMessage(); }); };
  system.BackupCpuStatus = 0;
  // Neither message is queued: for 100 the pair is not expected to be redundant yet, and for 101
  // the partner is out of step. SendSysMessage still returns true, so a caller cannot tell.
  send(100);
  system.BackupCpuStatus = -1;
  pair.context.RedundantCpusExpected = true;
  send(101);
  system.BackupCpuStatus = 0;
  drain();
  EXPECT_TRUE(sent.empty());

  // The ring takes 63 messages, so the task that sends 64 waits with the last one until drain()
  // has made room.
  rig.spawn([&] {
    for (uint32_t k = 0; k < 64; ++k) send(k);
  });
  rig.runFor(1ms);
  rig.run([&] {
    // With interrupts locked the sender cannot wait for room. Message 102 is counted as the second
    // wait and then dropped, which is why the second packet holds message 63 alone.
    const platform::InterruptLock lock(rig.platform().os);
    send(102);
  });
  EXPECT_EQ(debug.messages.HVDB_SendMessageWait, 2u);
  drain();
  rig.runFor(20ms);
  drain();
  ASSERT_EQ(sent.size(), 2u);
  // Two words of heading and four for each message put the index of message n at word 3 + 4n.
  // Message 62 is the last of the 63 in the first packet.
  EXPECT_EQ(std::tuple(wordAt(payloadSent(0), 0), wordAt(payloadSent(0), 3 + 4 * 62)), std::tuple(63u, 62u));
  EXPECT_EQ(std::tuple(wordAt(payloadSent(1), 0), wordAt(payloadSent(1), 3)), std::tuple(1u, 63u));
}

TEST_F(PairLayerTest, CutsBuffersIntoFramesAndPadsWithZeros) {
  startProducers();
  // The sizes count the header room of each frame. Up to 1200 a frame keeps its length, with 64 as
  // the least; above 1200 it is filled up to 1268. So 2400 leaves 1132 for the second frame, while
  // 2500 leaves 1232, which becomes 1268.
  const std::pair<size_t, std::vector<size_t>> cases[] = {
      {40, {64}}, {1200, {1200}}, {1201, {1268}}, {2400, {1268, 1132}}, {2500, {1268, 1268}}};
  const std::vector<uint8_t> buffer(3000, 0xEE);
  for (const auto& [size, lengths] : cases) {
    sent.clear();
    rig.run([&] { pair.streams.send(Stream::R10Out, Bytes(buffer).first(size)); });
    std::vector<size_t> found;
    for (const auto& frame : sent) found.push_back(frame.size() + 6);
    EXPECT_EQ(found, lengths);
    // The buffer is all 0xEE, so a last byte of 0 shows padding. The sizes 1200 and 2400 are the
    // two that end exactly with their data.
    EXPECT_EQ(sent.back().back(), size == 1200 || size == 2400 ? 0xEE : 0) << size;
  }
  // sent is cleared at the start of each round, so it still holds the two frames of size 2500
  // here.
  const auto header = Bytes(sent.back()).subspan(14, 32);
  EXPECT_EQ(std::vector(header.begin(), header.end()), bytesOf({0x0D010007, 1000, 162, 0, 0, 0, 0, 0}));
}

TEST_F(PairLayerTest, PacksBlocksIntoFragments) {
  startProducers();
  Words block(310);
  block[300] = 77;
  // A block of 310 words just fits: 1268 bytes hold the first 300 words, and 68 + 40 bytes the
  // other 10 with their heading. The block of 311 would need 4 bytes more; it is refused before
  // anything is sent.
  std::vector<uint8_t> buffer(1268 + 68 + 40);
  rig.run([&] {
    EXPECT_FALSE(pair.fragments.HVIO_EthCommWrite(bytesOf(Words(311)), FragmentType::R20, buffer));
    EXPECT_TRUE(pair.fragments.HVIO_EthCommWrite(bytesOf(block), FragmentType::R20, buffer));
  });
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(wordAt(Bytes(sent[1]).subspan(14), 2), 163u);
  const auto head = payloadSent(1).first(20);
  // The second fragment says that it has 10 words from word 300 on, so its first data word is the
  // 77 from block[300].
  EXPECT_EQ(std::vector(head.begin(), head.end()), bytesOf({10, 300, 2, 0, 77}));
}

TEST_F(PairLayerTest, SendsTheImageInNumberedPackets) {
  startProducers();
  rig.run([this] { pair.image.RedMemoryUpdateMaster(); });
  ASSERT_EQ(sent.size(), 1u + 3 + 3 + 3 + 5 + 24 + 1);
  // The heading is tag, count of words, first entry and sequence number, which is one more than
  // the index in sent. Count and first entry have different units: the second packet of 0x11114355
  // starts at entry 125, as an entry takes two of its 250 words. For 0x11114344 an entry takes ten
  // words, so the last of 24 packets starts at 23 * 25 = 575.
  const std::pair<size_t, Words> heads[] = {{0, {0x11114366, 1, 0, 1}},
                                            {3, {0x11114311, 100, 500, 4}},
                                            {11, {0x11114355, 250, 125, 12}},
                                            {38, {0x11114344, 250, 575, 39}},
                                            {39, {0x11114377, 1, 0, 40}}};
  for (const auto& [k, head] : heads) EXPECT_TRUE(std::ranges::equal(payloadSent(k).first(16), bytesOf(head))) << k;
}

TEST_F(PairLayerTest, JudgesEachImageByItself) {
  const auto packet = [this](uint32_t tag, uint32_t sequence, uint32_t count = 1, uint32_t first = 0) {
    Words words(256, 1);
    std::ranges::copy(Words{tag, count, first, sequence}, words.begin());
    receive(Stream::MemSyncMessage, words);
  };
  // An image may begin with any sequence number; the packets after it have to count on from there.
  packet(0x11114366, 6);
  // 250 words are offered from 100 slots before the end, so only 100 are stored. The next packet
  // starts far outside the array and stores nothing, yet the image still counts as complete.
  packet(0x11114322, 7, 250, kSlots - 100);
  packet(0x11114322, 8, 250, kNegative);
  packet(0x11114377, 9);
  EXPECT_TRUE(debug.resync.complete());
  EXPECT_EQ(std::ranges::count(values.all<int32_t>(), 1), 100);

  // A new opening packet withdraws the verdict on the image before. Then 21 is skipped, and packet
  // 24 claims an impossible count, which makes two incorrect packets.
  packet(0x11114366, 20);
  EXPECT_FALSE(debug.resync.complete());
  packet(0x11114322, 22);
  packet(0x11114322, 23);
  packet(0x11114322, 24, kNegative);
  EXPECT_EQ(debug.resync.IncorrectResyncPacketCounter, 2u);
}

TEST_F(PairLayerTest, TrimsByTheBandInWhichTheHeartbeatsArrive) {
  system.VmeMasterController = false;
  // A heartbeat is on time from 150 to 170 µs. The further off it is, the larger the correction:
  // 2, then 40, then 200, and negative when it is early. One at 4160 gets -40 just as one at 59
  // does, because late in a frame means early for the next. The two cases on time with 9
  // heartbeats are the 18 that are taken off in the last but one.
  const std::array<int, 3> cases[] = {
      // arrival in µs, heartbeats until it acts, bias
      {170, 9, 0},
      {171, 2, 2},
      {261, 5, 40},
      {1161, 5, 200},
      {2600, 5, -200},
      {59, 5, -40},
      // The edges of each band, 160 µs after the SysCon's frame start, and a frame's half on either side. Each case
      // is in another band than the last, whose counter then starts again.
      {260, 2, 2},
      {1160, 5, 40},
      {2500, 5, 200},
      {4160, 5, -40},
      {2501, 5, -200},
      {150, 9, 0},
      {4159, 5, -200},
      {149, 2, -2},
      {60, 2, -2},
      // More than 100 heartbeats on time make the fast and medium counts 100.
      {170, 101 - 18, 0},
      {261, 101, 40}};
  // The counter runs on through all cases, since a repeated value would be taken for a stalled
  // SysCon.
  for (uint32_t counter = 0; const auto& [arrival, beats, bias] : cases) {
    pair.clock.KestMFT_ClockStart();
    rig.runFor(std::chrono::microseconds(arrival));
    for (int k = 0; k < beats; ++k) {
      // Checked before every heartbeat, so a correction that comes one too soon fails, and so does
      // one that is left from the case before.
      EXPECT_EQ(pair.clock.MFTBiasVal, 0) << arrival;
      beat(++counter);
    }
    EXPECT_EQ(pair.clock.MFTBiasVal, bias) << arrival;
  }
}

// Once more than 32 of the SysCon's major ticks came with the backup's own, the fast and medium counts grow by 20. More
// than 20 that do not set the 160 ms frames again, at the heartbeat after.
TEST_F(PairLayerTest, AgreeingMajorTicksMakeTheTrimMorePatient) {
  system.VmeMasterController = false;
  system._MajorTickComming = true;
  int frameCountsSet = 0;
  pair.context.data.SetRGFrameCounts = [&] { ++frameCountsSet; };
  uint32_t counter = 0;
  const auto beats = [&](int arrival, int count, bool sysconMajorTick) {
    pair.clock.KestMFT_ClockStart();
    rig.runFor(std::chrono::microseconds(arrival));
    for (int k = 0; k < count; ++k) {
      ++counter;
      receive(Stream::SyncStatus,
              {0x12345678, counter, counter, 0, 0, 0, 0, 0, sysconMajorTick, 0x13130102, 0, 3, 2, 0, 0});
    }
    return pair.clock.MFTBiasVal;
  };
  // 32 agreeing ticks are not yet more than 32, so the fifth heartbeat in the medium band still
  // acts. One more agreeing tick raises that count by 20: now 24 heartbeats pass without a
  // correction and the 25th acts.
  EXPECT_EQ(beats(170, 32, true), 0);
  EXPECT_EQ(beats(261, 4, false), 0);
  EXPECT_EQ(beats(261, 1, false), 40);
  EXPECT_EQ(beats(170, 1, true), 0);
  EXPECT_EQ(beats(261, 24, false), 0);
  EXPECT_EQ(beats(261, 1, false), 40);

  // Now the SysCon's ticks disagree with the backup's own. The 21st passes the limit of 20, but
  // the frame counts are set only when the next heartbeat comes.
  system._MajorTickComming = false;
  beats(170, 21, true);
  EXPECT_EQ(frameCountsSet, 0);
  beats(170, 1, true);
  EXPECT_EQ(frameCountsSet, 1);
}

TEST_F(PairLayerTest, ABackupWhoseSysconStallsStaysOutOfService) {
  std::vector<uint16_t> locks;
  rig.platform().outputLock.io_lock = [&](uint16_t code) { locks.push_back(code); };
  system.VmeMasterController = false;
  system.ApplicationRunning = true;
  // The first heartbeat is new and the other 101 repeat its counter, which is still borne. The
  // 102nd repeat shuts the CPU down.
  for (int k = 0; k < 102; ++k) beat(1);
  EXPECT_TRUE(system.ApplicationRunning);
  beat(1);
  // The counter moves again, but that must not bring the backup back: there is still one shutdown,
  // one lock word and one event.
  beat(2);
  beat(3);
  EXPECT_EQ(rig.console, "ShutdownBackupCPU() called #5\n");
  EXPECT_THAT(locks, ElementsAre(0x7FFF));
  EXPECT_EQ(system.BackupCpuStatus, -1);
  EXPECT_THAT(rig.events(), ElementsAre(support::state(18, "Application is NOT running")));
}

TEST_F(PairLayerTest, ABackupThatTheSysconHasGivenUpShutsDown) {
  system.VmeMasterController = false;
  system.ApplicationRunning = true;
  beat(1);
  // Twelve heartbeats in a row carry a status of -1. The counter moves each time, so this shutdown
  // is not the one for a stall, as its number 4 instead of 5 shows.
  for (uint32_t k = 2; k <= 13; ++k) beat(k, -1);
  EXPECT_EQ(rig.console, "ShutdownBackupCPU() called #4\n");
  EXPECT_THAT(debug.heartbeat.HVDB_RedundantFlt4.words, ElementsAre(1, 0, 13, 12, 0));
}

// A backup that the SysCon has just accepted is in step after more than 51 heartbeats that move.
TEST_F(PairLayerTest, ASysconCountsAJoiningBackupInStepAtIts52ndHeartbeat) {
  system.BackupCpuStatus = -1;
  pair.context.backupIsJoining = true;
  for (uint32_t k = 1; k <= 51; ++k) beat(k);
  EXPECT_EQ(system.BackupCpuStatus, -1);
  beat(52);
  EXPECT_EQ(system.BackupCpuStatus, 0);
  EXPECT_FALSE(pair.context.backupIsJoining);
}

TEST_F(PairLayerTest, ATunableThatIsNotANumberIsOutOfRange) {
  // The limits belong to slot 1 and run from -1 to 1. All slots start at 0, which is within both
  // ranges, so the first verification passes.
  const TuneLimits<float> reals[] = {{{1}, -1, 1}};
  const TuneLimits<int32_t> integers[] = {{{1}, 0, 1}};
  tables._an_tune = reals;
  tables._int_tune = integers;
  EXPECT_TRUE(pair.handshake.VerifyTunableRange());
  // Every comparison with NaN is false, so a test that looks only for values below or above the
  // limits would let it through.
  values.mr_r()[1] = NAN;
  values.mr_i()[1] = -1;
  EXPECT_FALSE(pair.handshake.VerifyTunableRange());
  EXPECT_EQ(pair.context.OLC_SyncAlarm, 0xC00u);
  // The slot and the value shown are those of the integer, not of the real that failed as well.
  EXPECT_THAT(pair.handshake.OLC_SyncValue, ElementsAre(1, -1, 0));
}

TEST_F(PairLayerTest, ARevisionCountOutsideTheTableIsNotCompatible) {
  pair.context.data._SYS_INFO_HVC_OL_EN = true;
  pair.context.data._SysBaselineVal = 5;
  pair.context.data._OnLineRevisionCount = 90;
  pair.records.LoadCompatableData();
  for (const auto& [count, refusals] : {std::pair{80, 0u}, {81, 256u}, {-1, 256u}}) {
    // The partner's record is a copy of this CPU's own, so a refusal can come only from the words
    // that are changed below. Word 37 is the revision count: 80 is still accepted, 81 and -1 are
    // not.
    const auto own = pair.streams.payload(Stream::SystemStatus);
    std::vector<uint8_t> record(own.begin(), own.end());
    setWord(record, 0, 0x12120091);
    setWord(record, 10, 0);
    setWord(record, 37, count);
    pair.streams.consume(support::pairFrame(Stream::SystemStatus, record));
    EXPECT_EQ(pair.records.judgePartner(), refusals) << count;
  }
}

// After a crisscross fault the health is trusted again at the 32nd check in a row that agrees.
TEST(PairSupervision, TrustsTheHealthAgainAfter32ChecksThatAgree) {
  const HardwareView backup{.health = reg::kBothHealthy, .switches = 2, .control = 0, .sysconCount = 0};
  support::PairLayer l;
  Supervision& supervision = l.pair.supervision;
  l.rig.library.options.dipSwitches = 1;
  l.rig.plainBoard.registers[reg::kControl] = reg::kSyscon;
  l.rig.plainBoard.registers[reg::kHealth] = reg::kBothHealthy;
  l.system.VmeMasterController = true;
  l.system.ApplicationRunning = true;
  l.system.BackupCpuStatus = 0;
  l.pair.context.IamSysconCnt = 200;
  const auto check = [&] {
    // The partner's view must be noted before every check, as a check without it counts as a
    // missed heartbeat.
    supervision.notePartnerView(backup);
    l.rig.run([&] { supervision.RealTimeDRChecks(); });
  };
  // These checks bring the pair to a settled state without a fault. SetCCFault() then starts the
  // count anew: 31 agreeing checks leave the flag set and the next clears it.
  for (int k = 0; k < 40; ++k) check();
  ASSERT_FALSE(l.pair.context.flags.CCFault);
  l.pair.roles.SetCCFault();
  for (int k = 1; k < 32; ++k) check();
  EXPECT_TRUE(l.pair.context.flags.CCFault);
  check();
  EXPECT_FALSE(l.pair.context.flags.CCFault);
}

// Each condition is borne for a number of checks, and the next acts. A SysCon by its own view has held the role for a
// second, with a backup in step; the partner's view comes with every check that is not missed.
TEST(PairSupervision, ActsOnTheCheckAfterAConditionHasBeenBorne) {
  const HardwareView backup{.health = reg::kBothHealthy, .switches = 2, .control = 0, .sysconCount = 0};
  HardwareView syscon = backup;
  syscon.control = reg::kSyscon;
  HardwareView longerSyscon = syscon;
  longerSyscon.sysconCount = 1000;
  // Heartbeats that carry no data but the partner's count, as high as this CPU's at the 200th miss, or one higher.
  const HardwareView equalCount{.sysconCount = 200 + 200};
  // The partner's count decides who yields when the link fails. This CPU starts at 200 and reaches
  // 400 at the 200th check, so a partner with 401 has been SysCon longer and this CPU goes out of
  // service; at 400 it stays and reports the silence.
  const HardwareView higherCount{.sysconCount = 200 + 200 + 1};
  constexpr char kSilent[] = " ** DR units are not communicating! **";
  constexpr char kCable[] = "Shutting down Backup CPU, check DR port 4 comms cable!";
  constexpr char kBoth[] = "Both units think they are the Syscon!";
  constexpr char kBackupFailed[] = "Backup CPU failed, check DR crisscross connections!";
  constexpr char kNeither[] = "Neither unit thinks it is the Syscon!";

  using Layer = support::PairLayer;
  const auto outOfService = [](Layer& l) { return l.pair.roles.outOfService(); };
  const auto linkDown = [](Layer& l) { return !l.pair.context.flags.DRCommsWorking; };
  const auto backupDropped = [](Layer& l) { return l.system.BackupCpuStatus == -1; };
  const auto saidNeither = [&](Layer& l) { return std::ranges::count(l.rig.eventTexts(), kNeither) == 1; };
  enum Role { Syscon, Backup, TrustedSyscon };  // the last once all was well
  enum Check { Missed, Heard, Unhealthy };
  // checks is the number of the check that must act, so the condition has to be borne for checks -
  // 1. A text of nullptr means that no event is looked for.
  const struct {
    const char* condition;
    Role role;
    Check check;
    HardwareView partner;
    int checks;  // up to the one that acts
    std::function<bool(Layer&)> acted;
    const char* text;
    uint32_t sysconCount = 200;  // this CPU's count before the checks; each check of the roles adds one
  } cases[] = {
      {"a SysCon misses heartbeats", Syscon, Missed, {}, 200, linkDown, kSilent},
      {"a SysCon misses heartbeats of an equal count", Syscon, Heard, equalCount, 200, linkDown, kSilent},
      {"a SysCon misses heartbeats of a higher count", Syscon, Heard, higherCount, 200, outOfService, kCable},
      {"a backup misses heartbeats", Backup, Missed, {}, 200, outOfService, kCable},
      {"a trusted partner falls silent", TrustedSyscon, Missed, {}, 16, linkDown, kSilent},
      {"both SysCon, the partner longer", Syscon, Heard, longerSyscon, 4 + 5, outOfService, kBoth},
      {"both SysCon, this one longer", Syscon, Heard, syscon, 4 + 5, backupDropped, kBackupFailed},
      // Up to its 5th check in the role a SysCon takes the partner's count for 0.
      {"both SysCon, this one new at 5", Syscon, Heard, longerSyscon, 4 + 5, backupDropped, kBackupFailed, 0},
      {"both SysCon, this one new at 6", Syscon, Heard, longerSyscon, 4 + 5, outOfService, kBoth, 1},
      {"neither SysCon", Backup, Heard, backup, 4 + 5, saidNeither, kNeither},
      {"a SysCon's own health bit is clear", Syscon, Unhealthy, {}, 13, backupDropped, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // Each case gets a layer of its own, because the counts of missed and doubtful checks would
    // otherwise run on into the next.
    Layer l;
    Supervision& supervision = l.pair.supervision;
    const bool isSyscon = c.role != Backup;
    l.rig.library.options.dipSwitches = 1;
    // The control register and VmeMasterController have to name the same role, or the case would
    // start with a conflict of its own.
    l.rig.plainBoard.registers[reg::kControl] = isSyscon ? reg::kSyscon : 0;
    // In the unhealthy case the register shows just the partner's bit, and this CPU's own is
    // clear.
    l.rig.plainBoard.registers[reg::kHealth] = c.check == Unhealthy ? reg::kSecondaryHealthy : reg::kBothHealthy;
    l.system.VmeMasterController = isSyscon;
    l.system.ApplicationRunning = true;
    l.system.BackupCpuStatus = 0;
    l.pair.context.IamSysconCnt = isSyscon ? c.sysconCount : 0;
    const auto check = [&] {
      l.rig.run([&] {
        // The own health bit is judged by RunTimeDRChecks(), the other conditions by
        // RealTimeDRChecks(). A missed heartbeat is made by leaving out notePartnerView().
        if (c.check == Unhealthy) return supervision.RunTimeDRChecks();
        if (c.check == Heard) supervision.notePartnerView(c.partner);
        supervision.RealTimeDRChecks();
      });
    };
    // The SysCon is first brought to the point where a check reports that all is well. From then
    // on it bears far less silence: the 16th miss acts instead of the 200th. The bound of 40 keeps
    // a failure from looping forever.
    if (c.role == TrustedSyscon) {
      bool allWell = false;
      for (int k = 0; k < 40 && !allWell; ++k) {
        supervision.notePartnerView(backup);
        l.rig.run([&] { allWell = supervision.RealTimeDRChecks(); });
      }
      ASSERT_TRUE(allWell);
    }

    // One check fewer than the limit must leave the state alone, and the next one must change it,
    // so a limit that is off by one fails in either direction.
    for (int k = 1; k < c.checks; ++k) check();
    EXPECT_FALSE(c.acted(l));
    check();
    EXPECT_TRUE(c.acted(l));
    // These comparisons are of addresses, not of characters. They work because the table holds
    // pointers to the same named arrays, so a text written out in a row would not match.
    EXPECT_EQ(outOfService(l), c.text == kCable || c.text == kBoth);  // only a CPU that yields to its partner
    // One more check after the action shows that the event is logged once and not again while the
    // condition lasts.
    check();
    if (c.text != nullptr) {
      EXPECT_EQ(std::ranges::count(l.rig.eventTexts(), c.text), 1);
    }
  }
}

}  // namespace
}  // namespace kest::redundancy
