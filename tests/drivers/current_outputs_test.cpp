/*
 * The fixture plays the control loop for one output channel against the modelled board. A pass
 * gathers the raw readbacks, writes the output computed on the pass before, converts the readbacks
 * to milliamps, runs the selected fault check and then computes the output for the next pass from
 * the new demand. A demand therefore reaches the board one pass after it is given. The tests run
 * passes until a channel settles or a flag rises, then compare board registers, currents and
 * flags, which all live in the channel's shared KestActData entry.
 */
#include "drivers/bench.h"

namespace kest::drivers {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kActuator1 = 6;

class CurrentOutputsTest : public Bench {
 protected:
  CurrentOutputsTest() {
    for (KestActData& data : outputs.stKestActData) data.Rategroup = 10;
  }

  // A gather and the frame that follows it, for one channel.
  void frame(int channel, float demand, float dither = 0.0f) {
    // The order counts: the writes use S_actout and MaDemand as the previous call left them, and
    // the check judges readbacks against that same older demand. Setting the demand before the
    // check would compare a new demand with an old current.
    KestActData& data = outputs.stKestActData[channel];
    outputs.GatherKestSrcRetReadback(channel);
    outputs.WriteKestActOut(channel, data.S_actout);
    // Analog outputs are numbered from 1, channels from 0.
    outputs.WriteAnalogOut(channel + 1, data.MaDemand * 568.89f);
    outputs.CalcKestSrcRetReadback(channel);
    (outputs.*check)(channel);
    data.MaDemand = data.MaDemandwDither = demand;
    // The slope is chosen again on each pass, so a test can change the range between frames
    // without touching it.
    data.SlopeMaBits = data.highRange() ? 67.546f : 517.86f;
    data.Dither = dither;
    outputs.CalcKestActOutput(channel);
  }

  void settle(int channel, float demand) {
    // Fifty passes exceed the longest count to a fault under a steady demand and leave the
    // filtered readbacks at their final value.
    for (int k = 0; k < 50; ++k) frame(channel, demand);
  }

  // The pass on which `flag` rises; 0 when it does not.
  int passesUntil(const bool& flag, int channel, float demand) {
    // Passes count from 1, which leaves 0 free to mean that a hundred passes raised nothing. The
    // flag is taken by reference, so each turn reads the live field that the check has just
    // updated.
    for (int pass = 1; pass <= 100; ++pass) {
      frame(channel, demand);
      if (flag) return pass;
    }
    return 0;
  }

  void stick(int channel, float current) {
    // Starting from an empty fault set means that a fault injected earlier is withdrawn when this
    // one is set.
    host::BoardFaults faults;
    faults.stuckMa[channel] = current;
    board.setFaults(faults);
  }

  CurrentOutputs& outputs = drivers.outputs;
  KestActData& analog = outputs.stKestActData[0];
  KestActData& actuator = outputs.stKestActData[kActuator1];
  // Kept as a member pointer so that the same pass can exercise each of the check methods; the
  // combined source and return check is the default.
  void (CurrentOutputs::*check)(int) = &CurrentOutputs::CheckKestSrcRetReadbackFaults;
};

TEST_F(CurrentOutputsTest, EveryChannelDrivesItsOwnCurrentAndReadsItBack) {
  // Channel 7 needs the higher range for its 160 mA; the other demands stay at or below 20 mA.
  outputs.stKestActData[7].Command = 1;
  // No two demands are equal, so a channel that drove or read its neighbour would show up.
  const std::array demands{4.0f, 6.0f, 9.0f, 12.0f, 16.0f, 20.0f, 14.0f, 160.0f};
  for (int channel = 0; channel < 8; ++channel) settle(channel, demands[channel]);

  for (int channel = 0; channel < 8; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_NEAR(channel < 6 ? board.analogOut(channel) : board.actuator(channel - 6), demands[channel], 0.02);
    EXPECT_NEAR(outputs.stKestActData[channel].FiltSrcRbMa, demands[channel], 0.21);
    EXPECT_NEAR(outputs.stKestActData[channel].FiltRtnRbMa, demands[channel], 0.11);
  }
  // The third output holds 9 mA x 568.89 = 5120.
  EXPECT_EQ(board.read16(0x8080F190), 5120);
  EXPECT_EQ(board.read16(0x8080F192), 14222);
  EXPECT_EQ(board.read16(0x8080F040), 0x800D);
}

TEST_F(CurrentOutputsTest, AHealthyBoardRaisesNoFaultThroughStepsRampsAndDither) {
  for (const uint16_t range : {0, 1}) {
    actuator.Command = range;
    const float scale = range == 1 ? 8.0f : 1.0f;
    for (const float dither : {0.0f, 0.2f, 0.3f, 1.0f, 1.5f, 5.0f}) {
      // For 200 passes the demand jumps between 4 and 20 mA every 50, then it ramps down from 20
      // mA at k = 200 to 0.05 mA at k = 599. The ramp starts where the last step ended.
      for (int k = 0; k < 600; ++k) {
        const float demand = k < 200 ? (k / 50 % 2 == 0 ? 4.0f : 20.0f) : static_cast<float>(600 - k) / 20.0f;
        frame(kActuator1, demand * scale, dither * scale);
        frame(0, demand);
        ASSERT_FALSE(actuator.SourceRbErr || actuator.ReturnRbErr) << range << " " << dither << " " << k;
        ASSERT_FALSE(analog.SourceRbErr || analog.ReturnRbErr) << k;
      }
    }
  }
}

TEST_F(CurrentOutputsTest, DitherStaysAboveTheFloor) {
  std::vector<float> currents;
  for (int k = 0; k < 9; ++k) {
    frame(kActuator1, 2.0f, 1.0f);
    // A pass first sets this field to the bare demand, so what is recorded is what
    // CalcKestActOutput made of it.
    currents.push_back(actuator.MaDemandwDither);
  }
  // After the first pass the dither repeats every four: 0, +0.625, 0, -0.625. The requested dither
  // of 1 is cut so that the lowest current is 2 - 0.625 = 1.375 mA.
  EXPECT_THAT(currents, ElementsAre(2, 2, 2.625, 2, 1.375, 2, 2.625, 2, 1.375));
}

TEST_F(CurrentOutputsTest, AnOpenLoopFailsLowOnTheSixthPassAndRecoversAtOnce) {
  for (const int channel : {0, kActuator1}) {
    const KestActData& data = outputs.stKestActData[channel];
    settle(channel, 12.0f);
    board.setFaults({.openLoop = 1u << channel});
    EXPECT_EQ(passesUntil(data.SourceRbErr, channel, 12.0f), 6);
    EXPECT_TRUE(data.SourceRbLoErr && data.ReturnRbLoErr && data.ReturnRbErr);
    EXPECT_FALSE(data.SourceRbHiErr || data.ReturnRbHiErr);

    board.setFaults({});
    // One good pass clears both paths, whereas six bad ones in a row were needed to raise the
    // fault.
    frame(channel, 12.0f);
    EXPECT_FALSE(data.SourceRbErr || data.ReturnRbErr);
  }
}

TEST_F(CurrentOutputsTest, TheBandNarrowsOnlyOnceTheDemandIsSteady) {
  settle(0, 4.0f);
  frame(0, 12.0f);
  stick(0, 13.0f);
  // The stuck 13 mA is 1 mA off the demand and is tolerated while the band is still wide from the
  // step. The last 6 of the 38 passes are the usual count to a fault, which begins once the band
  // has narrowed.
  EXPECT_EQ(passesUntil(analog.SourceRbHiErr, 0, 12.0f), 1 + 31 + 6);
}

TEST_F(CurrentOutputsTest, InShutdownACurrentThatStaysFailsOnTheThirdPassAndTheSummaryFreezes) {
  settle(kActuator1, 12.0f);
  actuator.Shutdown = true;
  // The demand of 12 mA keeps arriving, yet shutdown holds the output at zero, and a zero current
  // raises no high fault in 100 passes.
  EXPECT_EQ(passesUntil(actuator.SourceRbHiErr, kActuator1, 12.0f), 0);
  EXPECT_EQ(board.actuator(0), 0.0f);
  EXPECT_EQ(actuator.S_actout, 0.0f);

  stick(kActuator1, 5.0f);
  EXPECT_EQ(passesUntil(actuator.SourceRbHiErr, kActuator1, 12.0f), 3);
  // The high flag has risen, but the summary flag keeps the value it had before the shutdown.
  EXPECT_FALSE(actuator.SourceRbErr);
}

TEST_F(CurrentOutputsTest, TheLockZeroesEveryCurrentAndOnlyAnalogOutputsMissIt) {
  outputs.WriteAnalogOut(3, 20000.0f);
  // The request of 20000 is limited to 13937, about 24.5 mA on the scale used in frame().
  EXPECT_EQ(board.read16(0x8080F190), 13937);
  settle(0, 12.0f);
  settle(kActuator1, 12.0f);

  rig.platform().outputLock.HVIO_AssertIOLock();
  settle(0, 12.0f);
  settle(kActuator1, 12.0f);
  EXPECT_EQ(board.read16(0x8080F170), 0);
  EXPECT_EQ(board.read16(0x8080F1D0), 0);
  // The analog channel is still judged against its 12 mA demand and so fails low at zero current;
  // the actuator, under the same lock, reports nothing.
  EXPECT_TRUE(analog.ReturnRbLoErr);
  EXPECT_FALSE(actuator.SourceRbErr || actuator.ReturnRbErr);
}

TEST_F(CurrentOutputsTest, ReadbacksAreClampedCalibratedAndFiltered) {
  // The words are planted directly, without a gather that would overwrite them, so that each call
  // feeds the filter one chosen sample.
  const auto read = [&](uint16_t word) {
    analog.SourceReadback = analog.ReturnReadback = word;
    outputs.CalcKestSrcRetReadback(0);
  };
  drivers.calibration.put_cal_mb(24, 2.0f, 0.5f);
  read(400);
  read(1000);
  EXPECT_EQ(analog.SourceRbMa, 0.0f);
  read(4095);
  // The word 4095 is limited to 2047 before scaling. The filtered current still belongs to word
  // 1000, the middle one of 400, 1000 and 2047, so a single jump does not get through at once.
  EXPECT_FLOAT_EQ(analog.ReturnRbMa, 2047 * 0.01235f * 2 + 0.5f);
  EXPECT_FLOAT_EQ(analog.FiltRtnRbMa, 1000 * 0.01235f * 2 + 0.5f);

  outputs.printKestActData(0);
  // The limit is stored back into the readback word, which is why 2047 is printed and not 4095.
  EXPECT_THAT(rig.console, HasSubstr("ReturnReadback   = 2047\n"));
  EXPECT_THAT(rig.console, HasSubstr("Shutdown      = 0\n"));
}

TEST_F(CurrentOutputsTest, TheSinglePathChecksJudgeOnlyTheirPath) {
  struct Case {
    void (CurrentOutputs::*check)(int);
    bool source;
    int passes;
    bool heedsEstop;
  };
  for (const Case& c : {Case{&CurrentOutputs::CheckKestSrcReadbackFaults, true, 6, true},
                        Case{&CurrentOutputs::CheckKestRetReadbackFaults, false, 6, true},
                        Case{&CurrentOutputs::CheckKestSrcBkupRBFaults, true, 6, false},
                        Case{&CurrentOutputs::CheckKestRetBkupRBFaults, false, 6, true},
                        Case{&CurrentOutputs::CheckKestOpenWire, false, 1, false}}) {
    check = c.check;
    // Assigning the whole entry clears flags and counts from the previous case in place, so
    // references into it stay valid.
    analog = {.Rategroup = 10};
    const bool& judged = c.source ? analog.SourceRbErr : analog.ReturnRbErr;
    settle(0, 12.0f);
    board.setFaults({.openLoop = 1});
    EXPECT_EQ(passesUntil(judged, 0, 12.0f), c.passes);
    // The open loop affects both paths, but the path that this check does not judge must stay
    // without a fault.
    EXPECT_FALSE(c.source ? analog.ReturnRbErr : analog.SourceRbErr);

    board.setFaults({});
    board.setEstop(true);
    settle(0, 12.0f);
    // The flag enters this step raised by the open loop. Under the emergency stop it is still up
    // after 50 passes where heedsEstop is true, and a good current has cleared it for the other
    // two checks.
    EXPECT_EQ(judged, c.heedsEstop);
    board.setEstop(false);
  }
}

// A high fault that a shutdown left behind clears only on a pass with at least 2 x 5 % of the range, whichever the
// check: a good pass at 0.5 mA, enough to clear a single path's low fault, leaves it.
TEST_F(CurrentOutputsTest, AHighFaultFromAShutdownNeedsTwiceFivePerCentToClear) {
  struct Case {
    void (CurrentOutputs::*check)(int);
    bool source;
    bool ret;
  };
  for (const Case& c : {Case{&CurrentOutputs::CheckKestSrcRetReadbackFaults, true, true},
                        Case{&CurrentOutputs::CheckKestSrcReadbackFaults, true, false},
                        Case{&CurrentOutputs::CheckKestRetReadbackFaults, false, true},
                        Case{&CurrentOutputs::CheckKestSrcBkupRBFaults, true, false},
                        Case{&CurrentOutputs::CheckKestRetBkupRBFaults, false, true}}) {
    check = c.check;
    analog = {.Rategroup = 10};
    const auto failedHigh = [&] { return std::pair(analog.SourceRbHiErr, analog.ReturnRbHiErr); };
    analog.Shutdown = true;
    stick(0, 5.0f);
    // Zero is demanded while 5 mA flows in shutdown, so the high fault rises on the paths that the
    // check covers and on no other.
    settle(0, 0.0f);
    ASSERT_EQ(failedHigh(), std::pair(c.source, c.ret));

    analog.Shutdown = false;
    board.setFaults({});
    settle(0, 0.5f);
    EXPECT_EQ(failedHigh(), std::pair(c.source, c.ret));
    settle(0, 4.0f);
    EXPECT_EQ(failedHigh(), std::pair(false, false));
  }
}

}  // namespace
}  // namespace kest::drivers
