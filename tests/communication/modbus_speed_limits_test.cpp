// A speed setpoint written by a master is kept between the lowest it may go to and the maximum governor: off line the
// minimum governor, on the grid rated speed plus the minimum load.
#include <cmath>

#include "plant.h"

namespace kest {
namespace {

enum { kGoToSetpoint = 17, kSetpointRegister = 1, kEnteredSetpoint = 60 };

class WrittenSpeed : public Plant {
 protected:
  WrittenSpeed() : Plant(true) {}

  // Written and taken at once by the go-to command; what the master reads back as the setpoint it asked for.
  uint16_t goTo(uint16_t rpm) {
    setRegister(kSetpointRegister, rpm);
    poll(1s);
    command(kGoToSetpoint);
    return inputRegister(kEnteredSetpoint);
  }
};

// The example's range is 2800 to 3150 rpm.
TEST_F(WrittenSpeed, OffLineLiesBetweenTheMinimumAndTheMaximumGovernor) {
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/plant_at_rated.kest");
  connect(Link::Tcp);
  command(5);
  EXPECT_EQ(goTo(100), 2800);
  EXPECT_EQ(goTo(2801), 2801);
  EXPECT_EQ(goTo(3149), 3149);
  EXPECT_EQ(goTo(4000), 3150);
}

// The reference's own lower limit is made the minimum governor, which a written setpoint does not follow.
TEST_F(WrittenSpeed, OnTheGridLiesAboveRatedSpeedAndTheMinimumLoad) {
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/generator_on_grid.kest");
  script("set SPDC.LOW_SP_MIN_LOAD.IN_1 0\nrun 1\nexpect SPDC.LOWER_SP.A_SW == 2800");
  connect(Link::Tcp);
  command(5);
  const auto lowest = static_cast<uint16_t>(std::lround(3000.0f + real("DROOP.F_MIN_LOAD.SAMP_TUNE")));
  ASSERT_GT(lowest, 3000);
  EXPECT_EQ(goTo(2900), lowest);
  EXPECT_EQ(goTo(3040), 3040);
}

// Closed at 3050 rpm, the reference's lowest lies above that speed; a written setpoint still goes down to rated speed
// plus the minimum load. The breaker closes before the master connects: nobody polls while a script lets time pass.
TEST_F(WrittenSpeed, OnTheGridClosedAboveRatedStillGoesDownToRatedSpeed) {
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/generator_at_rated.kest");
  script(R"(set IFACE_IN_SPEED.QT_ENTR_SP 3050
            include )" KEST_SOURCE_DIR R"(/tests/scenarios/include/go_to_speed.kest
            until MPU.TURB_SPD.A_NAME >= 3049 30
            set plant.on_grid 1
            set board.contact.5 1
            until LOAD.A02_STEP.SFC_STEP == 1 20
            set SPDC.LOW_SP_MIN_LOAD.IN_1 0
            run 1)");
  const auto lowest = static_cast<uint16_t>(std::lround(3000.0f + real("DROOP.F_MIN_LOAD.SAMP_TUNE")));
  ASSERT_GT(real("SPD_REF.MIN_LOAD.ADD"), lowest + 10.0f);
  connect(Link::Tcp);
  command(5);
  EXPECT_EQ(goTo(2900), lowest);
  EXPECT_EQ(goTo(lowest + 5), lowest + 5);
}

// With its breaker closed but the utility tie open the generator is off the grid: the minimum governor again.
TEST_F(WrittenSpeed, WithTheUtilityTieOpenLiesAboveTheMinimumGovernor) {
  script("include " KEST_SOURCE_DIR "/tests/scenarios/include/generator_on_grid.kest");
  script("set SPDC.LOW_SP_MIN_LOAD.IN_1 0\nset board.contact.6 0\nrun 1");
  script("expect IFACE_IN_SPEED.UTIL_TIE.B_NAME == 0\nexpect SPDC.LOWER_SP.A_SW == 2800");
  connect(Link::Tcp);
  command(5);
  EXPECT_EQ(goTo(2900), 2900);
  EXPECT_EQ(goTo(100), 2800);
}

}  // namespace
}  // namespace kest
