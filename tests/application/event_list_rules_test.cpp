// How the trip and the alarm list latch, number, reset, acknowledge and mark the first-out, pass by pass.
#include <map>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class EventListRules : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  // The numbers of rows, with 0 where a row is not latched.
  void expectNumbers(const std::string& list, const std::map<int, int>& numbers) {
    for (const auto& [row, number] : numbers) {
      const std::string suffix = std::to_string(row);
      EXPECT_EQ(values.number(list + ".ALM_NO_" + suffix), number) << "row " << row;
      EXPECT_EQ(values.number(list + ".SEL_" + suffix), number != 0) << "row " << row;
    }
  }

  Values values{unit.controller};
};

// Trips raised from values that other groups compute; the reset of the trips themselves comes from the 80 ms group,
// the list's from the 20 ms group, the acknowledge from the 160 ms group.
TEST_F(EventListRules, TripList) {
  const std::string list = "SHUTDOWNS.ANY";
  const auto trip = [&](const char* source, int on) { values.set(source, on); };
  const char* modbus = "SIO1.MOD1_SW.B_SW";              // row 10
  const char* calibration = "CALMODE.CALMODE.B_NAME";    // row 11
  const char* tunable = "SHUTDOWNS.TUNABLE_TRIP_OR.OR";  // row 34
  const char* display = "SD_LOGIC.ENA_DISP_TRIP.AND";    // row 40
  const auto reset = [&] {
    for (int on : {1, 0}) {
      values.set("RESET.RESET.B_NAME", on);
      values.set("SHUTDOWNS.DLY_SDREAC.B_ACTION", on);
      values.pass(RateGroup::R10);
    }
  };
  values.pass(RateGroup::R10);
  ASSERT_EQ(values.number(list + ".LATCH_AE"), 0);

  // Two trips in one pass are numbered in row order, and the lower row is the first-out.
  trip(display, 1);
  trip(modbus, 1);
  values.pass(RateGroup::R10);
  expectNumbers(list, {{10, 1}, {40, 2}, {34, 0}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 10);
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);
  EXPECT_EQ(values.number(list + ".LOGICAL_OR"), 1);

  // A reset while every cause is still there keeps the list and the horn, and shows the oldest as the first-out.
  values.set(list + ".FA_RST", 1);
  values.pass(RateGroup::R10);
  values.set(list + ".FA_RST", 0);
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
  reset();
  expectNumbers(list, {{10, 1}, {40, 2}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 10);
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);

  // An acknowledge ends the horn only; a new trip while it is held sounds the horn for that pass alone.
  values.set("SHUTDOWNS.ACKNOWLEDG.OR", 1);
  values.pass(RateGroup::R10);
  EXPECT_EQ(values.number(list + ".HORN"), 0);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);
  trip(tunable, 1);
  values.pass(RateGroup::R10);
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  values.pass(RateGroup::R10);
  EXPECT_EQ(values.number(list + ".HORN"), 0);
  values.set("SHUTDOWNS.ACKNOWLEDG.OR", 0);
  values.pass(RateGroup::R10);
  expectNumbers(list, {{10, 1}, {40, 2}, {34, 3}});

  // After the first-out is re-armed, the next new trip is the first-out though older ones are listed.
  values.set(list + ".FA_RST", 1);
  values.pass(RateGroup::R10);
  values.set(list + ".FA_RST", 0);
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
  trip(calibration, 1);
  values.pass(RateGroup::R10);
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 11);
  expectNumbers(list, {{10, 1}, {40, 2}, {34, 3}, {11, 4}});

  // A reset that removes the oldest trip leaves no first-out, and numbers the others again in their order.
  trip(modbus, 0);
  trip(tunable, 0);
  reset();
  expectNumbers(list, {{10, 0}, {40, 1}, {34, 0}, {11, 2}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);

  // A removed trip that comes back is new, at the end of the list; while others are listed it is not the first-out.
  trip(modbus, 1);
  values.pass(RateGroup::R10);
  expectNumbers(list, {{40, 1}, {11, 2}, {10, 3}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);

  // Once the last trips are removed the list and the horn are off.
  trip(modbus, 0);
  trip(display, 0);
  trip(calibration, 0);
  reset();
  expectNumbers(list, {{10, 0}, {11, 0}, {40, 0}});
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 0);
  EXPECT_EQ(values.number(list + ".HORN"), 0);
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
}

// Alarms are reset by the reset of the 80 ms group, and acknowledged by the horn's own delay of the last pass.
TEST_F(EventListRules, AlarmList) {
  const std::string list = "ALARMS.ANY";
  const char* tunable = "ALARMS.TUNABLE_ALARM.B_NAME";    // row 82
  const char* link = "MOD_LNK_STAT.SIO_LNK1_ALM.B_NAME";  // row 46
  const auto pass = [&](int acknowledge = 0, int reset = 0) {
    values.set("ALARMS.HORN_Z.ZMINUS1_B", acknowledge);
    values.set("RESET.RESET.B_NAME", reset);
    values.pass(RateGroup::R40);
  };
  pass();
  ASSERT_EQ(values.number(list + ".LATCH_AE"), 0);

  values.set(tunable, 1);
  values.set(link, 1);
  pass();
  expectNumbers(list, {{46, 1}, {82, 2}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 46);
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);

  // A reset while both are there keeps them; the acknowledge ends the horn only.
  pass(0, 1);
  expectNumbers(list, {{46, 1}, {82, 2}});
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  pass(1);
  EXPECT_EQ(values.number(list + ".HORN"), 0);
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 1);

  // A reset that removes the oldest leaves no first-out; the last one removed ends the list.
  values.set(link, 0);
  pass(0, 1);
  pass();
  expectNumbers(list, {{46, 0}, {82, 1}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
  values.set(link, 1);
  pass();
  expectNumbers(list, {{82, 1}, {46, 2}});
  EXPECT_EQ(values.number(list + ".FIRST_ALM"), 0);
  EXPECT_EQ(values.number(list + ".HORN"), 1);
  values.set(link, 0);
  values.set(tunable, 0);
  pass(0, 1);
  expectNumbers(list, {{46, 0}, {82, 0}});
  EXPECT_EQ(values.number(list + ".LATCH_AE"), 0);
  EXPECT_EQ(values.number(list + ".HORN"), 0);
}

}  // namespace
}  // namespace kest
