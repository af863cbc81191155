// The stroke mode of the HP actuator driver, worked on the slow group that holds its latch.
#include <map>
#include <string>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class ValveDriver : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // A tripped unit in calibration mode, no stroke asked for and nothing that ends it.
  void strokePermitted() {
    for (const auto& [name, value] : kStrokePermitted) values.set(name, value);
  }

  float strokeAfter(const std::string& name, float value) {
    values.set(name, value);
    values.pass(RateGroup::R160);
    return values.number("HP_DRIVER.STRK_LTCH.LATCH_R");
  }

  const std::map<std::string, float> kStrokePermitted{
      {"HP_DRIVER.YES_PLS.ONE_SHOT", 0},    {"IFACE_IN_VLV.ANY_SD.B_NAME", 1},  {"IFACE_IN_VLV.QT_DSBL_HP_STRK", 0},
      {"SHUTDOWNS.NOT_SD.NOT", 0},          {"KESTK9T_IO.KEYPAD_K9T.ESTOP", 0}, {"CALMODE.ENABLE.LATCH_R", 1},
      {"SHUTDOWNS.CONFIG_ERROR.B_NAME", 0},
  };
  Values values{unit.controller};
};

// Stroke mode is entered by the enable pulse while a shutdown is latched; each term alone missing keeps it off.
TEST_F(ValveDriver, EntersStrokeModeOnlyOnTheEnablePulseOfATrippedUnit) {
  strokePermitted();
  EXPECT_EQ(strokeAfter("IFACE_IN_VLV.ANY_SD.B_NAME", 0), 0);
  EXPECT_EQ(strokeAfter("HP_DRIVER.YES_PLS.ONE_SHOT", 1), 0) << "no shutdown latched";
  EXPECT_EQ(strokeAfter("HP_DRIVER.YES_PLS.ONE_SHOT", 0), 0);
  EXPECT_EQ(strokeAfter("IFACE_IN_VLV.ANY_SD.B_NAME", 1), 0) << "no enable pulse";
  EXPECT_EQ(strokeAfter("HP_DRIVER.YES_PLS.ONE_SHOT", 1), 1);
  EXPECT_EQ(values.number("HP_DRIVER.NOT_STRK.NOT"), 0);
  EXPECT_EQ(strokeAfter("HP_DRIVER.YES_PLS.ONE_SHOT", 0), 1) << "latched";
}

// It ends on the disable command, once no shutdown is active, on the emergency stop, when calibration mode ends, or on
// a configuration error; each alone, and each overrides a standing enable.
TEST_F(ValveDriver, LeavesStrokeModeOnEachOfItsEnds) {
  const std::map<std::string, float> ends{{"IFACE_IN_VLV.QT_DSBL_HP_STRK", 1},
                                          {"SHUTDOWNS.NOT_SD.NOT", 1},
                                          {"KESTK9T_IO.KEYPAD_K9T.ESTOP", 1},
                                          {"CALMODE.ENABLE.LATCH_R", 0},
                                          {"SHUTDOWNS.CONFIG_ERROR.B_NAME", 1}};
  for (const auto& [end, value] : ends) {
    strokePermitted();
    ASSERT_EQ(strokeAfter("HP_DRIVER.YES_PLS.ONE_SHOT", 1), 1) << end;
    EXPECT_EQ(strokeAfter(end, value), 0) << end;
    EXPECT_EQ(values.number("HP_DRIVER.NOT_STRK.NOT"), 1) << end;
  }
}

}  // namespace
}  // namespace kest
