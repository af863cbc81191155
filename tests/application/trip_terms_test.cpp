// The trips whose cause has several terms: each term alone keeps the trip away.
#include <map>
#include <vector>

#include "drivers/current_outputs.h"
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Term {
  std::string name;
  float whenTripping = 1;
};

struct Condition {
  std::string trip;  // the value that raises the trip
  RateGroup group;
  std::vector<Term> terms;
  std::vector<Term> settings = {};  // set once, before the first pass
};

void PrintTo(const Condition& condition, std::ostream* out) { *out << condition.trip; }

class EachTerm : public Turbine, public testing::WithParamInterface<Condition> {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  // Terms that the group itself computes later in its pass are given again before each pass.
  float after(const Condition& condition) {
    for (const auto& [name, value] : given) values.set(name, value);
    values.pass(condition.group);
    return values.number(condition.trip);
  }

  void give(const std::string& name, float value) {
    given[name] = value;
    values.set(name, value);
  }

  std::map<std::string, float> given;

  Values values{unit.controller};
};

TEST_P(EachTerm, AloneKeepsTheTripAway) {
  const Condition& condition = GetParam();
  for (const Term& setting : condition.settings) values.set(setting.name, setting.whenTripping);
  for (const Term& term : condition.terms) give(term.name, term.whenTripping);
  EXPECT_EQ(after(condition), 1) << "with every term";
  for (const Term& term : condition.terms) {
    give(term.name, 1 - term.whenTripping);
    EXPECT_EQ(after(condition), 0) << term.name;
    give(term.name, term.whenTripping);
    EXPECT_EQ(after(condition), 1) << term.name << " back";
  }
}

// A reset reaches the trip list only once the pulse that a trip starts is over; a breaker that opens trips where it is
// set to, except in a controlled stop.
const std::vector<Condition> kConditions = {
    {"SHUTDOWNS.DLY_SDREAC.B_ACTION", RateGroup::R20, {{"RESET.RESET.B_NAME"}, {"SHUTDOWNS.SD_SHOOT.ONE_SHOT", 0}}},
    {"SD_LOGIC.USE_GEN.AND",
     RateGroup::R40,
     {{"SD_LOGIC.CTRL_SD_NT.NOT"}, {"BRKR_LOGIC.GEN_OP_PLS.AND"}, {"CNFG_OPERATE.GEN_BRKR_OPN_TRIP.B_NAME"}}},
    {"SD_LOGIC.USE_TIE.AND",
     RateGroup::R40,
     {{"BRKR_LOGIC.TIE_OP_PLS.AND"}, {"CNFG_OPERATE.TIE_BRKR_OPN_TRIP.B_NAME"}, {"SD_LOGIC.CTRL_SD_NT.NOT"}}},
    // An actuator's fault (here with no delay) trips once the unit has been out of a trip for a while, where it is set
    // to trip; the second actuator's only where there is a second actuator.
    {"SD_LOGIC.HP_FLT_P.AND",
     RateGroup::R10,
     {{"SD_LOGIC.HP_FLT_Z.ZMINUS1_B"}, {"SD_LOGIC.SD_NOT_DLY.DELAY"}, {"CNFG_DRIVER.USE_HP1_FLT_SD.B_NAME"}},
     {{"SD_LOGIC.HP_FLT_SD.DLY_TIME", 0}}},
    {"SD_LOGIC.HP2_FLT_P.AND",
     RateGroup::R10,
     {{"SD_LOGIC.SD_NOT_DLY.DELAY"},
      {"SD_LOGIC.HP2_FLT_Z.ZMINUS1_B"},
      {"CNFG_DRIVER.HP2_USED.B_NAME"},
      {"CNFG_DRIVER.USE_HP2_FLT_SD.B_NAME"}},
     {{"SD_LOGIC.HP2_FLT_SD.DLY_TIME", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Trips, EachTerm, testing::ValuesIn(kConditions), [](const auto& row) {
  std::string name = row.param.trip.substr(row.param.trip.find('.') + 1);
  name = name.substr(0, name.find('.')) + "_" + std::to_string(row.index);
  return name;
});

// An actuator's lasting fault trips only where the fault is set to trip.
TEST_F(Turbine, AnActuatorFaultTripsOnlyWhereItIsSetTo) {
  constexpr int kFirstActuator = drivers::kCurrentOutputs - 2;
  commission("set CNFG_DRIVER.QT_USE_HP1_FLT_SD 0");
  include("include/start.kest");
  play("until plant.speed > 500 100");
  unit.controller.board.setFaults({.openLoop = 1 << kFirstActuator});
  play("run 3; expect SD_LOGIC.HP_FLT.AND == 1; expect SHUTDOWNS.ANY.SEL_5 == 0");
}

// A tripped actuator draws no current, so its fault counts only 3.5 s after the reset.
TEST_F(Turbine, AnActuatorFaultTripsOnlyOnceTheResetHasLasted) {
  constexpr int kFirstActuator = drivers::kCurrentOutputs - 2;
  commission("");
  unit.controller.board.setFaults({.openLoop = 1 << kFirstActuator});
  include("include/reset.kest");
  play("expect SHUTDOWNS.ANY.LATCH_AE == 0; until SHUTDOWNS.ANY.SEL_5 == 1 2");
}

}  // namespace
}  // namespace kest
