// The native blocks of the I/O board, each called as a frame would, on the real drivers and the model of the board.
#include <cmath>

#include "drivers/bench.h"
#include "field/io_channels.h"
#include "field/keypad.h"
#include "field/probe_monitor.h"
#include "field/real_time_clock.h"
#include "field/speed_channels.h"

namespace kest::field {
namespace {

using namespace std::chrono_literals;

// Builds a block structure over words of the fixture, sets inputs on the simulated board, calls
// the block pass by pass and checks what it wrote. Latches, filters and delay counts carry over
// between passes, so the order of calls within a test matters. Block fields are filled by
// position, and the outputs of one block take separate array elements. The clock tests add
// simulated time, and the last test needs no board.
class HardwareBlocks : public drivers::Bench {
 protected:
  // A block's outputs and hidden words, as a value memory would hold them.
  std::array<bool, 40> flags{};
  std::array<float, 40> reals{};
  std::array<int32_t, 12> ints{};
  std::array<HVTime, 2> times{};

  IoChannels channels{drivers};
};

TEST_F(HardwareBlocks, AContactKeepsItsFirstOpeningUntilTheReset) {
  ContactBlock b{flags[0], flags[1], flags[2], flags[3], times[0], times[1], 19, true, false};
  const auto frame = [&](bool closed) {
    board.setContact(19, closed);
    drivers.discrete.UpdateKestDITimeStamp();
    channels.gatherContactsAndCurrents();
    channels.contact(b);
  };
  for (const bool closed : {true, false, true, false}) frame(closed);
  EXPECT_TRUE(b.BI_NOT && b.LO_TSEVENT && b.HI_TSEVENT);
  EXPECT_EQ(b.LO_TIME, (HVTime{0, 6000}));

  // The contact stays open through these frames, so clearing the latch must not turn a standing
  // level into a new event. The next real opening is frame 9, seven frames after the first: 41,000
  // - 6000 = 35,000 µs, or 5 ms a frame.
  for (const bool reset : {true, true, false}) {
    b.reset = reset;
    frame(false);
  }
  EXPECT_FALSE(b.LO_TSEVENT) << "it was open before the reset";
  for (const bool closed : {true, false}) frame(closed);
  EXPECT_EQ(b.LO_TIME, (HVTime{0, 41'000}));

  b.stamping = false;
  for (const bool closed : {true, false}) frame(closed);
  EXPECT_FALSE(b.LO_TSEVENT || b.HI_TSEVENT);
}

TEST_F(HardwareBlocks, AnAnalogInputIsTrimmedAndLatchesItsFaults) {
  AnalogInputBlock b{reals[0], flags[0], flags[1], flags[2], flags[3], reals[1], reals[2], 2, 5, 21, 50, 2, 22, 2, -1};
  const auto frames = [&](int count, float current) {
    board.setAnalogIn(2, current);
    channels.gatherAnalogInputs();
    for (int k = 0; k < count; ++k) channels.analogInput(b);
  };
  // The stored offset is taken off the reading: 12.5 - (-0.5) = 13. The block's own gain 2 and
  // offset -1 then make 25.
  drivers.calibration.put_cal_mb(2, 1.0f, -0.5f);
  frames(1, 12.5f);
  EXPECT_NEAR(b.AI_4_20, 13 * 2 - 1, 1e-3);

  // Unused silences the low side but not the high: ten passes at 0 latch nothing, while 23 still
  // latches. The 0 corrects to 0.5, yet the block reports as if it were 1.
  b.unused = b.reset = true;
  frames(10, 0.0f);
  EXPECT_FALSE(b.LATCH_OR);
  EXPECT_FLOAT_EQ(b.AI_4_20, 1 * 2 - 1);
  frames(3, 23.0f);
  EXPECT_FALSE(b.HI_LATCH);
  frames(1, 23.0f);
  EXPECT_TRUE(b.HI_LATCH) << "on the fourth pass, whatever the reset says";

  b.unused = b.reset = false;
  frames(4, 1.0f);
  frames(1, 12.0f);
  EXPECT_TRUE(b.HI_LATCH && b.LO_LATCH);
  b.reset = true;
  frames(1, 12.0f);
  EXPECT_FALSE(b.LATCH_OR);
}

TEST_F(HardwareBlocks, AnActuatorStaysWithinItsStopsAndKeepsItsRange) {
  ActuatorBlock b{reals[0], reals[1], reals[2], flags[0], flags[1], ints[0], 1, 0, 1, 0, 20, 160, 0, 1, false, false};
  const auto currentAt = [&](float demand) {
    b.demand = demand;
    channels.actuator(b);
    channels.gatherContactsAndCurrents();
    return board.actuator(1);
  };
  // Demand is a percentage of the span from 20 to 160: 50 gives 20 + 0.5 × 140 = 90. It is held
  // between -10 and 110, hence 6 and 174 below, and NAN counts as 0.
  EXPECT_NEAR(currentAt(50), 90, 0.02);
  b.started = true;
  b.range = 0;
  EXPECT_NEAR(currentAt(150), 174, 0.02);
  EXPECT_NEAR(currentAt(-20), 6, 0.02);
  EXPECT_NEAR(currentAt(NAN), 20, 0.02);
  b.shutdown = true;
  EXPECT_EQ(currentAt(50), 0.0f);
}

TEST_F(HardwareBlocks, AnAnalogOutputStaysWithinItsCurrentLimits) {
  AnalogOutputBlock b{reals[0], reals[1], reals[2], flags[0], flags[1], 5, 0, 1, 0.5f, 2, 22, false};
  const auto currentAt = [&](float signal) {
    b.signal = signal;
    channels.analogOutput(b);
    channels.gatherContactsAndCurrents();
    return board.analogOut(5);
  };
  EXPECT_NEAR(currentAt(12), 12.5, 0.002);
  EXPECT_NEAR(currentAt(0), 2, 0.002);
  EXPECT_NEAR(currentAt(30), 22, 0.002);
  // With its 0.5 offset the signal is 30.5, which a limit of 25 alone would cut to 25. A fixed
  // ceiling of 24.5 applies as well.
  b.MAX_CUR = 25;
  EXPECT_NEAR(currentAt(30), 24.5, 0.002);
  b.SD = true;
  EXPECT_EQ(currentAt(12), 0.0f);
}

TEST_F(HardwareBlocks, ARelayIsFaultedOnlyWhileItFailsToFollow) {
  RelayBlock b{flags[0], flags[1], flags[2], flags[3], 7, false};
  std::string faults;
  // A digit is one pass and adds one result; the bar jams relay 7 off. The relay is commanded on
  // in passes 10 to 12 and the fault shows in 12 to 14, two passes later.
  for (const char command : std::string_view("0101100|0011100")) {
    if (command == '|') {
      host::BoardFaults stuck;
      stuck.stuckRelay[7] = false;
      board.setFaults(stuck);
      continue;
    }
    channels.gatherRelays();
    b.command = command == '1';
    channels.relay(b);
    faults += b.RDBK_FAULT ? 'F' : '.';
  }
  EXPECT_EQ(faults, "...........FFF");
}

TEST_F(HardwareBlocks, AProbeReadsRpmAndLatchesOutsideItsRange) {
  SpeedChannels speeds(drivers.speed);
  SpeedBlock b{reals[0], reals[1], reals[2], flags[0], flags[1], flags[2], flags[3], flags[4], reals[3],
               flags[5], ints[0],  reals[4], reals[5], reals[6], reals[7], flags[6], 0,        false,
               120,      1,        4000,     250,      1,        1000,     0,        false,    true};
  const auto runAt = [&](float frequency) {
    board.setProbe(0, frequency);
    for (int tick = 0; tick < 200; ++tick) {
      rig.runFor(5ms);
      drivers.speed.filterUsedChannels();
      if (tick % 2 == 0) speeds.pass(b);
    }
  };
  speeds.init(0);
  runAt(0);
  // MONITOR carries the measured speed and TSS_KEST the limited one, held between 80 and 4400, or
  // 2 % and 110 % of the 4000 given to the block.
  EXPECT_EQ(b.MONITOR, 0.0f);
  EXPECT_EQ(b.TSS_KEST, 80.0f);
  EXPECT_EQ(b.MPU_OPENW_STATUS, kTestAllowed);
  EXPECT_FALSE(b.LATCH_OR || b.TOOTH_DET);

  b.started = true;
  b.teeth = 60;  // too late
  // The 120 teeth from before the start still count: 7200 × 60 / 120 = 3600 rpm.
  runAt(7200);
  EXPECT_NEAR(b.TSS_KEST, 3600, 0.2);
  EXPECT_EQ(b.MPU_OPENW_STATUS, kNoTest);
  EXPECT_TRUE(b.TOOTH_DET);

  runAt(20'000);
  EXPECT_FLOAT_EQ(b.TSS_KEST, 4400);
  b.overridden = false;
  runAt(100);
  EXPECT_NEAR(b.MONITOR, 50, 0.01);
  EXPECT_TRUE(b.MIN_SPEED && b.HI_LATCH && b.LO_LATCH);
}

TEST_F(HardwareBlocks, ATappedKeyLastsItsTime) {
  Keypad keypad(drivers, board);
  KeypadBlock b{{}, flags[34], reals[34], flags[35], std::span(reals).first(34), ints[0], 0, 75};
  for (size_t k = 0; k < b.kestKeypad1.size(); ++k) b.kestKeypad1[k] = &flags[k];

  // A one-pass tap is stretched to the delay, with one pass as the least. The delay counts from
  // the press, so a key held for 12 passes lasts 12 and no longer.
  for (const auto& [delayMs, pressed, lasts] :
       {std::tuple{100.0f, 1, 2}, {10.0f, 1, 1}, {160.0f, 1, 3}, {100.0f, 12, 12}}) {
    b.DELAY_TIME = delayMs;
    int passes = 0;
    for (int pass = 0; pass < 20; ++pass) {
      board.setKey(drivers::kKeys[15], pass < pressed);
      keypad.pass(b);
      passes += flags[15];
    }
    EXPECT_EQ(passes, lasts) << delayMs;
  }
  EXPECT_EQ(b.BRIGHTNESS_OUT, 75.0f);
}

class ClockBlockTest : public HardwareBlocks {
 protected:
  void frame() {
    rig.runFor(10ms);
    clock.pass(b);
  }

  RealTimeClock clock{rig.platform().clock};
  ClockBlock b{times[0], ints[0], ints[1], ints[2],  ints[3],  ints[4],  ints[5], ints[6], ints[7],
               flags[0], ints[8], ints[9], flags[1], flags[2], flags[3], 5.5f,    false,   false,
               false,    24,      2,       10,       8,        30,       0};
};

TEST_F(ClockBlockTest, ANewDateDoesNotOverflowOnTheOldDay) {
  // February put in before the new day would make 31 February and roll into March.
  rig.platform().clock.set_all(26, 1, 31, 0, 0, 0);
  frame();
  EXPECT_EQ(std::tuple(b.DAYS, b.HOURS, b.MINUTES), std::tuple(31, 5, 30));

  b.setDate = b.setTime = true;
  // The first frame sets 08:30:00 and the other 150 add 1.5 s; a command that acted again would
  // pull the seconds back.
  for (int k = 0; k <= 150; ++k) frame();
  EXPECT_EQ(std::tuple(b.YEARS, b.MONTHS, b.DAYS, b.DAYOFWEEK), std::tuple(2024, 2, 10, 7));
  EXPECT_EQ(std::tuple(b.HOURS, b.MINUTES, b.SECONDS, b.F_SECS), std::tuple(8, 30, 1, 500))
      << "a held command acts once";
}

TEST_F(ClockBlockTest, AStallIsBridgedFor401Frames) {
  frame();
  // The repeated reading of 10,000 µs is advanced by one 10 ms frame in total, not by one for each
  // stalled pass. The pass after these drops the bridge and shows the raw reading.
  for (int k = 0; k < 401; ++k) clock.pass(b);
  EXPECT_EQ(b.TOD.microseconds, 20'000u);
  EXPECT_FALSE(b.FAULT);
  clock.pass(b);
  EXPECT_EQ(b.TOD.microseconds, 10'000u);
  EXPECT_TRUE(b.FAULT);
  frame();
  EXPECT_FALSE(b.FAULT);
}

// A stalled reading late in its second is bridged into the next one.
TEST_F(ClockBlockTest, ABridgedStallCarriesIntoTheNextSecond) {
  rig.platform().clock.set_all(26, 1, 31, 0, 0, 0);
  rig.runFor(995ms);
  clock.pass(b);
  const HVTime read = b.TOD;
  ASSERT_EQ(read.microseconds, 995'000u);
  clock.pass(b);
  EXPECT_EQ(b.TOD.seconds, read.seconds + 1);
  EXPECT_EQ(b.TOD.microseconds, 5'000u);
}

TEST(TrimmedMean, IgnoresAnOutlierAndKeepsTheOldSampleOfAFailedReading) {
  TrimmedMean mean;
  for (int k = 0; k < 9; ++k) mean.next(5.0f);
  // A plain mean of the ten samples would be 9.5.
  EXPECT_EQ(mean.next(50.0f), 5.0f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(mean.next(std::nullopt), 5.0f);
}

}  // namespace
}  // namespace kest::field
