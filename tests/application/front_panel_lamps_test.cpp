// The lamps of the front panel, as the chassis's task drives them from the diagrams: the tripped lamp and the alarm
// lamp, each on its own port of the expander.
#include "turbine_fixture.h"

namespace kest {
namespace {

using FrontPanelLamps = Turbine;

TEST_F(FrontPanelLamps, TheTrippedLampShowsTheTripAndTheAlarmLampItsOwnState) {
  commission("");
  play("run 1; expect SHUTDOWNS.TRIPPED_LED.B_NAME == 1; expect KESTK9T_IO.INIT_BLINK.B_SW == 0");
  EXPECT_TRUE(unit.controller.board.expanderLed(9));
  EXPECT_FALSE(unit.controller.board.expanderLed(8));

  include("include/reset.kest");
  play("run 1; expect SHUTDOWNS.TRIPPED_LED.B_NAME == 0");
  EXPECT_FALSE(unit.controller.board.expanderLed(9));
}

}  // namespace
}  // namespace kest
