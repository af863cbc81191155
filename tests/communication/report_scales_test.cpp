// What a master reads of the controller's values in a 16-bit register: speeds in hundredths of a per cent of the
// maximum governor speed, demands in hundredths of a per cent, a loop's values in its own scale and in hundredths of a
// per cent of its setpoint span, and start holds in hundredths of a minute.
#include <gmock/gmock.h>

#include "plant.h"

namespace kest {
namespace {

class Reports : public Plant {
 protected:
  int16_t signedRegister(int number) { return static_cast<int16_t>(inputRegister(number)); }

  void include(const std::string& piece) { script("include " KEST_SOURCE_DIR "/tests/scenarios/include/" + piece); }
};

enum Input {
  kSpeed = 4,
  kSpeedPercent = 5,
  kSetpointPercent = 6,
  kSetpoint = 7,
  kSpeedDemand = 10,
  kValveLimiter = 47,
  kLowestDemand = 48,
  kValveDemand = 49,
  kMaximumGovernor = 127,
};

// The example's maximum governor speed is 3150 rpm, and its probe sees 60 teeth, so that a hertz is an rpm. Tripped,
// the setpoint stands at -1 rpm.
TEST_F(Reports, GiveTheSpeedInHundredthsOfAPercentOfMaximumGovernor) {
  commission();
  connect(Link::Tcp);
  EXPECT_EQ(inputRegister(kMaximumGovernor), 3150);
  const std::pair<int, int> rows[] = {{0, 0}, {1575, 5000}, {3000, 9524}, {3150, 10000}};
  for (const auto& [rpm, percent] : rows) {
    script("set board.probe.1 " + std::to_string(rpm));
    poll(3s);
    EXPECT_EQ(inputRegister(kSpeed), rpm);
    EXPECT_EQ(signedRegister(kSpeedPercent), percent) << rpm << " rpm";
    EXPECT_EQ(signedRegister(kSetpoint), -1);
    EXPECT_EQ(signedRegister(kSetpointPercent), -3) << rpm << " rpm";
  }
}

// At rated speed on the simulator, with the valve limiter at its maximum, 101 %.
TEST_F(Reports, GiveTheSetpointAndTheDemandsInHundredthsOfAPercent) {
  include("simulated_at_rated.kest");
  connect(Link::Tcp);
  EXPECT_EQ(signedRegister(kSetpoint), 3000);
  EXPECT_EQ(signedRegister(kSetpointPercent), 9524);
  EXPECT_NEAR(signedRegister(kSpeedPercent), 9524, 7);
  EXPECT_EQ(signedRegister(kValveLimiter), 10100);
  const std::pair<int, std::string> demands[] = {
      {kSpeedDemand, "IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME"},
      {kLowestDemand, "IFACE_OUT_VLV.LSS_OUT.A_NAME"},
      {kValveDemand, "HP_DRIVER.HP_MAX.A_MIN"},
  };
  for (const auto& [number, demand] : demands) {
    const float percent = real(demand);
    EXPECT_GT(percent, 1) << demand;
    EXPECT_NEAR(signedRegister(number), 100 * percent, 2) << demand;
  }
}

// The hold at each idle, from minutes set to seconds in the chart and to hundredths of a minute in the register, and
// the time left of each hold: of the one under way, and the whole of those to come.
TEST_F(Reports, GiveTheStartHoldsInHundredthsOfAMinute) {
  enum { kReset = 5, kStart = 6 };
  enum { kHold1 = 16, kTimer1, kHold2 = 20, kTimer2, kHold3 = 125, kTimer3 };
  commission();
  automaticSequence();
  script(R"(set CNFG_START.CONFIG_A.IN_12 2
            set CNFG_START.CONFIG_A.IN_14 2
            set CNFG_START.CONFIG_A.IN_19 3
            set CNFG_START.CONFIG_A.IN_21 3)");
  include("restart.kest");
  script("set SPEED_SIM.INTERNAL_SIM.IN_1 1");
  connect(Link::Tcp);
  EXPECT_EQ(signedRegister(kHold1), 100);
  EXPECT_EQ(signedRegister(kHold2), 200);
  EXPECT_EQ(signedRegister(kHold3), 300);

  command(kReset);
  poll(4s);
  command(kStart);
  ASSERT_TRUE(awaitDiscreteInput(68, 60s));  // at idle
  poll(20s);
  const float left = real("IFACE_OUT_SPEED.A02_TMR.A_NAME");
  EXPECT_GT(left, 10);
  EXPECT_LT(left, 45);
  EXPECT_NEAR(signedRegister(kTimer1), 1.66667f * left, 1);
  EXPECT_EQ(signedRegister(kTimer2), 200);
  EXPECT_EQ(signedRegister(kTimer3), 300);
}

// The measured signals with their own multipliers: the load of 1500 kW (8 mA of 0 to 6000) x 10, the inlet pressure of
// 50 (12 mA of 0 to 100) x 100, the load-share input's x 100, and the scale factors and unit codes of both feedbacks
// of the I/H actuators.
TEST_F(Reports, GiveEachSignalTimesItsMultiplier) {
  enum {
    kInletScale = 41,
    kInlet,
    kLoadShareScale,
    kLoadScale = 45,
    kLoad,
    kFeedback1Scale = 129,
    kFeedback1Units,
    kFeedback2Scale = 169,
    kFeedback2Units
  };
  script(R"(set CNFG_OPERATE.QT_USE_GEN 1
            set CNFG_AI.AI_01.QT_AI_FUNCT 5
            set CNFG_AI.AI_01.QT_AI_HI 6000
            set CNFG_AI.AI_01.QT_MODAI_X 4
            set CNFG_OPERATE.CONFIG_I.IN_2 2
            set board.analog_in.1 8
            set CNFG_AI.AI_02.QT_AI_FUNCT 12
            set CNFG_AI.AI_02.QT_AI_HI 100
            set CNFG_AI.AI_02.QT_MODAI_X 5
            set board.analog_in.2 12
            set CNFG_AI.AI_06.QT_AI_FUNCT 13
            set CNFG_AI.AI_06.QT_MODAI_X 4
            set CNFG_AI.AI_07.QT_AI_FUNCT 14
            set CNFG_AI.AI_07.QT_MODAI_X 5
            set CNFG_AI.AI_03.QT_AI_FUNCT 4
            set CNFG_AI.AI_03.QT_MODAI_X 5
            set C_DRIVER.C4B.IN 2
            set CNFG_DRIVER.IHB_UNITS.IN 3
            run 5)");
  connect(Link::Tcp);
  EXPECT_EQ(signedRegister(kLoadScale), 10);
  EXPECT_NEAR(signedRegister(kLoad), 15000, 2);
  EXPECT_EQ(signedRegister(kInletScale), 100);
  EXPECT_NEAR(signedRegister(kInlet), 5000, 2);
  EXPECT_EQ(signedRegister(kFeedback1Scale), 10);
  EXPECT_EQ(signedRegister(kFeedback2Scale), 100);
  EXPECT_EQ(signedRegister(kLoadShareScale), 100);
  EXPECT_EQ(signedRegister(kFeedback1Units), 2);
  EXPECT_EQ(signedRegister(kFeedback2Units), 3);
}

// A master writes a loop's setpoint times the loop's scale factor, 10 here, and commands the loop to go there. When the
// factor changes, go commands are not taken for 5 s.
struct WrittenSetpoint {
  std::string loop;      // of its settings
  std::string use;       // the setting that configures it
  std::string setpoint;  // empty where it stays put while the turbine is tripped, as the cascade's does
  int function;          // of the channel of its input
  int holdingRegister, goCoil, takenRegister, scaleRegister;
  std::string settings = {};  // that it needs besides
};

void PrintTo(const WrittenSetpoint& written, std::ostream* out) { *out << written.loop; }

class EachWrittenSetpoint : public Reports, public testing::WithParamInterface<WrittenSetpoint> {};

const WrittenSetpoint kWrittenSetpoints[] = {
    {"AUX", "QT_USE_AUX", "AUX_SETPT.SETPT.RAMP", 8, 3, 37, 62, 37},
    {"CASC", "QT_USE_CASC", "", 6, 2, 29, 61, 30, "set CNFG_CASC.QT_SPD_SP_MIN 2800\nset CNFG_CASC.QT_SPD_SP_MAX 3150"},
};

INSTANTIATE_TEST_SUITE_P(Loops, EachWrittenSetpoint, testing::ValuesIn(kWrittenSetpoints),
                         [](const auto& written) { return written.param.loop; });

TEST_P(EachWrittenSetpoint, IsTakenInTheLoopsScale) {
  const WrittenSetpoint& loop = GetParam();
  enum { kReset = 5 };
  commission();
  script("set CNFG_AI.AI_03.QT_AI_FUNCT " + std::to_string(loop.function) + R"(
          set CNFG_AI.AI_03.QT_MODAI_X 4
          set board.analog_in.3 12)");
  script("set CNFG_" + loop.loop + "." + loop.use + " 1\nset CNFG_" + loop.loop + ".QT_MAX_SP 100\nset CNFG_" +
         loop.loop + ".QT_SP_INI 50");
  script(loop.settings);
  include("restart.kest");
  connect(Link::Tcp);
  command(kReset);  // the alarm of a port that was silent when it came into use
  EXPECT_EQ(signedRegister(loop.scaleRegister), 10);
  setRegister(loop.holdingRegister, 700);
  command(loop.goCoil);
  poll(10s);
  EXPECT_EQ(signedRegister(loop.takenRegister), 700);
  const auto expectSetpoint = [&](float value) {
    if (!loop.setpoint.empty()) {
      EXPECT_NEAR(real(loop.setpoint), value, 0.01);
    }
  };
  expectSetpoint(70);

  script("set CNFG_AI.AI_03.QT_MODAI_X 3");
  poll(1s);
  EXPECT_EQ(signedRegister(loop.scaleRegister), 1);
  // The new scale re-reads the register: its 700 is now 700, held to the highest setpoint.
  EXPECT_EQ(signedRegister(loop.takenRegister), 100);
  setRegister(loop.holdingRegister, 40);
  command(loop.goCoil);
  poll(2s);
  expectSetpoint(70);
  poll(2s);
  command(loop.goCoil);
  poll(10s);
  expectSetpoint(40);
  EXPECT_EQ(signedRegister(loop.takenRegister), 40);
}

// A loop's setpoint and input, in its own scale (the Modbus multiplier of its input's channel) and in hundredths of a
// per cent of its setpoint span: 10000 x (value - low end) / (high end - low end). The span reaches down to the lowest
// setpoint where that is below 0, and from 0 otherwise.
struct LoopReport {
  std::string name;  // of the loop's settings
  int channel;
  int function;  // of its input
  std::string pidOutput;
  struct {
    int setpoint, pidOutput, input, setpointPercent, scale, inputScaled;
  } registers;
};

class EachLoop : public Reports, public testing::WithParamInterface<LoopReport> {
 protected:
  // The input stands at 10, on a channel of 0 to 400.
  void configure(int lowest, int highest, int initial) {
    const LoopReport& loop = GetParam();
    const std::string settings = "set CNFG_" + loop.name + ".";
    script("set " + channel() + ".QT_AI_FUNCT " + std::to_string(loop.function) + "\nset " + channel() +
           ".QT_AI_HI 400\nset board.analog_in." + std::to_string(loop.channel) + " 4.4");
    script(settings + (loop.name == "CASC" ? "QT_USE_CASC" : "QT_USE_AUX") + " 1\n" + settings + "QT_MIN_SP " +
           std::to_string(lowest) + "\n" + settings + "QT_MAX_SP " + std::to_string(highest) + "\n" + settings +
           "QT_SP_INI " + std::to_string(initial) + "\nrun 5");
    connect(Link::Tcp);
  }

  std::string channel() const { return "CNFG_AI.AI_0" + std::to_string(GetParam().channel); }
};

const LoopReport kLoops[] = {
    {"CASC", 3, 6, "IFACE_OUT_CASC.CASC_PID.A_NAME", {26, 27, 28, 29, 30, 31}},
    {"AUX", 4, 8, "IFACE_OUT_AUX.AUX_PID.A_NAME", {33, 34, 35, 36, 37, 38}},
    {"AUX2", 5, 10, "IFACE_OUT_AUX2.AUX_PID.A_NAME", {159, 160, 161, 162, 163, 164}},
};

INSTANTIATE_TEST_SUITE_P(Loops, EachLoop, testing::ValuesIn(kLoops), [](const auto& loop) { return loop.param.name; });

// A span of -40 to 160, and the setpoint at 110.
TEST_P(EachLoop, GivesItsValuesInItsScaleAndInHundredthsOfAPercentOfItsSpan) {
  configure(-40, 160, 110);
  const auto& at = GetParam().registers;
  EXPECT_EQ(signedRegister(at.scale), 1);
  EXPECT_EQ(signedRegister(at.setpoint), 110);
  EXPECT_EQ(signedRegister(at.setpointPercent), 7500);
  EXPECT_EQ(signedRegister(at.input), 2500);
  EXPECT_EQ(signedRegister(at.inputScaled), 10);
  EXPECT_NEAR(signedRegister(at.pidOutput), 100 * real(GetParam().pidOutput), 1);

  // The channel's multiplier, x 10 and x 0.1, scales the values in the loop's units, and leaves the per cents be.
  const std::pair<int, std::array<int, 3>> multipliers[] = {{4, {10, 1100, 100}}, {2, {0, 11, 1}}};
  for (const auto& [choice, scaled] : multipliers) {
    script("set " + channel() + ".QT_MODAI_X " + std::to_string(choice));
    poll(1s);
    EXPECT_EQ(signedRegister(at.scale), scaled[0]) << choice;
    EXPECT_EQ(signedRegister(at.setpoint), scaled[1]) << choice;
    EXPECT_EQ(signedRegister(at.inputScaled), scaled[2]) << choice;
    EXPECT_EQ(signedRegister(at.setpointPercent), 7500) << choice;
    EXPECT_EQ(signedRegister(at.input), 2500) << choice;
  }
}

// A span of 40 to 240 counts from 0: the setpoint at 190 is 190 / 240 of it, and the input at 10 is 10 / 240.
TEST_P(EachLoop, CountsAPositiveSpanFromNought) {
  configure(40, 240, 190);
  const auto& at = GetParam().registers;
  EXPECT_EQ(signedRegister(at.setpointPercent), 7917);
  EXPECT_EQ(signedRegister(at.input), 417);
}

}  // namespace
}  // namespace kest
