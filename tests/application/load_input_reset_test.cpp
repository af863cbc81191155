// The reset that the generator-load input is given when the two breakers come to agree while it is failed: only the
// channels configured for generator load get it, from the fifth frame of agreement for 19 frames.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

constexpr int kGeneratorLoad = 5;  // of the analog-input functions

std::string channel(int n) { return "CNFG_AI.AI_0" + std::to_string(n); }
std::string pulse(int n) { return "ANIM_LOGIC.AND_AI0" + std::to_string(n) + ".AND"; }

class LoadInputReset : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    for (int n = 1; n <= 8; ++n) values.set(channel(n) + ".FUNCT_INT_OUT", 1);
    breakers(true, false);
    frames(10);
  }

  void breakers(bool generator, bool tie) {
    values.set("BI_MUX.GEN_BRKR_CONT.B_NAME", generator);
    values.set("IFACE_IN_SPEED.UTIL_TIE.B_NAME", tie);
  }

  // The frames of the 160 ms group, each with its pulses: the channels that had one.
  std::vector<std::vector<int>> frames(int count) {
    std::vector<std::vector<int>> seen;
    for (int frame = 0; frame < count; ++frame) {
      values.pass(RateGroup::R160);
      std::vector<int> pulsed;
      for (int n = 1; n <= 8; ++n) {
        if (values.number(pulse(n)) != 0) pulsed.push_back(n);
      }
      seen.push_back(pulsed);
    }
    return seen;
  }

  Values values{unit.controller};
};

TEST_F(LoadInputReset, ReachesOnlyTheChannelOfGeneratorLoad) {
  values.set("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
  for (int n = 1; n <= 8; ++n) {
    values.set(channel(n) + ".FUNCT_INT_OUT", kGeneratorLoad);
    for (const bool closed : {true, false}) {
      breakers(closed, closed);
      const auto seen = frames(25);
      for (int frame = 1; frame <= 25; ++frame) {
        const bool reset = frame >= 5 && frame <= 23;
        EXPECT_EQ(seen[frame - 1], reset ? std::vector{n} : std::vector<int>{})
            << "channel " << n << ", frame " << frame << " of agreement" << (closed ? ", both closed" : ", both open");
      }
      breakers(true, false);
      frames(8);
    }
    values.set(channel(n) + ".FUNCT_INT_OUT", n == 4 ? 6 : 4);  // a neighbouring function is no generator load
  }
  breakers(true, true);
  for (const auto& pulsed : frames(25)) EXPECT_TRUE(pulsed.empty());
}

// The pulse clears the latched current fault of its own channel and of no other; the input's own fault is set after
// each 20 ms pass, which would otherwise work it out anew.
TEST_F(LoadInputReset, ClearsTheLatchedFaultOfItsOwnChannelOnly) {
  const auto latch = [](int k) { return "CNFG_AI.AI_0" + std::to_string(k) + "_KEST.HI_LATCH"; };
  for (int n = 1; n <= 8; ++n) {
    for (int k = 1; k <= 8; ++k) values.set(latch(k), 1);
    values.set(channel(n) + ".FUNCT_INT_OUT", kGeneratorLoad);
    breakers(true, true);
    for (int frame = 0; frame < 25; ++frame) {
      values.set("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
      values.pass(RateGroup::R160);
      values.pass(RateGroup::R80);
      values.pass(RateGroup::R20);
    }
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(values.number(latch(k)), k != n) << "pulse of " << n << ", channel " << k;
    breakers(true, false);
    frames(8);
    values.set(channel(n) + ".FUNCT_INT_OUT", 1);
  }
}

TEST_F(LoadInputReset, NeedsAFailedInputAndHalfASecondOfAgreement) {
  // The delays count in frames of 0.16 s, so their settings are read as well.
  EXPECT_FLOAT_EQ(values.number("ANIN_LOGIC.BRKER_CLO.DLY_TIME"), 0.5f);
  EXPECT_FLOAT_EQ(values.number("ANIN_LOGIC.DLY_GEN_ON.DLY_TIME"), 3);
  values.set(channel(3) + ".FUNCT_INT_OUT", kGeneratorLoad);
  breakers(true, true);
  for (const auto& pulsed : frames(25)) EXPECT_TRUE(pulsed.empty()) << "healthy";

  values.set("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
  breakers(true, false);
  frames(8);
  for (int tries = 0; tries < 2; ++tries) {
    breakers(false, false);
    for (const auto& pulsed : frames(3)) EXPECT_TRUE(pulsed.empty()) << "0.48 s";
    breakers(true, false);
    for (const auto& pulsed : frames(8)) EXPECT_TRUE(pulsed.empty()) << "0.48 s";
  }
}

// A new failure is shown for 1 s; after that only while the breakers have agreed for 3 s.
TEST_F(LoadInputReset, ShowsTheFailureNewOrAfterThreeSecondsOfAgreement) {
  values.set("AI_MUX.KWLOAD_PV_FLT.B_NAME", 1);
  std::vector<bool> shown;
  for (int frame = 0; frame < 10; ++frame) {
    values.pass(RateGroup::R160);
    shown.push_back(values.number("ANIN_LOGIC.FLT_KW.AND") != 0);
  }
  EXPECT_EQ(shown, (std::vector<bool>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));

  breakers(true, true);
  shown.clear();
  for (int frame = 0; frame < 21; ++frame) {
    values.pass(RateGroup::R160);
    shown.push_back(values.number("ANIN_LOGIC.FLT_KW.AND") != 0);
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 2) << "from the 20th frame of agreement";
  EXPECT_TRUE(shown[19]);
  EXPECT_FALSE(shown[18]);

  values.set("AI_MUX.KWLOAD_PV_FLT.B_NAME", 0);
  values.pass(RateGroup::R160);
  EXPECT_EQ(values.number("ANIN_LOGIC.FLT_KW.AND"), 0);
}

}  // namespace
}  // namespace kest
