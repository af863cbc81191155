// What each control loop is doing, in words for the display: every text of every message, by the states that select
// it, with the number of its row (0 for the default).
#include <set>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// Which controller has the valve.
constexpr const char* kSpeed = "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME";
constexpr const char* kAux = "IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME";
constexpr const char* kAux2 = "IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME";

struct Message {
  std::string block;
  std::vector<std::string> on;  // every other state of the table at 0
  int number;
  std::string text;
};

void PrintTo(const Message& row, std::ostream* out) { *out << row.block << " " << row.text; }

std::string out(const std::string& loop, const std::string& state) {
  return "IFACE_OUT_" + loop + "." + state + ".B_NAME";
}
std::string in(const std::string& loop, const std::string& state) {
  return "IFACE_IN_" + loop + "." + state + ".B_NAME";
}

// The two auxiliary controllers: each row alone, and a row over the rows below it. Whether the loop is a controller and
// takes a remote setpoint is its configuration, which this unit leaves unused: its inhibit is 1.
std::vector<Message> auxiliaryRows(const std::string& loop, const char* valve, const std::string& shortTitle,
                                   const std::string& title) {
  const std::string block = "MESSAGE.F_" + loop, remote = "MESSAGE.F_RMT_" + loop;
  const std::string inControl = out(loop, "AUX_IN_CONTROL"), remoteActive = out(loop, "RMT_AUX_ACTIVE");
  return {
      {block, {valve, remoteActive, inControl}, 1, shortTitle + " Control w/ Remote Setpoint"},
      {block, {valve, remoteActive}, 1, shortTitle + " Control w/ Remote Setpoint"},
      {block, {remoteActive, inControl}, 2, shortTitle + " Active w/ Remote Setpoint"},
      {block, {remoteActive}, 3, shortTitle + " Enabled w/ Remote Setpoint"},
      {block, {valve, inControl, out(loop, "AUX_ENABLED")}, 4, title + " is in Control"},
      {block, {inControl, out(loop, "AUX_ENABLED")}, 5, title + " Active / Not Limiting"},
      {block, {out(loop, "AUX_ENABLED")}, 7, title + " is Enabled"},
      {block, {valve}, 8, title + " is Inhibited"},

      {remote, {valve, remoteActive, out(loop, "RMT_AUX_ENABLED")}, 1, "In Control"},
      {remote, {remoteActive, out(loop, "RMT_AUX_ENABLED")}, 2, "Active"},
      {remote, {out(loop, "RMT_AUX_ENABLED"), in(loop, "RMT_AUX_FLT")}, 3, "Enabled"},
      {remote, {valve}, 4, "Inhibited"},
  };
}

// The speed control's valve with the remote setpoint of `quantity` gives "In Control".
std::vector<Message> remoteSetpointRows(const std::string& quantity, const std::string& suffix) {
  const std::string block = "MESSAGE.F_RMT" + suffix, prompt = "MESSAGE.F_RMT" + suffix + "_MSG";
  const std::string active = out("SPEED", "RMT_" + quantity + "_ACTIVE");
  const std::string enabled = out("SPEED", "RMT_" + quantity + "_ENABLED");
  const std::string inhibited = "RMT_ENBL.INHIBITED" + suffix + ".OR", barred = "RMT_ENBL.OR_DISABLE" + suffix + ".OR";
  return {
      {block, {kSpeed, active, enabled, inhibited}, 1, "In Control"},
      {block, {active, enabled, inhibited}, 2, "Active"},
      {block, {kSpeed, enabled, inhibited}, 3, "Enabled"},
      {block, {kSpeed, inhibited}, 4, "Inhibited"},
      {block, {kSpeed}, 0, "Disabled"},
      {prompt, {enabled, barred}, 1, "\"No to Disable     \""},
      {prompt, {barred}, 2, "\"Yes/No Inactive   \""},
      {prompt, {}, 0, "\"Yes to Enable     \""},
  };
}

std::vector<Message> messages() {
  std::vector<Message> rows = auxiliaryRows("AUX", kAux, "Aux", "Auxiliary");
  for (Message& row : auxiliaryRows("AUX2", kAux2, "Aux 2", "Auxiliary 2")) rows.push_back(row);
  for (Message& row : remoteSetpointRows("SPD", "")) rows.push_back(row);
  for (Message& row : remoteSetpointRows("KW", "_KW")) rows.push_back(row);

  const std::string remoteCascade = out("CASC", "REM_CAS_SEL"), cascade = "SPDC.B02_STEP.SFC_STEP";
  const std::string enabledForward = "FORWARD_EN.ENABLED.LATCH_R", cascadeEnabled = out("CASC", "ENABLED");
  const std::string forwardActive = "FORWARD.ABS_DMD.ABSOLUTE";  // a demand of 1 %
  const std::vector<Message> others = {
      {"MESSAGE.F_CASC", {kSpeed, remoteCascade, cascade}, 1, "Cascade Control with Remote Setpoint"},
      {"MESSAGE.F_CASC", {remoteCascade, cascade}, 2, "Cascade Active With Remote Setpoint"},
      {"MESSAGE.F_CASC", {kSpeed, cascade, cascadeEnabled}, 3, "Cascade is In Control"},
      {"MESSAGE.F_CASC", {cascade, cascadeEnabled}, 4, "Cascade Active/ No Speed Control"},
      {"MESSAGE.F_CASC", {cascadeEnabled, "CASC_ENBL.INHIBITED.LATCH1"}, 5, "Cascade is Enabled"},
      {"MESSAGE.F_CASC", {"CASC_ENBL.INHIBITED.LATCH1"}, 6, "Cascade is Inhibited"},
      {"MESSAGE.F_CASC", {kSpeed}, 0, "Cascade is Disabled"},

      {"MESSAGE.F_RMT_CASC", {kSpeed, remoteCascade, out("CASC", "RMT_CAS_EN")}, 1, "In Control"},
      {"MESSAGE.F_RMT_CASC", {remoteCascade, out("CASC", "RMT_CAS_EN")}, 2, "Active"},
      {"MESSAGE.F_RMT_CASC", {kSpeed, out("CASC", "RMT_CAS_EN")}, 3, "Enabled"},
      {"MESSAGE.F_RMT_CASC", {kSpeed, cascade}, 4, "Inhibited"},  // no remote setpoint configured

      // A unit that is no generator has frequency control inhibited.
      {"MESSAGE.F_FREQ", {"FREQ.ISOCH.AND", out("LOAD", "FREQ_ARMD")}, 1, "In Control"},
      {"MESSAGE.F_FREQ", {out("LOAD", "FREQ_ARMD")}, 2, "Enabled"},
      {"MESSAGE.F_FREQ", {}, 3, "Inhibited"},

      {"MESSAGE.F_LD_SHARE",
       {"LOAD_SHARE.LS_CTRL.AND", "SYNC.SYNC_ENABLED.B_NAME", "SYNC.SYNC_IH.LATCH1"},
       1,
       "In Control"},
      {"MESSAGE.F_LD_SHARE", {"SYNC.SYNC_ENABLED.B_NAME", "SYNC.SYNC_IH.LATCH1"}, 2, "Enabled"},
      {"MESSAGE.F_LD_SHARE", {"SYNC.SYNC_IH.LATCH1"}, 3, "Inhibited"},
      {"MESSAGE.F_LD_SHARE", {}, 0, "Disabled"},

      {"MESSAGE.F_FW_IH", {enabledForward, "FORWARD_EN.IH_FW.OR", forwardActive}, 1, "Inhibited"},
      {"MESSAGE.F_FW_IH", {enabledForward, forwardActive}, 2, "Enabled & Active"},
      {"MESSAGE.F_FW_IH", {enabledForward}, 3, "Enabled - Not Active"},
      {"MESSAGE.F_FW_IH", {"FORWARD_EN.IH_FW.OR", forwardActive}, 0, "Disabled"},

      // "Active" is both a row of its own and the default.
      {"MESSAGE.SPEED_MSG", {kSpeed, out("SPEED", "SPD_CTRL_DISABLED")}, 1, "In Control"},
      {"MESSAGE.SPEED_MSG", {out("SPEED", "SPD_CTRL_DISABLED")}, 2, "Disabled"},
      {"MESSAGE.SPEED_MSG", {}, 3, "Active"},

      {"MESSAGE.F_LCL_RMT", {"RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B"}, 1, "Remote Control"},
      {"MESSAGE.F_LCL_RMT", {}, 0, "Local Control"},
      {"MESSAGE.LCL_RMT_M", {"RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B"}, 1, "\"No for Local Ctrl \""},
      {"MESSAGE.LCL_RMT_M", {}, 0, "\"Yes for Rmt Ctrl  \""},
      {"MESSAGE.START", {"SHUTDOWNS.ANY_SD.B_NAME"}, 1, "\"Push Rst/Program      \""},
      {"MESSAGE.START", {}, 0, "\"Push Run/Program      \""},

      {"MESSAGE.FREQ", {}, 0, "Hz"},
      {"MESSAGE.MA", {}, 0, "mA"},
      {"MESSAGE.MINUTE", {}, 0, "Min"},
      {"MESSAGE.PERCENT", {}, 0, "%"},
  };
  rows.insert(rows.end(), others.begin(), others.end());
  return rows;
}

class Messages : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  // The states as the groups that compute them have them, held for `passes` of the 160 ms group.
  void hold(const std::vector<std::string>& on, int passes) {
    std::set<std::string> states;
    for (const Message& row : messages()) states.insert(row.on.begin(), row.on.end());
    for (int pass = 0; pass < passes; ++pass) {
      for (const std::string& state : states) values.set(state, std::ranges::count(on, state) > 0);
      values.pass(RateGroup::R160);
    }
  }

  Values values{unit.controller};
};

class StatusMessage : public Messages, public testing::WithParamInterface<Message> {};

// Past the delays that keep a text from flickering.
TEST_P(StatusMessage, ShowsItsText) {
  const Message& row = GetParam();
  hold(row.on, 12);
  EXPECT_EQ(values.text(row.block + ".B_TO_STR"), row.text);
  EXPECT_EQ(values.number(row.block + ".MSG_SEL"), row.number);
}

INSTANTIATE_TEST_SUITE_P(Rows, StatusMessage, testing::ValuesIn(messages()), [](const auto& row) {
  std::string name = row.param.block.substr(row.param.block.find('.') + 1) + "_" + std::to_string(row.index);
  std::erase(name, '_');
  return name;
});

class StatusMessages : public Messages {
 protected:
  // The passes until the remote cascade shows "Enabled", and then until it no longer does.
  std::pair<int, int> passesToShowAndToDrop() {
    const auto passesUntil = [&](bool enabled) {
      for (int pass = 1; pass <= 40; ++pass) {
        hold(enabled ? std::vector<std::string>{kSpeed, out("CASC", "RMT_CAS_EN")} : std::vector<std::string>{}, 1);
        if ((values.number("MESSAGE.F_RMT_CASC.MSG_SEL") == 3) == enabled) return pass;
      }
      return 0;
    };
    return {passesUntil(true), passesUntil(false)};
  }
};

// A state shows on its fifth pass, 0.64 s after it came, and its text stays four passes after it went; each delay
// can be tuned from 0 to 5 s.
TEST_F(StatusMessages, DelayATextOnBothEdges) {
  EXPECT_EQ(passesToShowAndToDrop(), std::make_pair(5, 5));
  play("set MESSAGE.RMT_CAS_EN_DELAY.DLY_TIME 0; set MESSAGE.RMT_CAS_EN_DELAY.NEG_DTIME 0");
  EXPECT_EQ(passesToShowAndToDrop(), std::make_pair(1, 1));
  play("set MESSAGE.RMT_CAS_EN_DELAY.DLY_TIME 5; set MESSAGE.RMT_CAS_EN_DELAY.NEG_DTIME 5");
  EXPECT_EQ(passesToShowAndToDrop(), std::make_pair(33, 33));
}

// The measured load while its signal is healthy, else the load that the droop works with.
TEST_F(StatusMessages, ShowTheMeasuredLoadWhileItIsHealthy) {
  values.set("AI_MUX.KW_PV.A_NAME", 1200);
  values.set("DROOP.DROOP_PV_SW.A_SW", 800);
  for (const auto& [healthy, load] : {std::pair{1, 1200}, std::pair{0, 800}}) {
    values.set("DROOP.KW_OK.AND", healthy);
    for (int pass = 0; pass < 20; ++pass) values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("MESSAGE.KW_DRP_SW.A_SW"), load);
    EXPECT_NEAR(values.number("MESSAGE.LOAD.A_NAME"), load, 0.5);
  }
  EXPECT_EQ(values.number("MESSAGE.SEL_MW.B_NAME"), 0);
  play("set S_DROOP.S5.IN 1");
  values.pass(RateGroup::R160);
  EXPECT_EQ(values.number("MESSAGE.SEL_MW.B_NAME"), 1);
  EXPECT_EQ(values.number("S_DROOP.S5.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
