/*
 * Sets a frequency on the modelled probe 1 and checks what the turbine speed driver makes of it.
 * KestTssData carries both the settings and the results, so a test fills in settings, calls
 * configure(), sets the probe and then runs frames. A frame is two filter ticks followed by one
 * evaluation, which matches a 5 ms tick and a 10 ms frame.
 */
#include <cmath>

#include "drivers/bench.h"

namespace kest::drivers {
namespace {

class TurbineSpeedTest : public Bench {
 protected:
  TurbineSpeedTest() {
    data = {.slewSetting = 1000.0f, .filterTime1 = 10, .filterTime2 = 10, .probeType = ProbeType::MagneticPickup};
    speed.InitKestTss(1);
    speed.filterUsedChannels();  // the first tick comes before the first frame has configured anything
  }

  void configure(float maxFrequency) {
    data.maxFrequency = maxFrequency;
    // Enough pulses are taken per period to keep the measured rate at or below 5000 Hz: a maximum
    // of 35,000 gives 7, and 1000 gives 1.
    data.pulsesPerPeriod = static_cast<int>(std::ceil(maxFrequency / 5000.0f));
    speed.ConfigKestTss(1);
  }

  void run(int frames) {
    for (int k = 0; k < frames; ++k) {
      speed.filterUsedChannels();
      speed.filterUsedChannels();
      speed.RunKestTss(1);
    }
  }

  TurbineSpeed& speed = drivers.speed;
  KestTssData& data = speed.stKestTssData[1];
};

TEST_F(TurbineSpeedTest, MeasuresFromStandstillToTheTop) {
  struct Case {
    float maximum, frequency;
    bool belowMinimum, noSignal;
  };
  // The cases share one channel, so each also has to leave the state of the one before it. A slow
  // signal of 5 Hz is below the minimum but still counts as a signal; standstill sets both flags.
  for (const Case& c : {Case{1000, 0, true, true}, Case{1000, 5, true, false}, Case{1000, 20.1f, false, false},
                        Case{1000, 1000, false, false}, Case{5, 0.11f, false, false}, Case{35000, 701, false, false},
                        Case{35000, 35000, false, false}, Case{35000, 0, true, true}}) {
    SCOPED_TRACE(c.frequency);
    configure(c.maximum);
    board.setProbe(1, c.frequency);
    run(2100);
    EXPECT_EQ(data.belowMinimum, c.belowMinimum);
    EXPECT_EQ(data.noSignal, c.noSignal);
    EXPECT_NEAR(data.speed, c.frequency, c.noSignal ? 0.11f : c.frequency * 1e-4f);
    EXPECT_NEAR(data.derivative, 0.0, 1e-3);
  }
}

TEST_F(TurbineSpeedTest, TheDerivativeIsInHertzPerSecondAndTheSlewIsLimited) {
  configure(4000);
  for (int k = 0; k < 100; ++k) {
    // A rise of 2 Hz per 10 ms frame is 200 Hz per second.
    board.setProbe(1, 1000.0f + 2.0f * static_cast<float>(k));
    run(1);
  }
  EXPECT_NEAR(data.derivative, 200.0, 3.0);

  data.slewSetting = 1.0f;
  configure(4000);
  board.setProbe(1, 3000.0f);
  run(50);
  // The probe jumps from 1198 to 3000 Hz, but with the small slew setting the derivative is held
  // at 40.
  EXPECT_NEAR(data.derivative, 40.0, 0.01);
}

TEST_F(TurbineSpeedTest, StaleSamplesAreCappedByThePeriodCountAndNoiseIsIgnored) {
  configure(5000);
  board.setProbe(1, 90.0f);
  board.write32(0x8080F4FC, 64'000'000 / 30);
  run(50);
  EXPECT_FLOAT_EQ(data.speed, 50.0f);

  board.setProbe(1, 64e6f / 640);
  run(200);
  EXPECT_FLOAT_EQ(data.speed, 38500.0f);
  // A period of 640 counts is still accepted and the speed limited to 38,500. One count less is
  // taken for noise, and the reading falls to 64e6 / 2^32 = 0.0149 Hz, the slowest a 32-bit count
  // can express.
  board.setProbe(1, 64e6f / 639);
  run(200);
  EXPECT_NEAR(data.speed, 0.0149, 1e-4);
}

TEST_F(TurbineSpeedTest, TeethPhaseAndFrontEnd) {
  configure(1000);
  EXPECT_EQ(board.read16(0x8080F040), 0x8220);
  board.setProbe(1, 1000.0f);
  run(50);
  // The frames before this do not move the rig's clock, so the count is just 250 ms at 1000 Hz.
  rig.runFor(std::chrono::milliseconds(250));
  EXPECT_EQ(speed.ReadToothCount(1), 250);

  board.write32(0x8080F240, 16'000);
  // At 1000 Hz a period is 64,000 counts, so 16,000 are a quarter turn. A count far beyond one
  // period gives zero.
  EXPECT_FLOAT_EQ(speed.ReadKestSpeedPhase(1), 90.0f);
  board.write32(0x8080F240, 32'000'000);
  EXPECT_EQ(speed.ReadKestSpeedPhase(1), 0.0f);

  // Twelve volts give 2098, about 174.8 per volt. The other two values are then 4 V and 20 V, the
  // limits to which 2.5 V and 21 V are pulled.
  for (const auto& [volts, value] : {std::pair{12.0f, 2098}, {2.5f, 699}, {21.0f, 3497}}) {
    speed.SetKestProxVThresh(1, volts);
    EXPECT_EQ(board.read16(0x8080F210), value);
  }
  EXPECT_NEAR(speed.ReadKestProxVolts(1, TurbineSpeed::ProxLevel::Highest).value(), 24.0, 1e-4);
  EXPECT_NEAR(speed.ReadKestProxVolts(1, TurbineSpeed::ProxLevel::Lowest).value(), 0.0, 1e-4);
}

TEST_F(TurbineSpeedTest, AFailedTransferKeepsTheOpenWireVerdict) {
  speed.SetOpenWireTest(1, true);
  for (const bool open : {false, true, false}) {
    board.setFaults({.openProbeWire = open ? 0b10u : 0u});
    // The return value tells whether the transfer worked; the verdict itself is in openWire, and a
    // failed transfer leaves it as it was.
    EXPECT_TRUE(speed.ReadOpenWire(1));
    EXPECT_EQ(data.openWire, open);
    board.setFaults({.spiFails = true});
    EXPECT_FALSE(speed.ReadOpenWire(1));
    EXPECT_EQ(data.openWire, open);
  }
  EXPECT_THAT(rig.console, testing::HasSubstr("MPU Voltage Monitor SPI error"));
}

}  // namespace
}  // namespace kest::drivers
