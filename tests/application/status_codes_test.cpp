// The control-status line, row by row: its text, its number and the code that Modbus reads, each row outranking the
// rows below it.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Status {
  int number;
  std::vector<std::string> when;  // every one of them 1
  std::string text;
  int modbusCode;
  std::vector<std::string> without = {};  // which a lower row sets, but this row needs at 0
};

void PrintTo(const Status& row, std::ostream* out) { *out << row.text; }

// A start that is under way.
constexpr const char* kStarted = "START.STARTED.LATCH";

// Highest priority first, each row by the values that make it true. The automatic sequence needs idle/rated not
// configured, and the valve limiter the unit not ready to start. Number 3 is a spare that no condition selects.
const std::vector<Status> kStatuses = {
    {1, {"SHUTDOWNS.ANY_SD.B_NAME"}, "Shutdown", 23},
    {2, {"SPDC.Z01_STEP.SFC_STEP"}, "Controlled Shutdown", 22},
    {4, {"IFACE_OUT_VLV.ACT_LSS_HI_LIM_I.B_NAME"}, "Max Actuator", 20},
    {5, {"IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME"}, "Valve Limiter", 19, {"SPDC.A00_STEP.SFC_STEP"}},
    {6, {"IFACE_OUT_VLV.ACT_LSS_SEL_5.B_NAME"}, "Acceleration Limiter", 25},
    {7, {"IFACE_OUT_VLV.ACT_LSS_SEL_6.B_NAME"}, "Manual Demand", 26},
    {8, {"IFACE_OUT_AUX.RMT_AUX_IN_CONTROL.B_NAME"}, "Remote Auxiliary", 18},
    {9, {"IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME"}, "Auxiliary Control", 17},
    {10, {"IFACE_OUT_AUX2.RMT_AUX_IN_CONTROL.B_NAME"}, "Remote Auxiliary 2", 27},
    {11, {"IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME"}, "Auxiliary 2 Control", 28},
    {12, {"CONF_LATCH.ANY.LATCH_AE"}, "Configuration Error", 16},
    {13, {"IFACE_OUT_START.STRT_INH.B_NAME"}, "Start Perm Not Met", 15},
    {14, {"SPDC.A00_STEP.SFC_STEP"}, "Ready to Start", 14},
    {15, {"CNFG_START.CONFIG_B.LIST_1", kStarted}, "Manual Start", 13},
    {16, {"CNFG_START.CONFIG_B.LIST_2", kStarted}, "Auto Start", 12},
    {17, {"CNFG_START.CONFIG_B.LIST_3", kStarted}, "Semi Auto Start", 11},
    {18, {"CNFG_START.CONFIG_B.LIST_5", "IDLE_RTD.IDL_OR_RTD.OR"}, "Idle / Rated Start", 10},
    {19, {"RMT_ENBL.ENBL_AUTO.AND", "CNFG_START.CONFIG_B.LIST_6"}, "Auto Start Sequence", 9},
    {20, {"SYNC_SEL.SYNC_CTRL.AND"}, "Synchronizing", 8},
    {21, {"LOAD_SHARE.LS_CTRL.AND"}, "Load Share / Speed", 7},
    {22, {"IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME"}, "Frequency / Speed", 6},
    {23, {"SPDC.B03_STEP.SFC_STEP"}, "Remote Cascade/Speed", 5},
    {24, {"SPDC.B02_STEP.SFC_STEP"}, "Cascade / Speed", 4},
    {25, {"IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME"}, "Remote / Speed", 3},
    {26, {"IFACE_OUT_SPEED.RMT_KW_ACTIVE.B_NAME"}, "Remote / KW", 2},
    {27, {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", "SPD_DYN.SW_DYN.B_SW"}, "Speed / On-Line", 2},
    {28, {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME"}, "Speed / Off-Line", 1},
};

class StatusLine : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("set CNFG_START.CONFIG_A.IN_25 3000");  // which an automatic sequence needs
    include("include/reset.kest");
    play("run 5");
  }

  Values values{unit.controller};
};

// Manual start wins over automatic, and automatic over semi-automatic.
TEST_F(StatusLine, RanksTheStartModes) {
  struct Modes {
    bool manual, automatic, semiAutomatic;
  };
  const std::pair<Modes, Modes> rows[] = {
      {{1, 1, 1}, {1, 0, 0}}, {{1, 0, 1}, {1, 0, 0}}, {{0, 1, 1}, {0, 1, 0}},
      {{0, 0, 1}, {0, 0, 1}}, {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& [configured, used] : rows) {
    values.set("CNFG_START.CONFIG_B.LIST_1", configured.manual);
    values.set("CNFG_START.CONFIG_B.LIST_2", configured.automatic);
    values.set("CNFG_START.CONFIG_B.LIST_3", configured.semiAutomatic);
    values.pass(RateGroup::R160);
    const std::string row =
        testing::PrintToString(std::tuple(configured.manual, configured.automatic, configured.semiAutomatic));
    EXPECT_EQ(values.number("START.MAN_START.B_NAME"), used.manual) << row;
    EXPECT_EQ(values.number("START.AUTO_START.AND"), used.automatic) << row;
    EXPECT_EQ(values.number("START.SEMI_AUTO.AND"), used.semiAutomatic) << row;
    EXPECT_EQ(values.number("IFACE_IN_START.MANUAL_START.B_NAME"), configured.manual) << row;
    EXPECT_EQ(values.number("IFACE_IN_START.AUTO_START.B_NAME"), configured.automatic) << row;
    EXPECT_EQ(values.number("IFACE_IN_START.SEMI_AUTO_START.B_NAME"), configured.semiAutomatic) << row;
  }
}

// A start is under way from its command until the turbine passes idle, where the start has one, or minimum governor,
// or trips.
TEST_F(StatusLine, EndsAStartPastIdleOrMinimumGovernorOrOnATrip) {
  const std::pair<std::vector<std::string>, bool> rows[] = {
      {{}, false},
      {{"MPU.SPD_GT_IDL.A_COMPARE", "CNFG_START.CONFIG_B.LIST_5"}, true},
      {{"MPU.SPD_GT_MIN.A_COMPARE"}, true},
      {{"IFACE_IN_START.ANY_SD.B_NAME"}, true},
  };
  for (const auto& [when, ends] : rows) {
    values.set("START.PULSE.ONE_SHOT", 1);
    values.pass(RateGroup::R160);
    values.set("START.PULSE.ONE_SHOT", 0);
    for (const std::string& name : when) values.set(name, 1);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("IFACE_OUT_START.STARTED.B_NAME"), !ends) << testing::PrintToString(when);
    for (const std::string& name : when) values.set(name, 0);
  }
}

class EachStatus : public StatusLine, public testing::WithParamInterface<Status> {
 protected:
  void expectLine(const std::string& text, int number, int modbusCode) {
    EXPECT_EQ(values.text("CONT_MESS.CNTRL_MESS.B_TO_STR"), text);
    EXPECT_EQ(values.text("CONT_MESS.CONT_PARA.S_NAME"), text);
    EXPECT_EQ(values.number("CONT_MESS.CNTRL_MESS.MSG_SEL"), number);
    EXPECT_EQ(values.number("CONT_MESS.CONT_PARA_INT.I_NAME"), number);
    EXPECT_EQ(values.number("CONT_MESS.CNTRL_PARAMTR.OUT_1"), number);
    EXPECT_EQ(values.number("CONT_MESS.MOD_CONT_PARA.A_MUX_N_1"), modbusCode);
  }

  // The row's conditions, and those of every row below it, set to `state`.
  void hold(const Status& row, bool state) {
    for (auto below = std::ranges::find(kStatuses, row.number, &Status::number); below != kStatuses.end(); ++below) {
      for (const std::string& name : below->when) values.set(name, state);
    }
  }
};

TEST_P(EachStatus, ShowsItsTextAndCodeAboveTheRowsBelowIt) {
  const Status& row = GetParam();
  hold(kStatuses.front(), false);
  const auto code = static_cast<int>(values.number("CONT_MESS.MOD_CONT_PARA.A_MUX_N_1"));
  values.pass(RateGroup::R160);
  expectLine("Ready to Start", 0, code);

  // Alone, and with every lower row true as well.
  for (const std::string& name : row.when) values.set(name, 1);
  values.pass(RateGroup::R160);
  expectLine(row.text, row.number, row.modbusCode);
  hold(row, true);
  for (const std::string& name : row.without) values.set(name, 0);
  values.pass(RateGroup::R160);
  expectLine(row.text, row.number, row.modbusCode);

  // With nothing true, the line says so under number 0, and Modbus keeps the last code.
  hold(row, false);
  values.pass(RateGroup::R160);
  expectLine("Ready to Start", 0, row.modbusCode);
}

INSTANTIATE_TEST_SUITE_P(Statuses, EachStatus, testing::ValuesIn(kStatuses),
                         [](const auto& row) { return std::to_string(row.param.number); });

// The prompts and states of a start, each selector row by row, each row outranking the rows below it.
struct Prompt {
  int number;
  std::vector<std::string> when;  // every one of them 1
  std::string text;
};

struct StartMessage {
  std::string name;
  std::vector<Prompt> rows;  // highest priority first
  std::string otherwise;
};

void PrintTo(const StartMessage& message, std::ostream* out) { *out << message.name; }

std::string step(const std::string& name) { return "SPDC." + name + ".SFC_STEP"; }

// Texts in quotes carry them, and their blanks, on the display.
const std::vector<StartMessage> kStartMessages = {
    {"MESSAGE_START.AUTO_MSG",
     {{1, {"MESSAGE_START.AS_SEQ_CMP.LATCH"}, "Auto Start Seq Cmpltd"},
      {2, {"AUTO_SEQ.CONTINUE.LATCH_R"}, "\"Press No to Halt     \""}},
     "\"Press Yes to Continue\""},
    {"MESSAGE_START.AUTO_STRT",
     {{1, {"IFACE_OUT_START.IN_CRIT.B_NAME"}, "\"In Crit Band\""},
      {3, {step("A08_STEP")}, "Startup Completed"},
      {4, {step("A02ASTEP")}, "\"Halted\""},
      {5, {step("A12_STEP")}, "\"Waiting for Idle Permissives\""},
      {6, {step("A01_STEP")}, "\"Mvg Low Idle\""},
      {7, {step("A02_STEP")}, "\"At Low Idle\""},
      {8, {step("A03_STEP")}, "\"Mvg To Idle2\""},
      {9, {step("A04_STEP")}, "\"At Idle2\""},
      {10, {step("A05_STEP")}, "\"Mvg to Idle3\""},
      {11, {step("A06_STEP")}, "\"At Idle3\""},
      {12, {step("A07_STEP")}, "\"Mvg to Rated\""}},
     "Not Active"},
    {"MESSAGE_START.CNTRL_STOP", {{1, {"CNTRL_STOP.ENABLED.LATCH_R"}, "In Control"}}, "Stopped"},
    {"MESSAGE_START.F_IDLE_RTD",
     {{1, {"IDLE_RATE.RATED.LATCH_R", "IDLE_RTD.USE_IDLE.B_NAME"}, "\"No to Go to Idle  \""},
      {2, {"IDLE_RATE.RATE_LACT.NOT"}, "Yes to Go to Rated"}},
     "\"Yes=Rated No=Idle \""},
    {"MESSAGE_START.IDL_RTD",
     {{1, {"IFACE_OUT_START.IN_CRIT.B_NAME"}, "In Crit Band"},
      {2, {step("A00ASTEP"), "IDLE_RATE.RATED.LATCH_R"}, "Rated selected"},
      {3, {step("A07_STEP")}, "Mvg to Rated"},
      {4, {step("A02_STEP")}, "At Idle Spd"},
      {5, {step("A01_STEP")}, "Mvg to Idle"},
      {7, {"BI_MUX.GEN_BRKR_CONT.B_NAME", "MESSAGE_START.SH_OFFCMD.ONE_SHOT", step("A08_STEP")}, "Idle inhibited"},
      {8, {"BI_MUX.GEN_BRKR_CONT.B_NAME", "MESSAGE_START.SH_ONCMD.ONE_SHOT", step("A08_STEP")}, "Rated inhibited"},
      {9, {step("A11_STEP")}, "Mvg to Idle"},
      // 10, "At Rated Spd", compares two speeds that this group works out itself: a run to rated speed shows it.
      {11, {step("A08_STEP")}, "Startup Completed"}},
     "Not Active"},
    {"MESSAGE_START.START_INH_MSG",
     {{1, {"START.STRT_IH.SEL_1"}, "Turbine Tripped"},
      {2, {"START.STRT_IH.SEL_2"}, "No Start Configured"},
      {3, {"START.STRT_IH.SEL_3"}, "BI Permissibe Not Met"},
      {4, {"START.STRT_IH.SEL_4"}, "Redundant Communication Error"},
      {5, {"START.STRT_IH.SEL_5"}, "Configuration Error"},
      {6, {"START.STRT_IH.SEL_6"}, "In Critical Band"}},
     "Ok to Start"},
};

// The end of an automatic sequence stays on show until a shutdown, which it outlasts while the sequence is at its end.
TEST_F(StatusLine, ShowsTheEndOfAnAutomaticSequenceUntilAShutdown) {
  const auto expectPrompt = [&](bool ended, bool shutDown, const std::string& text) {
    values.set("SPDC.A08_STEP.SFC_STEP", ended);
    values.set("IFACE_IN_START.ANY_SD.B_NAME", shutDown);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.text("MESSAGE_START.AUTO_MSG.B_TO_STR"), text) << ended << shutDown;
  };
  expectPrompt(false, false, "\"Press Yes to Continue\"");
  expectPrompt(true, false, "Auto Start Seq Cmpltd");
  expectPrompt(false, false, "Auto Start Seq Cmpltd");
  expectPrompt(true, true, "Auto Start Seq Cmpltd");
  expectPrompt(false, true, "\"Press Yes to Continue\"");
  expectPrompt(false, false, "\"Press Yes to Continue\"");
}

class EachStartMessage : public StatusLine, public testing::WithParamInterface<StartMessage> {
 protected:
  // The conditions of `from` and of every row below it.
  void hold(std::vector<Prompt>::const_iterator from, bool on) {
    for (; from != GetParam().rows.end(); ++from) {
      for (const std::string& name : from->when) values.set(name, on);
    }
  }

  void expectShown(const std::string& text, int number) {
    EXPECT_EQ(values.text(GetParam().name + ".B_TO_STR"), text);
    EXPECT_EQ(values.number(GetParam().name + ".MSG_SEL"), number);
  }
};

TEST_P(EachStartMessage, ShowsEachRowAboveTheRowsBelowIt) {
  const StartMessage& message = GetParam();
  values.set(step("A00_STEP"), 0);  // the unit stands ready, which would select rated on its own
  hold(message.rows.begin(), false);
  values.pass(RateGroup::R160);
  expectShown(message.otherwise, 0);

  for (auto row = message.rows.begin(); row != message.rows.end(); ++row) {
    SCOPED_TRACE(row->number);
    hold(message.rows.begin(), false);
    for (const std::string& name : row->when) values.set(name, 1);
    values.pass(RateGroup::R160);
    expectShown(row->text, row->number);
    hold(row, true);
    values.pass(RateGroup::R160);
    expectShown(row->text, row->number);
  }

  hold(message.rows.begin(), false);
  values.pass(RateGroup::R160);
  expectShown(message.otherwise, 0);
}

INSTANTIATE_TEST_SUITE_P(StartMessages, EachStartMessage, testing::ValuesIn(kStartMessages), [](const auto& message) {
  return message.param.name.substr(message.param.name.find('.') + 1);
});

}  // namespace
}  // namespace kest
