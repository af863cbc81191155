// What the front panel's logic makes of values from the other groups: the alarm lamp's source while the display
// boots, its blink request, the over-temperature limit and the display's boot.
#include <tuple>
#include <utility>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class FrontPanel : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  Values values{unit.controller};
};

// The alarm lamp shows the alarm list's lamp while the boot-complete flag is set, and the blink request otherwise.
TEST_F(FrontPanel, ChooseTheAlarmLampsSource) {
  for (const auto& [complete, alarm, blink, lamp] :
       {std::tuple{1, 1, 0, 1}, std::tuple{1, 0, 1, 0}, std::tuple{0, 1, 0, 0}, std::tuple{0, 0, 1, 1}}) {
    values.set("IFACE_MODE.BOOT_CMPLT.NOT", complete);
    values.set("ALARMS.ALARM_LED.B_NAME", alarm);
    values.set("IFACE_MODE.BLINK_ALMLED.AND", blink);
    values.pass(RateGroup::R80);
    EXPECT_EQ(values.number("KESTK9T_IO.INIT_BLINK.B_SW"), lamp) << complete << alarm << blink;
  }
}

// The estimated operating temperature limits the backlight from 70 degrees C on.
TEST_F(FrontPanel, FindTheUnitTooHotFrom70Degrees) {
  for (const auto& [temperature, hot] :
       {std::pair{69.9f, 0}, std::pair{70.0f, 1}, std::pair{85.0f, 1}, std::pair{69.0f, 0}}) {
    values.set("KESTK9T_IO.EST_OP_TEMP.ADD", temperature);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("KESTK9T_IO.TOO_HOT.A_COMPARE"), hot) << temperature;
    EXPECT_EQ(values.number("KESTK9T_IO.DIM_OR_HOT.OR"), hot) << temperature;
  }
}

// A display's restart request is a boot; while the controller waits for the display, and it has sent no heartbeat for
// 30 s, the alarm lamp blinks with the blink clock. The wait ends after 200 s.
TEST_F(FrontPanel, BlinkTheAlarmLampWhileTheDisplayBoots) {
  for (const auto& [restart, boot] : {std::pair{1, 1}, std::pair{0, 0}}) {
    values.set("KESTK9T_IO.GUI_REBOOT.ONE_SHOT", restart);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("IFACE_MODE.GUI_BOOT.OR"), boot) << restart;
  }
  // One heartbeat, over before the restart request.
  play("set IFACE_MODE.QT_OI_LOCAL.IN_1 1");
  for (int pass = 0; pass < 20; ++pass) values.pass(RateGroup::R160);
  ASSERT_EQ(values.number("IFACE_MODE.QT_HEARTBEAT.B_NAME"), 0);
  values.set("KESTK9T_IO.GUI_REBOOT.ONE_SHOT", 1);
  values.pass(RateGroup::R160);
  values.set("KESTK9T_IO.GUI_REBOOT.ONE_SHOT", 0);
  // Each term of the request is seen alone false, while the other two are true.
  bool withoutTrouble = false, withoutWait = false, withoutClock = false;
  for (int pass = 0; pass < 1400; ++pass) {
    values.pass(RateGroup::R160);
    const bool waiting = values.number("IFACE_MODE.USER_STOP.ONE_SHOT") != 0;
    const bool lit = values.number("F_KEY.BLINK_OFF.ONE_SHOT") != 0;
    const bool trouble = values.number("IFACE_MODE.QT_TROUBLE.DELAY") != 0;
    ASSERT_EQ(values.number("IFACE_MODE.BLINK_ALMLED.AND"), waiting && lit && trouble) << "pass " << pass;
    withoutTrouble |= waiting && lit && !trouble;
    withoutWait |= !waiting && lit && trouble;
    withoutClock |= waiting && !lit && trouble;
  }
  EXPECT_TRUE(withoutTrouble) << "no pass without display trouble";
  EXPECT_TRUE(withoutWait) << "no pass past the wait";
  EXPECT_TRUE(withoutClock) << "no dark pass of the blink clock";
  EXPECT_EQ(values.number("IFACE_MODE.USER_STOP.ONE_SHOT"), 0);
}

}  // namespace
}  // namespace kest
