// Levels of the load rejection: the speed at which a closed breaker counts as on line, and the load below which an
// opening of the tie counts as a loss of load.
#include <vector>

#include "commissioned_values.h"

namespace kest {
namespace {

class LoadRejectionLevels : public CommissionedValues {};

// On line from minimum governor up, and off line only below 50 rpm under it.
TEST_F(LoadRejectionLevels, CountTheSpeedFromMinimumGovernorDownTo50RpmBelow) {
  const float minGov = 2800;
  struct Row {
    float speed;
    bool upToSpeed;
  };
  // Down from rated, then up again from below the band.
  const std::vector<Row> rows = {{3000, true},        {minGov, true},          {minGov - 1, true},
                                 {minGov - 50, true}, {minGov - 50.5f, false}, {minGov - 49, false},
                                 {minGov - 1, false}, {minGov, true}};
  for (const auto& [speed, upToSpeed] : rows) {
    values.set("IFACE_IN_SPEED.SPEED.A_NAME", speed);
    values.set("CNFG_SETPT.MIN_GOV.A_NAME", minGov);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("LOAD_REJECT.CP_SPEED.A_COMPARE"), upToSpeed) << speed;
  }
}

// The tie's opening rejects the load while what the generator still carries is at most 40 %, the factory setting. With
// no load measured, the carried load is the floor that a setting puts under it.
TEST_F(LoadRejectionLevels, TakeTheTiesOpeningAtUpTo40PercentLoad) {
  EXPECT_EQ(values.number("LOAD_REJECT.REMAINING_LOAD.IN_1"), 40);
  struct Row {
    float load;
    bool littleLeft;
  };
  for (const auto& [load, littleLeft] : std::vector<Row>{{0, true}, {39.9f, true}, {40, true}, {40.1f, false}}) {
    values.set("DROOP.MIN_DROOP.IN_2", load);
    values.pass(RateGroup::R20);
    EXPECT_EQ(values.number("DROOP.MIN_DROOP.A_MAX"), load);
    EXPECT_EQ(values.number("LOAD_REJECT.REMAINING_LOAD.A_COMPARE"), littleLeft) << load;
  }
}

}  // namespace
}  // namespace kest
