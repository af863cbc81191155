// Analog and discrete inputs, relays, calibration and the front panel.
#include "drivers/bench.h"
#include "host/board/board_signals.h"

namespace kest::drivers {
namespace {

using testing::HasSubstr;
using InputsTest = Bench;

TEST_F(InputsTest, AnalogInputsFollowTheCurrentAsFarAsTheConverterReaches) {
  // Starting from true proves that a good reading clears the flag.
  bool fault = true;
  const std::array<std::pair<float, double>, 5> cases{{{0, 0}, {4, 4}, {20, 20}, {-5, -1.14}, {30, 26.1309}}};
  for (int input = 0; const auto& [current, reading] : cases) {
    board.setAnalogIn(input, current);
    // Each case takes the next input, so the five readings also cover five channels.
    EXPECT_NEAR(drivers.analogInputs.ReadKestAnalogIn(input++, fault), reading, 3e-4);
    EXPECT_FALSE(fault);
  }
  // There is no input 8: the reading is zero and the fault flag is raised.
  EXPECT_EQ(drivers.analogInputs.ReadKestAnalogIn(8, fault), 0.0f);
  EXPECT_TRUE(fault);

  drivers.analogInputs.SetKestAnalogInsLoopPower(1, 2);
  drivers.analogInputs.SetKestAnalogInsLoopPower(7, 2);
  drivers.analogInputs.SetKestAnalogInsLoopPower(1, 1);
  // A setting of 2 sets the input's bit and 1 clears it again, so only bit 7 is left.
  EXPECT_EQ(board.read16(0x8080F120), 0x80);
}

TEST_F(InputsTest, AConverterThatHangsIsReportedAndTheStartGoesOn) {
  // The fixture has already run init_local once on a healthy board, without a message.
  EXPECT_EQ(rig.console, "");
  board.setFaults({.converterHangs = true});
  // The start still returns success; a hanging converter is told on the console only.
  EXPECT_TRUE(drivers.init_local());
  EXPECT_EQ(rig.console, "Spif bit error1.\nSpif bit error1.\nSpif bit error2.\n");
  EXPECT_EQ(board.read16(0x8080F044), 3);

  EXPECT_FALSE(drivers.analogInputs.GetFpgaAdcFault());
  board.write16(0x8080F042, 0x8);
  EXPECT_TRUE(drivers.analogInputs.GetFpgaAdcFault());
}

TEST_F(InputsTest, AFailedTransferGivesNoRailAndShiftsNone) {
  for (int rail = 0; const double volts : {1.2, 1.4, 1.8, 3.3, 5.0, 15.0, -15.0, 24.0}) {
    EXPECT_NEAR(drivers.analogInputs.ReadKestPSMon(rail++).value(), volts, 0.01);
  }
  board.setFaults({.spiFails = true});
  EXPECT_EQ(drivers.analogInputs.ReadKestPSMon(0), std::nullopt);
  EXPECT_THAT(rig.console, HasSubstr("Port expander SPI error"));
  board.setFaults({});
  // The first read after a failed transfer is refused as well, although the bus works again. Rail
  // 2 then gives its own 1.8 V and not a neighbour's value.
  EXPECT_EQ(drivers.analogInputs.ReadKestPSMon(1), std::nullopt);
  EXPECT_NEAR(drivers.analogInputs.ReadKestPSMon(2).value(), 1.8, 0.01);
}

TEST_F(InputsTest, EdgesAreStampedToTheMillisecondAndKeptUntilAcknowledged) {
  DiscreteIo& io = drivers.discrete;
  const auto tick = [&](int contact, bool closed) {
    board.setContact(contact, closed);
    io.UpdateKestDITimeStamp();
  };
  // The base is seconds and microseconds. The edge lands 2 ms after it, and 999,000 + 2,000
  // carries into the next second: 101 s and 1,000 us.
  io.setTimeBase({100, 999'000});
  board.setContact(17, true);
  board.write16(0x8080F154, 0);  // 4 ms ago it was still open
  io.UpdateKestDITimeStamp();
  EXPECT_TRUE(io.ReadBooleanInput(17));
  // Contact 17 is bit 1 of the second 16-bit word.
  EXPECT_EQ(board.read16(0x8080F164), 0x2);
  EXPECT_EQ(io.HiEventLatch, 1u << 17);
  EXPECT_EQ(io.DinTimeStampHi[17], (HVTime{101, 1000}));

  tick(17, false);
  tick(17, true);
  EXPECT_EQ(io.DinTimeStampLo[17], (HVTime{101, 5000}));
  // The contact has closed again since, but the first stamp of each direction is held until it is
  // acknowledged.
  EXPECT_EQ(io.DinTimeStampHi[17], (HVTime{101, 1000}));

  io.acknowledgeEdges(17);
  io.WriteBooleanOutput(0, true);  // a relay's contact makes no edge
  io.UpdateKestDITimeStamp();
  EXPECT_EQ(io.HiEventLatch | io.LoEventLatch, 0u);

  io.setTimeBase({101, 0});
  tick(0, true);
  EXPECT_EQ(io.DinTimeStampHi[0], (HVTime{101, 10'000})) << "a stamp never goes back";
}

TEST_F(InputsTest, RelaysAreGatedByTheLockAndReadBackAsTheyStand) {
  drivers.discrete.WriteBooleanOutput(2, true);
  EXPECT_EQ(board.read16(0x8080F150), 0x4004);
  EXPECT_TRUE(board.relay(2));
  // Relay contacts read back as inputs from 24 on, so relay 2 is input 26.
  EXPECT_TRUE(drivers.discrete.ReadBooleanInput(26));

  // Any mode other than 0x8000, the one the fixture used to release the outputs, opens the relay.
  drivers.control.io_lock(0x7FFF);
  EXPECT_FALSE(board.relay(2));
  EXPECT_FALSE(drivers.discrete.ReadBooleanInput(26));

  board.setFaults({.stuckRelay = {true}});
  // Relay 0 was not commanded, yet its welded contact reads closed: the input shows the contact,
  // not the command.
  EXPECT_TRUE(drivers.discrete.ReadBooleanInput(24));
}

TEST_F(InputsTest, CalibrationSurvivesTheFlashInBigEndian) {
  Calibration& calibration = drivers.calibration;
  // Entries run from 0 to 43, so 44 is refused.
  EXPECT_FALSE(calibration.put_cal_mb(44, 2.0f, 0.5f));
  calibration.put_cal_mb(43, 3.0f, 1.0f);
  calibration.put_cal_mb(5, 2.0f, 0.5f);
  // This resets entry 43, a speed channel, but leaves entry 5 alone; both show in the values read
  // back below.
  calibration.SetSpdCalDefaults();
  ASSERT_TRUE(calibration.WriteCalValues());
  // Entry 5 starts at byte 5 x 8 = 40 and holds gain 2.0 and then offset 0.5, most significant
  // byte first.
  EXPECT_THAT(std::vector(&board.flash()[40], &board.flash()[48]), testing::ElementsAre(0x40, 0, 0, 0, 0x3F, 0, 0, 0));

  // Wiping the values in memory first makes sure that what is checked next came from the flash.
  calibration.SetCalDefaults();
  EXPECT_TRUE(calibration.load());
  EXPECT_EQ(calibration[5].apply(10.0f), 20.5f);
  EXPECT_EQ(calibration.get_cal_mb(43)->gain, 1.0f);
}

TEST_F(InputsTest, BadCalibrationGivesWayToTheDefaults) {
  // One flipped bit is enough for the whole set to be rejected.
  board.flash()[0] ^= 0x40;
  EXPECT_FALSE(drivers.init_local());
  EXPECT_EQ(drivers.calibration[0].gain, 1.0f);
  EXPECT_THAT(rig.eventTexts(), testing::Contains("Kest Calibration Fault - Applying default calibration values."));

  // A set of zeros is rejected too and gets its own message.
  board.flash().fill(0);
  EXPECT_FALSE(drivers.init_local());
  EXPECT_THAT(rig.console, HasSubstr("\nCAL Values are all zeros.\n"));

  board.setFaults({.flashFails = true});
  EXPECT_FALSE(drivers.init_local());
  EXPECT_THAT(rig.console, HasSubstr("Reading calibration values from Flash to RAM has failed!"));
}

TEST_F(InputsTest, EachKeySignalPressesItsKeyAlone) {
  size_t keys = 0;
  for (const host::BoardSignal& signal : host::signalsOf(board)) {
    if (!signal.name.starts_with("board.key.")) continue;
    signal.set(1);
    KeyStates expected{};
    // The signals have to be listed in the order of the key indices, since the expected key is
    // found by counting. The at() call throws if there are more signals than keys.
    expected.at(keys++) = true;
    EXPECT_EQ(drivers.panel.ReadKeypad(), expected) << signal.name;
    if (signal.name == "board.key.RESET") {
      EXPECT_EQ(board.read16(0x8080F2F4), 0x10);
    }
    signal.set(0);
  }
  // Without this count the test would pass if no signal had the expected prefix.
  EXPECT_EQ(keys, 34u);
}

TEST_F(InputsTest, LampsAndBacklight) {
  // Percentages are limited to 0 to 100 and scaled by 64, so 33 % gives 2112 and 150 % gives 6400.
  for (const auto& [percent, duty] : {std::pair{150, 6400}, {-5, 0}, {33, 2112}}) {
    drivers.panel.SetKestDisplayBrightness(percent);
    EXPECT_EQ(board.read16(0x8080F1F0), duty);
  }
  EXPECT_EQ(board.QZReadBacklightPercent(), 33.0f);

  drivers.panel.SetKestGPIOExpLeds(8, true);
  drivers.panel.SetKestGPIOExpLeds(9, true);
  drivers.panel.Kest_application_stop_tasks();
  // Stopping the tasks puts out lamp 8 but leaves lamp 9 lit.
  EXPECT_FALSE(board.expanderLed(8));
  EXPECT_TRUE(board.expanderLed(9));

  board.write16(0x8080F00A, 0xFFFF);
  drivers.panel.ToggleKestDBugLED(3);
  // Lamps are numbered from 1: lamp 3 is bit 2, and the other bits keep their value.
  EXPECT_EQ(board.read16(0x8080F00A), 0xFFFB);
}

}  // namespace
}  // namespace kest::drivers
