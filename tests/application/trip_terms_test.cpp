// The trips and alarms whose cause has several terms: each term alone keeps the trip or the alarm away.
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

// An analog input's failure alarm needs the fault, its enable and the input's use; an actuator's pressure contact
// raises its alarm where the contact is used and the drivers are out of a trip.
const std::vector<Condition> kAlarmConditions = {
    {"ALM_LOGIC.REMSPDSP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_SPD_FLT.B_NAME"}, {"ALM_LOGIC.REMSPDSP_FLT.IN_2"}, {"AI_MUX.RMT_SPD_USED.B_NAME"}}},
    {"ALM_LOGIC.SYNC_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SYNC_FLT.B_NAME"}, {"ALM_LOGIC.SYNC_FLT.IN_2"}, {"CONF_VAL_1.USE_SYNC.B_NAME"}}},
    {"ALM_LOGIC.SYNCLS_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SYNC_LS_FLT.B_NAME"}, {"ALM_LOGIC.SYNCLS_FLT.IN_2"}, {"CONF_VAL_1.USE_LD_SHR.B_NAME"}}},
    {"ALM_LOGIC.KW_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.KWLOAD_PV_FLT.B_NAME"}, {"ALM_LOGIC.KW_FLT.IN_2"}, {"CONF_CHECK.KW1_SIG_USED.B_NAME"}}},
    {"ALM_LOGIC.CASC_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.CASC_IN_FLT.B_NAME"}, {"IFACE_IN_CASC.USE_CASC.B_NAME"}, {"AI_MUX.CASC_USED.B_NAME"}}},
    {"ALM_LOGIC.REMCASCSP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_CASC_FLT.B_NAME"}, {"ALM_LOGIC.REMCASCSP_FLT.IN_2"}, {"AI_MUX.RMT_CASC_USED.B_NAME"}}},
    {"ALM_LOGIC.AUX1_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.AUX1_IN_FLT.B_NAME"}, {"IFACE_IN_AUX.USE_AUX.B_NAME"}, {"AI_MUX.AUX1_USED.B_NAME"}}},
    {"ALM_LOGIC.REMAUX1SP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_AUX1_FLT.B_NAME"}, {"ALM_LOGIC.REMAUX1SP_FLT.IN_2"}, {"AI_MUX.RMT_AUX1_USED.B_NAME"}}},
    {"ALM_LOGIC.AUX2_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.AUX2_IN_FLT.B_NAME"}, {"IFACE_IN_AUX2.USE_AUX.B_NAME"}, {"AI_MUX.AUX2_USED.B_NAME"}}},
    {"ALM_LOGIC.REMAUX2SP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_AUX2_FLT.B_NAME"}, {"ALM_LOGIC.REMAUX2SP_FLT.IN_2"}, {"AI_MUX.RMT_AUX2_USED.B_NAME"}}},
    {"ALM_LOGIC.INLETPR_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.INLET_PRESS_FLT.B_NAME"}, {"ALM_LOGIC.INLETPR_FLT.IN_2"}, {"AI_MUX.INLET_PRESS_USED.B_NAME"}}},
    {"ALM_LOGIC.IH_A_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.IH_A_FLT.B_NAME"}, {"ALM_LOGIC.IH_A_FLT.IN_2"}, {"AI_MUX.IH_ACT1_USED.B_NAME"}}},
    {"ALM_LOGIC.IH_B_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.IH_B_FLT.B_NAME"}, {"ALM_LOGIC.IH_B_FLT.IN_2"}, {"AI_MUX.IH_ACT2_USED.B_NAME"}}},
    {"ALM_LOGIC.FFIN_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SPD_FF_FLT.B_NAME"}, {"ALM_LOGIC.FFIN_FLT.IN_2"}, {"AI_MUX.SPD_FF_USED.B_NAME"}}},
    {"ALM_LOGIC.REMDROOP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_DROOP_FLT.B_NAME"}, {"ALM_LOGIC.REMDROOP_FLT.IN_2"}, {"AI_MUX.RMT_DROOP_USED.B_NAME"}}},
    {"ALM_LOGIC.REMMWSP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.RMT_KW_FLT.B_NAME"}, {"ALM_LOGIC.REMMWSP_FLT.IN_2"}, {"AI_MUX.RMT_KW_USED.B_NAME"}}},
    {"ALM_LOGIC.EXHAUSTPR_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.EXH_PRESS_FLT.B_NAME"}, {"ALM_LOGIC.EXHAUSTPR_FLT.IN_2"}, {"AI_MUX.EXH_PRESS_USED.B_NAME"}}},
    {"ALM_LOGIC.HCSTART_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SPARE19.B_NAME"}, {"ALM_LOGIC.HCSTART_FLT.IN_2"}, {"AI_MUX.HC_START_USED.B_NAME"}}},
    {"ALM_LOGIC.HP_FDBK_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.HP_RDBK_FLT.B_NAME"}, {"ALM_LOGIC.HP_FDBK_FLT.IN_2"}, {"AI_MUX.HP_FDBK_USED.B_NAME"}}},
    {"ALM_LOGIC.HP2_FDBK_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.HP2_RDBK_FLT.B_NAME"}, {"ALM_LOGIC.HP2_FDBK_FLT.IN_2"}, {"AI_MUX.HP2_FDBK_USED.B_NAME"}}},
    {"ALM_LOGIC.ISO_PID_PV_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.ISO_PID_PV_FLT.B_NAME"}, {"IFACE_IN_ISOL.ISO_USED.B_NAME"}, {"AI_MUX.ISO_PID_PV_USED.B_NAME"}}},
    {"ALM_LOGIC.ISO_PID_SP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.ISO_PID_SP_FLT.B_NAME"}, {"ALM_LOGIC.ISO_PID_SP_FLT.IN_2"}, {"AI_MUX.ISO_RMT_SP_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_1_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_1_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_1_FLT.IN_2"}, {"AI_MUX.SIG_MON_1_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_2_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_2_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_2_FLT.IN_2"}, {"AI_MUX.SIG_MON_2_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_3_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_3_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_3_FLT.IN_2"}, {"AI_MUX.SIG_MON_3_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_4_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_4_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_4_FLT.IN_2"}, {"AI_MUX.SIG_MON_4_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_5_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_5_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_5_FLT.IN_2"}, {"AI_MUX.SIG_MON_5_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_6_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_6_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_6_FLT.IN_2"}, {"AI_MUX.SIG_MON_6_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_7_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_7_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_7_FLT.IN_2"}, {"AI_MUX.SIG_MON_7_USED.B_NAME"}}},
    {"ALM_LOGIC.SIG_MON_8_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.SIG_MON_8_FLT.B_NAME"}, {"ALM_LOGIC.SIG_MON_8_FLT.IN_2"}, {"AI_MUX.SIG_MON_8_USED.B_NAME"}}},
    {"ALM_LOGIC.KW_AIBKUP_FLT.AND",
     RateGroup::R40,
     {{"AI_MUX.KW_LOAD_FLT.B_NAME"}, {"CONF_CHECK.VRSK2_AI_BKUP.B_NAME"}, {"AI_MUX.KW_LOAD_USED.B_NAME"}}},
    {"ACT_REDUNT.IHA_FLT_AL.B_NAME",
     RateGroup::R40,
     {{"BI_MUX.IH_A_FLT_USED.B_NAME"}, {"BI_MUX.IH_ACT1_FLT.B_NAME"}, {"DRVR_REDUN.NO_SD.DELAY"}}},
    {"ACT_REDUNT.IHB_FLT_AL.B_NAME",
     RateGroup::R40,
     {{"BI_MUX.IH_B_FLT_USED.B_NAME"}, {"BI_MUX.IH_ACT2_FLT.B_NAME"}, {"DRVR_REDUN.NO_SD.DELAY"}}},
};

INSTANTIATE_TEST_SUITE_P(Alarms, EachTerm, testing::ValuesIn(kAlarmConditions), [](const auto& row) {
  std::string name = row.param.trip.substr(row.param.trip.find('.') + 1);
  return name.substr(0, name.find('.'));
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
