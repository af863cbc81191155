// The configuration of the two valve positioners on CAN network 1, as the positioner logic, the HP/HP2 redundancy
// logic and the tools read it: which positioner drives which valve, over the network or with an analog backup.
#include <vector>

#include "rate_group_values.h"
#include "support/interface_definition.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

using Setting = std::pair<std::string, float>;

// One row of the table, filled by position. The two lists name signals differently: set takes full
// names such as CNFG_CAN1.CAN1_USED.LIST_1, while expect leaves off the CNFG_CAN1. prefix because
// the test adds it. Written in expect, the prefix would be doubled.
struct Configuration {
  // Becomes part of the test name through the name generator of the suite, so it has to be unique
  // among the rows and hold only letters, digits or underscores.
  std::string label;
  // Written after the base and in list order, so a name that the base also holds takes the row's
  // value: OnHp2 turns CNFG_I_RZV1.LIST_2 from 2 into 3 and keeps the rest. An empty list checks
  // the base itself.
  std::vector<Setting> set;     // on top of the base below
  std::vector<Setting> expect;  // CNFG_CAN1 flags
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Configuration. With it a failing row is reported by its label; the fallback would dump the bytes
// of the struct.
void PrintTo(const Configuration& row, std::ostream* out) { *out << row.label; }

// Serves both the parameterised rows and the plain TEST_F cases. Only the rows have a parameter,
// so the shared SetUp() must not call GetParam(): GoogleTest aborts a TEST_F that asks for one.
class PositionerConfiguration : public Turbine, public testing::WithParamInterface<Configuration> {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    // Adds no settings, which leaves the state that FactorySettingsUseNoPositioner reads. The rows
    // then overwrite the inputs they depend on, and IsAdoptedOnlyWithTheOutputsLocked commissions
    // a second time with settings of its own.
    commission("");
  }

  Values values{unit.controller};
};

// The lists as the last configuration window adopted them; the actuator channels' functions as sampled then.
// Base: network used, positioner 1 on the HP valve with its analog input as backup, positioner 2 not used,
// actuator 1 the one channel on HP, actuator 2 not used.
const std::vector<Setting> kBase = {{"CNFG_CAN1.CAN1_USED.LIST_1", 1},
                                    {"CNFG_CAN1.CNFG_B_RZV1.LIST_1", 1},
                                    {"CNFG_CAN1.CNFG_B_RZV1.LIST_2", 1},
                                    {"CNFG_CAN1.CNFG_B_RZV1.LIST_3", 0},
                                    {"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 2},
                                    {"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 0},
                                    {"CNFG_CAN1.CNFG_B_RZV2.LIST_2", 0},
                                    {"CNFG_CAN1.CNFG_B_RZV2.LIST_3", 0},
                                    {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 1},
                                    {"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 2},
                                    {"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 1},
                                    {"SPEED_SIM.SIM_MODE_ACTS.B_NAME", 0}};

// Puts the inputs of the logic straight to the values wanted and evaluates one rate group instead
// of running the turbine. This goes round the adoption of settings, which
// IsAdoptedOnlyWithTheOutputsLocked covers.
TEST_P(PositionerConfiguration, GivesTheFlags) {
  for (const auto& [name, number] : kBase) values.set(name, number);
  for (const auto& [name, number] : GetParam().set) values.set(name, number);
  // Two passes, so that a flag which reads another one evaluated after it in the pass is also
  // worked out from the new inputs before the comparison.
  values.pass(RateGroup::R160);
  values.pass(RateGroup::R160);
  // EXPECT rather than ASSERT, so one run reports each wrong flag of the row by its name. A flag
  // that the row does not list is not checked.
  for (const auto& [name, number] : GetParam().expect) EXPECT_EQ(values.number("CNFG_CAN1." + name), number) << name;
}

// The valve function is 1 for not used, 2 for HP, 3 for HP2 and 4 for LP, and raises the FUNCT
// output of the same number. HP_RZV1 needs the network used, positioner 1 used and function 2;
// HP_REDUND1 also needs the backup setting and exactly one actuator channel with function 2. In
// the base ACT_01 = 2 and ACT_02 = 1 make one channel, so HP_REDUND1 is 1; with ACT_02 = 2 there
// are two and it drops to 0. OVRD is 1 when the network or positioner 1 is unused, or the
// actuators are simulated.
INSTANTIATE_TEST_SUITE_P(
    Rows, PositionerConfiguration,
    testing::Values(
        // Positioner 1 over the network on HP, backed up by the one actuator channel on HP.
        Configuration{"HpWithBackup",
                      {},
                      {{"CAN1_USE.B_NAME", 1},
                       {"CAN1_NOT_USED.NOT", 0},
                       {"RZV1_USED.B_NAME", 1},
                       {"RZV1_NOT_USED.NOT", 0},
                       {"CAN1_RZV1_NOT_USED.OR", 0},
                       {"RZV1_USE_ABKUP.B_NAME", 1},
                       {"RZV1_A_PRIM.B_NAME", 0},
                       {"RZV1_AI_BKUP.OR", 1},
                       {"FUNCT_RZV1.OUT_1", 0},
                       {"FUNCT_RZV1.OUT_2", 1},
                       {"FUNCT_RZV1.OUT_3", 0},
                       {"FUNCT_RZV1.OUT_4", 0},
                       {"RZV1_HP.B_NAME", 1},
                       {"RZV1_HP2.B_NAME", 0},
                       {"RZV1_LP.B_NAME", 0},
                       {"HP_RZV1.AND", 1},
                       {"HP2_RZV1.AND", 0},
                       {"HP_CAN.OR", 1},
                       {"HP2_CAN.OR", 0},
                       {"HP_REDUND1.AND", 1},
                       {"REDUND_HP.OR", 1},
                       {"REDUND_HP2.OR", 0},
                       {"OVRD.OR", 0},
                       {"OVRD2.OR", 1},
                       {"CAN1_RZV2_NOT_USED.OR", 1}}},
        // Each term of "drives HP over the network" alone false.
        Configuration{"NetworkNotUsed",
                      {{"CNFG_CAN1.CAN1_USED.LIST_1", 0}},
                      {{"CAN1_USE.B_NAME", 0},
                       {"CAN1_NOT_USED.NOT", 1},
                       {"CAN1_RZV1_NOT_USED.OR", 1},
                       {"RZV1_HP.B_NAME", 1},
                       {"HP_RZV1.AND", 0},
                       {"HP_CAN.OR", 0},
                       {"REDUND_HP.OR", 0},
                       {"OVRD.OR", 1}}},
        Configuration{"PositionerNotUsed",
                      {{"CNFG_CAN1.CNFG_B_RZV1.LIST_1", 0}},
                      {{"RZV1_USED.B_NAME", 0},
                       {"RZV1_NOT_USED.NOT", 1},
                       {"CAN1_RZV1_NOT_USED.OR", 1},
                       {"HP_RZV1.AND", 0},
                       {"HP_CAN.OR", 0},
                       {"REDUND_HP.OR", 0},
                       {"OVRD.OR", 1}}},
        Configuration{"OnHp2",
                      {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 3}},
                      {{"FUNCT_RZV1.OUT_2", 0},
                       {"FUNCT_RZV1.OUT_3", 1},
                       {"RZV1_HP.B_NAME", 0},
                       {"RZV1_HP2.B_NAME", 1},
                       {"HP_RZV1.AND", 0},
                       {"HP2_RZV1.AND", 1},
                       {"HP_CAN.OR", 0},
                       {"HP2_CAN.OR", 1},
                       {"REDUND_HP.OR", 0}}},
        // The redundancy needs the backup setting (not the primary one) and exactly one actuator channel on the valve.
        Configuration{"NoBackup",
                      {{"CNFG_CAN1.CNFG_B_RZV1.LIST_2", 0}},
                      {{"RZV1_AI_BKUP.OR", 0}, {"HP_CAN.OR", 1}, {"HP_REDUND1.AND", 0}, {"REDUND_HP.OR", 0}}},
        Configuration{"PrimaryNotBackup",
                      {{"CNFG_CAN1.CNFG_B_RZV1.LIST_2", 0}, {"CNFG_CAN1.CNFG_B_RZV1.LIST_3", 1}},
                      {{"RZV1_A_PRIM.B_NAME", 1}, {"RZV1_AI_BKUP.OR", 1}, {"HP_REDUND1.AND", 0}, {"REDUND_HP.OR", 0}}},
        Configuration{"NoActuatorOnHp",
                      {{"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 1}},
                      {{"HP_CAN.OR", 1}, {"HP_REDUND1.AND", 0}, {"REDUND_HP.OR", 0}}},
        Configuration{"TwoActuatorsOnHp",
                      {{"CNFG_ACT.ACT_02.ACT_FUNCTION.SAMP_ITUNE", 2}},
                      {{"HP_CAN.OR", 1}, {"HP_REDUND1.AND", 0}, {"REDUND_HP.OR", 0}}},
        Configuration{"Hp2WithBackup",
                      {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 3}, {"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 3}},
                      {{"HP2_RZV1.AND", 1},
                       {"HP2_CAN.OR", 1},
                       {"HP2_REDUND1.AND", 1},
                       {"REDUND_HP2.OR", 1},
                       {"HP_REDUND1.AND", 0},
                       {"REDUND_HP.OR", 0}}},
        Configuration{"Hp2ActuatorOnHp",
                      {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 3}},
                      {{"HP2_CAN.OR", 1}, {"HP2_REDUND1.AND", 0}, {"REDUND_HP2.OR", 0}}},
        // An LP positioner and one not used take part in no valve's logic.
        Configuration{"OnLp",
                      {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 4}},
                      {{"FUNCT_RZV1.OUT_2", 0},
                       {"FUNCT_RZV1.OUT_4", 1},
                       {"RZV1_LP.B_NAME", 1},
                       {"RZV1_HP.B_NAME", 0},
                       {"HP_CAN.OR", 0},
                       {"HP2_CAN.OR", 0},
                       {"REDUND_HP.OR", 0},
                       {"OVRD.OR", 0}}},
        Configuration{"FunctionNotUsed",
                      {{"CNFG_CAN1.CNFG_I_RZV1.LIST_2", 1}},
                      {{"FUNCT_RZV1.OUT_1", 1},
                       {"FUNCT_RZV1.OUT_2", 0},
                       {"FUNCT_RZV1.OUT_3", 0},
                       {"FUNCT_RZV1.OUT_4", 0},
                       {"HP_CAN.OR", 0}}},
        // Simulated actuators hold off both positioners' latches.
        Configuration{"Simulated",
                      {{"SPEED_SIM.SIM_MODE_ACTS.B_NAME", 1}, {"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 1}},
                      {{"OVRD.OR", 1}, {"OVRD2.OR", 1}, {"HP_CAN.OR", 1}}},
        // Positioner 2 has its own set.
        Configuration{"SecondOnHpWithBackup",
                      {{"CNFG_CAN1.CNFG_B_RZV1.LIST_1", 0},
                       {"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 1},
                       {"CNFG_CAN1.CNFG_B_RZV2.LIST_2", 1},
                       {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 2}},
                      {{"RZV2_USED.B_NAME", 1},
                       {"RZV2_NOT_USED.NOT", 0},
                       {"CAN1_RZV2_NOT_USED.OR", 0},
                       {"RZV2_AI_BKUP.OR", 1},
                       {"RZV2_HP.B_NAME", 1},
                       {"FUNCT_RZV2.OUT_2", 1},
                       {"HP_RZV2.AND", 1},
                       {"HP_RZV1.AND", 0},
                       {"HP_CAN.OR", 1},
                       {"HP_REDUND2.AND", 1},
                       {"REDUND_HP.OR", 1},
                       {"OVRD.OR", 1},
                       {"OVRD2.OR", 0}}},
        Configuration{"SecondOnHp2WithBackup",
                      {{"CNFG_CAN1.CNFG_B_RZV1.LIST_1", 0},
                       {"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 1},
                       {"CNFG_CAN1.CNFG_B_RZV2.LIST_2", 1},
                       {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 3},
                       {"CNFG_ACT.ACT_01.ACT_FUNCTION.SAMP_ITUNE", 3}},
                      {{"RZV2_HP2.B_NAME", 1},
                       {"FUNCT_RZV2.OUT_3", 1},
                       {"HP2_RZV2.AND", 1},
                       {"HP2_CAN.OR", 1},
                       {"HP2_REDUND2.AND", 1},
                       {"REDUND_HP2.OR", 1},
                       {"HP_CAN.OR", 0}}},
        Configuration{"SecondOnLpWithPrimary",
                      {{"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 1},
                       {"CNFG_CAN1.CNFG_B_RZV2.LIST_3", 1},
                       {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 4}},
                      {{"RZV2_A_PRIM.B_NAME", 1},
                       {"RZV2_AI_BKUP.OR", 1},
                       {"RZV2_LP.B_NAME", 1},
                       {"FUNCT_RZV2.OUT_4", 1},
                       {"HP_RZV2.AND", 0},
                       {"HP_CAN.OR", 1},
                       {"OVRD2.OR", 0}}},
        // Both on HP: each is a driver of the valve, and each redundancy flag stands on its own backup.
        Configuration{
            "BothOnHp",
            {{"CNFG_CAN1.CNFG_B_RZV2.LIST_1", 1}, {"CNFG_CAN1.CNFG_I_RZV2.LIST_2", 2}},
            {{"HP_RZV1.AND", 1}, {"HP_RZV2.AND", 1}, {"HP_CAN.OR", 1}, {"HP_REDUND1.AND", 1}, {"HP_REDUND2.AND", 0}}}),
    [](const auto& row) { return row.param.label; });

// The factory settings: the network and both positioners unused, positioner 2's analog input in use.
TEST_F(PositionerConfiguration, FactorySettingsUseNoPositioner) {
  // No value is written and no pass made here: the flags are read as the commissioning in SetUp()
  // left them. RZV2_AI_BKUP is 1 although neither the network nor positioner 2 is in use, so that
  // flag does not depend on the positioner being used. The node numbers start out different, 1 and
  // 2, as two devices on one bus need.
  for (const auto& [name, number] : std::vector<Setting>{{"CAN1_USE.B_NAME", 0},
                                                         {"RZV1_USED.B_NAME", 0},
                                                         {"RZV2_USED.B_NAME", 0},
                                                         {"OVRD.OR", 1},
                                                         {"OVRD2.OR", 1},
                                                         {"HP_CAN.OR", 0},
                                                         {"HP2_CAN.OR", 0},
                                                         {"REDUND_HP.OR", 0},
                                                         {"REDUND_HP2.OR", 0},
                                                         {"RZV1_AI_BKUP.OR", 0},
                                                         {"RZV2_AI_BKUP.OR", 1},
                                                         {"RZV1_A_PRIM.B_NAME", 0},
                                                         {"RZV1_USE_ABKUP.B_NAME", 0},
                                                         {"RZV2_A_PRIM.B_NAME", 1},
                                                         {"RZV2_USE_ABKUP.B_NAME", 1},
                                                         {"RZV1_NOD_ID.I_NAME", 1},
                                                         {"RZV2_NOD_ID.I_NAME", 2}}) {
    EXPECT_EQ(values.number("CNFG_CAN1." + name), number) << name;
  }
}

// A tool offers each positioner's valve by these names, in the order of the function numbers.
TEST(PositionerEnumerations, NameTheValvesForTheTools) {
  const std::string xml = support::unpackedDefinition(generated::tables().SidZipBuffer);
  for (const char* name : {"QT_FUNCT_RZV1_Enum", "QT_FUNCT_RZV2_Enum"}) {
    const size_t at = xml.find("Name=\"" + std::string(name) + "\"");
    // Ends the test when the name is missing, since substr() with npos as its start would throw.
    ASSERT_NE(at, std::string::npos) << name;
    // Cuts the text off at the end of this enumeration, so that the loop below cannot collect
    // elements of the next one. The second argument is a length, hence the subtraction.
    const std::string list = xml.substr(at, xml.find("</Enumeration>", at) - at);
    std::vector<std::string> elements;
    for (size_t e = list.find("<Element "); e != std::string::npos; e = list.find("<Element ", e + 1)) {
      // Leaves off the closing slash and bracket, which is why the expected texts below end at the
      // quote after the value.
      elements.push_back(list.substr(e, list.find("/>", e) - e));
    }
    // Compares the whole list, so a missing, added or reordered element fails as well as a changed
    // number; attribute order and spacing count too. The numbers have to stay those of the
    // function setting: HP is 2 here and in the rows above, where 2 raises FUNCT_RZV1.OUT_2.
    EXPECT_EQ(elements,
              (std::vector<std::string>{R"(<Element Name="Not Used" Value="1")", R"(<Element Name="HP" Value="2")",
                                        R"(<Element Name="HP2" Value="3")", R"(<Element Name="LP" Value="4")"}))
        << name;
  }
}

// Settings are adopted at the restart after a configuration, and held while the outputs are not locked.
TEST_F(PositionerConfiguration, IsAdoptedOnlyWithTheOutputsLocked) {
  // Goes through the settings themselves, not the adopted lists that the rows overwrite. The node
  // numbers 5 and 31 differ from the factory 1 and 2, so reading them back shows that they were
  // adopted.
  commission(
      "set CNFG_CAN1.QT_CAN1 1; set CNFG_CAN1.QT_RZV1 1; set CNFG_CAN1.QT_RZV1_A_BKUP 1; set CNFG_CAN1.QT_FUNCT_RZV1 2;"
      "set CNFG_CAN1.QT_RZV1_ID 5; set CNFG_CAN1.QT_RZV2_ID 31");
  play("expect CNFG_CAN1.RZV1_NOD_ID.I_NAME == 5; expect CNFG_CAN1.RZV2_NOD_ID.I_NAME == 31");
  // REDUND_HP needs the network, the positioner, its function, the backup and one actuator channel
  // on HP all at once. No actuator function is set here, so that channel comes from the state that
  // commissioning leaves.
  play("expect CNFG_CAN1.REDUND_HP.OR == 1; expect CNFG_CAN1.OVRD.OR == 0");
  play("expect CNFG_CAN1.RZV_DEVICE_1.QT_ACT_FUNCT == 2");

  // No commissioning follows these writes. Each would show if it were taken: the node number would
  // read 7, CAN1_USE 0, and REDUND_HP 0 for want of both network and backup.
  play("set CNFG_CAN1.QT_RZV1_ID 7; set CNFG_CAN1.QT_CAN1 0; set CNFG_CAN1.QT_RZV1_A_BKUP 0; run 1");
  play("expect CNFG_CAN1.RZV1_NOD_ID.I_NAME == 5; expect CNFG_CAN1.CAN1_USE.B_NAME == 1");
  play("expect CNFG_CAN1.REDUND_HP.OR == 1");
}

}  // namespace
}  // namespace kest
