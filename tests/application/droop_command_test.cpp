// The droop in use: its range, which entries it takes, and the speed that an entered load stands for.
#include <string>
#include <vector>

#include "commissioned_values.h"

namespace kest {
namespace {

class DroopCommand : public CommissionedValues {};

// The lowest droop is the smaller of the two settings. An entry at either end is taken, and one beyond is not.
TEST_F(DroopCommand, TakesAnEntryWithinItsRangeOnly) {
  struct Row {
    float lowest, highest, entered;
    bool valid;
  };
  const std::vector<Row> rows = {
      {0, 12, 12, true},     {0, 12, 12.001f, false}, {0, 12, 0, true},     {2, 12, 2, true},
      {2, 12, 1.99f, false}, {4, 3, 3, true},         {4, 3, 2.99f, false}, {4, 3, 3.01f, false},
  };
  for (const auto& [lowest, highest, entered, valid] : rows) {
    values.set("IFACE_IN_SPEED.DROOP_MIN.IN", lowest);
    values.set("IFACE_IN_SPEED.DROOP_MAX.IN", highest);
    values.set("DROOP_CMD.ENTR_DROOP_SP.TUNE", entered);
    const std::string row = std::to_string(lowest) + " " + std::to_string(highest) + " " + std::to_string(entered);
    EXPECT_EQ(pass("DROOP_SEL.SEL_MINDR.A_MIN"), std::min(lowest, highest)) << row;
    EXPECT_EQ(values.number("DROOP_CMD.INVALID_SP.OR"), !valid) << row;
    EXPECT_EQ(values.number("DROOP_CMD.NOT_LIMITED.NOT"), valid) << row;
  }
}

// A valid entry is accepted only with the tuning command; the droop in use is shown in hundredths too.
TEST_F(DroopCommand, AcceptsAValidEntryOnItsCommand) {
  const float saved = values.number("DROOP_CMD.ENTR_DROOP_SP_HOLD.A_SW");
  values.set("DROOP_CMD.ENTR_DROOP_SP.TUNE", 7);
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 0);
  EXPECT_EQ(pass("DROOP_CMD.ENTR_DROOP_SP_HOLD.A_SW"), saved);
  values.set("IFACE_IN_SPEED.DROOP_CMD_TUNE_OK.IN", 1);
  values.pass(RateGroup::R160);
  EXPECT_EQ(pass("DROOP_CMD.ENTR_DROOP_SP_HOLD.A_SW"), 7);
  EXPECT_FLOAT_EQ(values.number("DROOP_SEL.M4DROOPPV.MULTIPLY"), values.number("DROOP_SEL.DROOP_SETPOINT.RAMP") * 100);
}

// An entered load in per cent of the droop's speed range, or in kW of the rated load, above rated speed; it may be
// entered from the lowest load up to 100 %, or up to the rated load.
TEST_F(DroopCommand, TurnsAnEnteredLoadIntoASpeed) {
  const float rated = values.number("IFACE_IN_SPEED.RATED_SPD_USED.A_NAME");
  const float range = values.number("RMT_SETPT.RPM_RANGE.MULTIPLY");
  const float fullLoad = values.number("IFACE_IN_SPEED.MAX_LOAD.A_NAME");
  ASSERT_GT(range, 0);
  ASSERT_GT(fullLoad, 0);
  // In per cent, 100 may be entered, and no more.
  values.set("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", 100.5f);
  EXPECT_EQ(pass("ENTR_LOAD_SP.INVALID_SP.OR"), 1);
  values.set("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", 100);
  EXPECT_EQ(pass("ENTR_LOAD_SP.INVALID_SP.OR"), 0);
  values.set("IFACE_IN_SPEED.GOTO_LOAD_SP.IN", 1);
  struct Row {
    bool kw;
    float entered, speed;
  };
  const std::vector<Row> rows = {{false, 50, rated + range / 2},
                                 {false, 20, rated + range / 5},
                                 {true, fullLoad / 2, rated + range / 2},
                                 {true, fullLoad / 4, rated + range / 4}};
  for (const auto& [kw, entered, speed] : rows) {
    values.set("DROOP.KW_DROOP.AND", kw);
    values.set("ENTR_LOAD_SP.ENTR_LOAD_SP.TUNE", entered);
    values.pass(RateGroup::R160);
    EXPECT_EQ(pass("ENTR_LOAD_SP.MAX_LOAD_SP.A_SW"), kw ? fullLoad : 100) << kw;
    EXPECT_FLOAT_EQ(values.number("ENTR_LOAD_SP.A_LIMITER.A_LIMITER"), speed) << kw << " " << entered;
  }
}

// The go-to-load command holds until any of these alone cancels it: arrival, a raise or lower, the loss of remote
// entry, an overspeed, a trip, a controlled stop, or the unit leaving droop.
TEST_F(DroopCommand, CancelsTheGoToLoadOnEachOfItsCauses) {
  const std::vector<std::string> causes = {
      "ENTR_LOAD_SP.ENTR_MTCHD.AND",
      "SPD_R_L.RSE_LWR.OR",
      "REMOTE.NOT_ENTR.NOT",
      "SPDC.OR_OSPD.OR",
      "SHUTDOWNS.ANY_SD.B_NAME",
      "SPDC.Z01_STEP.SFC_STEP",
      "IFACE_IN_SPEED.NOT_DROOP_CTRL.B_NAME",
  };
  const auto clear = [&] {
    for (const auto& each : causes) values.set(each, 0);
  };
  values.set("IFACE_IN_SPEED.GOTO_LOAD_SP.IN", 0);
  for (const auto& cause : causes) {
    clear();
    values.set("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R", 1);
    ASSERT_EQ(pass("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 1) << cause;
    values.set(cause, 1);
    EXPECT_EQ(pass("ENTR_LOAD_SP.GOTO_LOAD_SP.LATCH_R"), 0) << cause;
  }
  clear();
}

}  // namespace
}  // namespace kest
