// Engine speed and misfire detection, driven by their interrupts.
#include "drivers/bench.h"

namespace kest::drivers {
namespace {

using enum EngineSpeed::Freshness;

class EngineTest : public Bench {
 protected:
  void start(int pulses, int slots, int averagingCount, bool uneven = false) {
    // The pulses are shared out over the slots, so 4 pulses in 4 slots make one pulse per capture.
    // A failed ASSERT leaves this helper alone, not the test that called it.
    ASSERT_TRUE(engine.InitSpeedInput(1, {pulses, 1, ProbeType::Proximity, slots, averagingCount, 10, uneven}));
    capture(1);  // the first is partial
  }

  void capture(uint32_t period) {
    // The period has to be in the register before the cause is raised, because the interrupt reads
    // it from there.
    board.write32(0x8080F274, period);
    board.raise(Cause::EngineSpeed1);
  }

  // The indicator after many cycles of a 16-cylinder engine at 1000 rpm, whose first teeth are late by `drag` counts.
  float runEngine(uint32_t drag) {
    // Starting at -1 shows whether MisfireUpdate wrote a value at all.
    float indicator = -1.0f;
    for (int tooth = 0; tooth < 200 * 128; ++tooth) {
      // Eight of 128 teeth are one of the 16 buckets. A drag of 3000 on 60,000 counts slows that
      // bucket by 5 %, from 1000 to 952.4 rpm, which is the dip of 47.6 rpm.
      board.write32(0x8080F268, tooth % 128 < 8 ? 60'000 + drag : 60'000);
      board.raise(Cause::Misfire0);
      if (tooth % 20 == 0) drivers.misfire.MisfireUpdate(indicator, true, true, 0);
    }
    return indicator;
  }

  EngineSpeed& engine = drivers.engine;
};

TEST_F(EngineTest, AveragesTheRingOnceItIsFull) {
  start(4, 4, 4);
  for (int k = 0; k < 3; ++k) capture(16'000);
  // Three full periods do not fill a ring of four, so the speed stays near zero until the next
  // capture.
  EXPECT_LT(engine.ReadSpeedInput(1), 0.1f);
  capture(16'000);
  EXPECT_FLOAT_EQ(engine.ReadSpeedInput(1), 4000.0f);
  for (int k = 0; k < 4; ++k) capture(0);
  // Four zero periods read as if together they had lasted 2^32 counts, about 0.06 Hz, and do not
  // lead to a division by zero.
  EXPECT_FLOAT_EQ(engine.ReadSpeedInput(1), 64e6f * 4 / 4294967296.0f);
}

TEST_F(EngineTest, UnevenSlotsAlternateTheGroupSize) {
  start(14, 4, 1, true);
  // Fourteen pulses do not divide evenly by 4 slots, so the groups run 4, 4, 3, 3 and start over.
  // The register announces the size of the group that the next capture will cover; a period of
  // 100,000 counts per pulse then gives 640 Hz for either size.
  for (const uint16_t pulses : {4, 4, 3, 3, 4}) {
    EXPECT_EQ(board.read16(0x8080F272), pulses);
    capture(pulses * 100'000u);
    EXPECT_FLOAT_EQ(engine.ReadSpeedInput(1), 640.0f);
  }
}

TEST_F(EngineTest, TheCorrectionLearnsTheToothSpacing) {
  start(4, 4, 1);
  for (int k = 0; k < 200; ++k) {
    // The four spacings average 16,000 counts, or 4000 Hz. Uncorrected, single captures would read
    // from about 3765 to 4267 Hz; the last full turn, after 49 turns of learning, must agree
    // within 0.5.
    capture(std::array{15'000u, 17'000u, 16'500u, 15'500u}[k % 4]);
    engine.AdaptiveAlgorythmUpdate(1, 0.5f);
    if (k >= 196) {
      EXPECT_NEAR(engine.ReadSpeedInput(1), 4000.0, 0.5);
    }
  }
}

TEST_F(EngineTest, DataGoStaleAfterTwiceTheLastInterval) {
  start(4, 4, 1);
  EXPECT_EQ(engine.IsSpeedNew(1), Fresh);
  EXPECT_EQ(engine.IsSpeedNew(1), NothingNew);
  capture(16'000);
  EXPECT_EQ(engine.IsSpeedNew(1), Fresh);
  // The last two samples were two calls apart, so four quiet calls are allowed and the fifth
  // reports the reset.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(engine.IsSpeedNew(1), NothingNew);
  EXPECT_EQ(engine.IsSpeedNew(1), Reset);
  EXPECT_LT(engine.ReadSpeedInput(1), 0.1f);

  // The reset is reported once; further silence is just nothing new, and the next sample carries
  // the news that it follows a reset.
  for (int k = 0; k <= 250; ++k) ASSERT_EQ(engine.IsSpeedNew(1), NothingNew);
  capture(16'000);
  EXPECT_EQ(engine.IsSpeedNew(1), ResetWithSample);
}

TEST_F(EngineTest, AnOpenPickupStaysReportedUntilSuppressed) {
  const auto check = [&](uint32_t raw, bool wasOpen, bool suppress) {
    board.write32(0x8080F07C, raw);
    engine.ReadOpenWireIn(1);
    return engine.CheckOpenWire(wasOpen, suppress, ProbeType::MagneticPickup, 1);
  };
  // Bit 23 is the sign: 0xC40000 stands for -0x3C0000.
  EXPECT_FLOAT_EQ(check(0xC40000, false, false).volts, -2.5f);
  EXPECT_FALSE(check(0, false, false).open);
  EXPECT_TRUE(check(0x300000, false, false).open);
  // A zero reading alone does not clear the verdict. The caller passes the previous verdict in,
  // and it holds until suppress is set.
  EXPECT_TRUE(check(0, true, false).open);
  EXPECT_FALSE(check(0x300000, true, true).open);
}

TEST_F(EngineTest, OneWeakCylinderRaisesTheMisfireIndicator) {
  Misfire& misfire = drivers.misfire;
  drivers.interrupts.CpuIntrHandlerInit();
  misfire.TriggerMisfireActivation({.channel = 0, .teeth = 128, .cylinders = 40});
  // Forty cylinders are refused, and the channel stays disabled.
  EXPECT_FALSE(misfire.MisfireEnabled(0));
  misfire.TriggerMisfireActivation({.channel = 0, .teeth = 128, .cylinders = 16, .clock = 64e6f * 256 / 8});
  misfire.TriggerMisfireActivation({.channel = 1});
  EXPECT_FALSE(misfire.MisfireEnabled(1));
  EXPECT_NEAR(misfire.model().constants().n0Divd0, 0.018774, 1e-6);
  EXPECT_NEAR(misfire.model().constants().d1Divd0, -1.81307, 1e-5);
  EXPECT_NEAR(misfire.model().constants().d2Divd0, 0.96245, 1e-5);

  EXPECT_NEAR(runEngine(0), 0.0, 0.01);
  EXPECT_NEAR(misfire.model().outputs().SpeedOut, 1000.0, 0.01);
  // A dip of 47.6 rpm in one bucket of 16 has a fundamental of an eighth of that.
  EXPECT_NEAR(runEngine(3000), 47.6 / 8, 0.15);

  misfire.TriggerMisfireDeActivation(0);
  // Exactly zero means that MisfireUpdate overwrites the indicator even when the channel is off.
  EXPECT_EQ(runEngine(3000), 0.0f);
}

TEST(MisfireModel, UnevenBucketsCoverTheCycleExactly) {
  MisfireModel model(120, 16, 64e6f);
  // The ratio 16 / 120 is held as a 32-bit fraction: 2/15 of 2^32 is 0x22222222.
  EXPECT_EQ(model.constants().nCylDivnCam, 0x22222222u);
  // A bucket is 7.5 teeth wide, so buckets alternate between 8 and 7. The first 8 teeth complete
  // one, and three cycles of 120 teeth must add exactly 48 more without drift.
  for (int tooth = 0; tooth < 8 + 3 * 120; ++tooth) {
    model.MisfireMl_step({.interruptStage = true}, 1 << 20, false);
    model.MisfireMl_step({}, 0, false);
  }
  EXPECT_TRUE(model.outputs().DataNewOut);
  EXPECT_EQ(model.buckets().CapCnt, 1 + 3 * 16);
}

}  // namespace
}  // namespace kest::drivers
