// Flags of the slow group that the relays, the auxiliary-2 loop and the remote/local logic read: cascade active,
// local mode, the contacts' remote selection, and the auxiliary-2 enable contact's edges.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// The auxiliary-2 loop configured as a controller, as adopted at the last configuration window.
constexpr const char* kController = "CNFG_AUX2.CONFIG_B.LIST_4";

class SlowFlags : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  float pass(const std::string& name) {
    values.pass(RateGroup::R160);
    return values.number(name);
  }

  Values values{unit.controller};
};

// Cascade is active in either of its two steps, remote cascade only in the second.
TEST_F(SlowFlags, ShowTheCascadeSteps) {
  struct Steps {
    bool local, remote;
  };
  for (const auto& [local, remote] : {Steps{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
    values.set("SPDC.B02_STEP.SFC_STEP", local);
    values.set("SPDC.B03_STEP.SFC_STEP", remote);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("BO_MUX.CASC_ACTIV.B_NAME"), local || remote) << local << remote;
    EXPECT_EQ(values.number("IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME"), local || remote) << local << remote;
    EXPECT_EQ(values.number("BO_MUX.RMTCAS_ACT.B_NAME"), remote) << local << remote;
  }
}

// Local mode is the inverse of the remote selection of the pass before. The contacts count in local mode only when a
// setting keeps them alive, and REMOTE is 1 while they do not count.
TEST_F(SlowFlags, ShowLocalModeAndWhetherTheContactsCount) {
  for (const bool keepContacts : {false, true}) {
    values.set("QT_LCL_RMT.S2", keepContacts);
    for (const bool remote : {false, true}) {
      values.set("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", remote);
      values.pass(RateGroup::R160);
      const std::string row = std::to_string(keepContacts) + std::to_string(remote);
      EXPECT_EQ(values.number("BO_MUX.LOCAL_MODE.B_NAME"), !remote) << row;
      EXPECT_EQ(values.number("RMT_LOCAL.SEL_CONT.B_SW"), keepContacts || remote) << row;
      EXPECT_EQ(values.number("REMOTE.REMOTE.B_NAME"), !(keepContacts || remote)) << row;
      EXPECT_EQ(values.number("IFACE_IN_AUX2.REMOTE.B_NAME"), !(keepContacts || remote)) << row;
    }
  }
}

// The auxiliary-2 threshold is the setting while the loop is a controller, else its limit.
TEST_F(SlowFlags, ChooseTheAuxiliary2Threshold) {
  values.set("IFACE_IN_AUX2.QT_THRESH_CTRL", 70);
  values.set(kController, 1);
  EXPECT_EQ(pass("AUX2_CTRL.THRESH_SW.A_SW"), 70);
  values.set(kController, 0);
  EXPECT_EQ(pass("AUX2_CTRL.THRESH_SW.A_SW"), values.number("IFACE_IN_AUX2.THRESH_LIM.A_NAME"));
  EXPECT_NE(values.number("IFACE_IN_AUX2.THRESH_LIM.A_NAME"), 70);
}

// The enable contact gives one pass at closing and one at opening, unless the contacts do not count.
TEST_F(SlowFlags, PulseOnTheAuxiliary2EnableContact) {
  values.set(kController, 1);
  values.set("QT_LCL_RMT.S2", 1);
  values.set("IFACE_IN_AUX2.AUX_ENBL_DI.B_NAME", 0);
  values.pass(RateGroup::R160);
  values.pass(RateGroup::R160);
  values.set("IFACE_IN_AUX2.AUX_ENBL_DI.B_NAME", 1);
  EXPECT_EQ(pass("AUX2_ENBL.BI_ON.B_ACTION"), 1);
  EXPECT_EQ(pass("AUX2_ENBL.BI_ON.B_ACTION"), 0);
  values.set("IFACE_IN_AUX2.AUX_ENBL_DI.B_NAME", 0);
  EXPECT_EQ(pass("AUX2_ENBL.BI_OFF.B_ACTION"), 1);
  EXPECT_EQ(pass("AUX2_ENBL.BI_OFF.B_ACTION"), 0);

  values.set("QT_LCL_RMT.S2", 0);
  values.set("RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B", 0);
  values.set("IFACE_IN_AUX2.AUX_ENBL_DI.B_NAME", 1);
  EXPECT_EQ(pass("AUX2_ENBL.BI_ON.B_ACTION"), 0);
  values.set("QT_LCL_RMT.S2", 1);
  EXPECT_EQ(pass("AUX2_ENBL.BI_ON.B_ACTION"), 0) << "the contact stayed closed";
}

// The other unit's enable, given while no trip is present, holds for 1 s after it goes: seven passes more.
TEST_F(SlowFlags, HoldTheOtherUnitsEnableForASecond) {
  values.set("IFACE_IN_AUX2.RED_UNIT_AUX_EN.B_NAME", 1);
  values.set("IFACE_IN_AUX2.SD_CLEAR.B_NAME", 0);
  EXPECT_EQ(pass("AUX2_ENBL.DLY_AUX_SE.DELAY"), 0);
  values.set("IFACE_IN_AUX2.SD_CLEAR.B_NAME", 1);
  EXPECT_EQ(pass("AUX2_ENBL.DLY_AUX_SE.DELAY"), 1);
  values.set("IFACE_IN_AUX2.RED_UNIT_AUX_EN.B_NAME", 0);
  std::vector<float> held;
  for (int frame = 0; frame < 9; ++frame) held.push_back(pass("AUX2_ENBL.DLY_AUX_SE.DELAY"));
  EXPECT_EQ(held, (std::vector<float>{1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

}  // namespace
}  // namespace kest
