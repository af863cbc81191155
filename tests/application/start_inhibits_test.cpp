// The causes that keep a turbine from starting, numbered for the display in the order of their list, the service
// message that names the first of them, and the trip lamp.
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class StartInhibits : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  // The causes as the 80 ms group has them, seen by one pass of the 160 ms group.
  void show(const std::set<int>& causes, bool started = false) {
    for (int k = 1; k <= kCauses; ++k) values.set("START.STRT_IH.SEL_" + std::to_string(k), causes.contains(k));
    values.set("START.OR_STARTED.OR", started);
    values.pass(RateGroup::R160);
  }

  std::string display(const std::string& field) { return "START.ALM_DSPL." + field; }

  static constexpr int kCauses = 6;
  Values values{unit.controller};
};

struct Numbering {
  std::set<int> causes;
  std::vector<int> numbers;  // of causes 1 to 6
  int first;
};

// 1 turbine tripped, 2 no start configured, 3 start permissive not met, 4 redundant link error, 5 configuration error,
// 6 speed in a critical band.
TEST_F(StartInhibits, NumbersTheActiveCausesInTheOrderOfTheList) {
  const Numbering rows[] = {
      {{}, {0, 0, 0, 0, 0, 0}, 0},        {{1}, {1, 0, 0, 0, 0, 0}, 1},
      {{2}, {0, 1, 0, 0, 0, 0}, 2},       {{3}, {0, 0, 1, 0, 0, 0}, 3},
      {{4}, {0, 0, 0, 1, 0, 0}, 4},       {{5}, {0, 0, 0, 0, 1, 0}, 5},
      {{6}, {0, 0, 0, 0, 0, 1}, 6},       {{2, 5}, {0, 1, 0, 0, 2, 0}, 2},
      {{3, 4, 6}, {0, 0, 1, 2, 0, 3}, 3}, {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, 1},
      {{5, 6}, {0, 0, 0, 0, 1, 2}, 5},
  };
  for (const Numbering& row : rows) {
    show(row.causes);
    const bool any = !row.causes.empty();
    for (int k = 1; k <= kCauses; ++k) {
      const std::string n = std::to_string(k);
      EXPECT_EQ(values.number(display("ALM_NO_" + n)), row.numbers[k - 1]) << "cause " << k << " of " << row.first;
      EXPECT_EQ(values.number(display("SEL_" + n)), row.numbers[k - 1] != 0) << "cause " << k << " of " << row.first;
    }
    EXPECT_EQ(values.number(display("FIRST_ALM")), row.first);
    EXPECT_EQ(values.number(display("HORN")), any) << row.first;
    EXPECT_EQ(values.number(display("LATCH1")), any) << row.first;
    EXPECT_EQ(values.number(display("LOGICAL_OR")), any) << row.first;
  }
}

// Once the turbine has started the causes are still seen, but none is numbered.
TEST_F(StartInhibits, NumbersNoneOnceTheTurbineHasStarted) {
  show({2, 5}, true);
  for (int k = 1; k <= kCauses; ++k) {
    EXPECT_EQ(values.number(display("ALM_NO_" + std::to_string(k))), 0) << k;
    EXPECT_EQ(values.number(display("SEL_" + std::to_string(k))), 0) << k;
  }
  EXPECT_EQ(values.number(display("FIRST_ALM")), 0);
  EXPECT_EQ(values.number(display("HORN")), 0);
  EXPECT_EQ(values.number(display("LATCH1")), 0);
  EXPECT_EQ(values.number(display("LOGICAL_OR")), 1);
  show({}, true);
  EXPECT_EQ(values.number(display("LOGICAL_OR")), 0);
}

struct ServiceMessage {
  std::set<int> causes;
  bool started;
  int number;
  std::string text;
  bool permissive;  // the permissive or the link shown
};

// Of the permissive, the link and the critical band, the first that is active; the permissive page for the first two
// while they are numbered.
TEST_F(StartInhibits, NameTheFirstCauseOnTheServicePage) {
  const std::string notMet = "\"  Start Perms Not Met  \"";
  const ServiceMessage rows[] = {
      {{}, false, 0, notMet, false},
      {{1}, false, 0, notMet, false},
      {{2}, false, 0, notMet, false},
      {{5}, false, 0, notMet, false},
      {{3}, false, 1, "\"  Start Perm Not Closed\"", true},
      {{4}, false, 2, "\"Redundant Com Link Err\"", true},
      {{6}, false, 3, "\"Speed in Critical      \"", false},
      {{3, 4, 6}, false, 1, "\"  Start Perm Not Closed\"", true},
      {{4, 6}, false, 2, "\"Redundant Com Link Err\"", true},
      {{3}, true, 1, "\"  Start Perm Not Closed\"", false},
      {{4}, true, 2, "\"Redundant Com Link Err\"", false},
  };
  for (const ServiceMessage& row : rows) {
    show(row.causes, row.started);
    EXPECT_EQ(values.text("SERVICE.SW_M_NSTR.B_TO_STR"), row.text) << row.number;
    EXPECT_EQ(values.number("SERVICE.SW_M_NSTR.MSG_SEL"), row.number) << row.text;
    EXPECT_EQ(values.number("SERVICE.PERN_DSP1.OR"), row.permissive) << row.text << " started " << row.started;
  }
}

// The trip lamp is lit by any trip in the list, and by its test.
TEST_F(StartInhibits, TheTripLampShowsATripInTheList) {
  for (const bool tripped : {true, false, true}) {
    values.set("SHUTDOWNS.ANY.LATCH_AE", tripped);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("SHUTDOWNS.TO_LED.OR"), tripped);
    EXPECT_EQ(values.number("SHUTDOWNS.TRIPPED_LED.B_NAME"), tripped);
  }
}

// The alarm lamp blinks dark for 0.8 s and lit for 0.48 s (5 and 3 passes of the 160 ms group), and only while an
// alarm is in the list.
TEST_F(StartInhibits, TheAlarmLampBlinksOnlyWhileAnAlarmIsListed) {
  const auto blinkLit = [&] {
    values.pass(RateGroup::R160);
    return values.number("F_KEY.BLINK_OFF.ONE_SHOT") == 1;
  };
  values.set("ALARMS.ANY.LATCH_AE", 1);
  int passes = 0;
  while (!blinkLit()) ASSERT_LT(++passes, 8);
  while (blinkLit()) ASSERT_LT(++passes, 16);
  std::vector<bool> seen = {false}, enabled = {false};
  for (int pass = 1; pass < 13; ++pass) {
    seen.push_back(blinkLit());
    enabled.push_back(values.number("ALARMS.EN_BLINK.AND") == 1);
  }
  const std::vector<bool> rhythm = {false, false, false, false, false, true, true,
                                    true,  false, false, false, false, false};
  EXPECT_EQ(seen, rhythm);
  EXPECT_EQ(enabled, rhythm);

  values.set("ALARMS.ANY.LATCH_AE", 0);
  for (int pass = 0; pass < 8; ++pass) {
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("ALARMS.EN_BLINK.AND"), 0) << pass;
  }
}

}  // namespace
}  // namespace kest
