// The flags of the two valve positioners: their status words bit by bit, whether each is heard, and the summary alarm
// that latches what each reports, with its first cause.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class PositionerFlags : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    // Both in use; what the 10 ms and the 160 ms groups would give them, set here while only the 40 ms group runs.
    for (const char* positioner : {"RZV1", "RZV2"}) {
      values.set(name(positioner, "_NOT_USED.NOT"), 0);
      values.set(name(positioner, "_AI_BKUP.OR"), 0);
    }
    values.set("RESET.RESET.B_NAME", 0);
    values.pass(RateGroup::R40);
  }

  static std::string name(const std::string& positioner, const std::string& rest) {
    return "CNFG_CAN1." + positioner + rest;
  }
  float flag(const std::string& positioner, const std::string& rest) { return values.number(name(positioner, rest)); }

  void reset() {
    values.set("RESET.RESET.B_NAME", 1);
    values.pass(RateGroup::R40);
    values.set("RESET.RESET.B_NAME", 0);
    values.pass(RateGroup::R40);
  }

  Values values{unit.controller};
};

// Bit n-1 of each status word is flag n, the sign bit flag 32; the other positioner's flags stay clear.
TEST_F(PositionerFlags, ShowEachBitOfBothStatusWords) {
  for (const char* positioner : {"RZV1", "RZV2"}) {
    const std::string other = positioner == std::string("RZV1") ? "RZV2" : "RZV1";
    for (const char* word : {"0", "2"}) {
      for (int bit = 0; bit < 32; ++bit) {
        values.set(name(positioner, std::string(".STERR") + word), bit == 31 ? -2147483648.0f : float(1u << bit));
        values.pass(RateGroup::R40);
        for (int n = 1; n <= 32; ++n) {
          const std::string out = std::string("_STATUS_FLAG") + word + ".OUT_" + std::to_string(n) + "_1";
          EXPECT_EQ(flag(positioner, out), n == bit + 1 ? 1 : 0) << positioner << out << " for bit " << bit;
          EXPECT_EQ(flag(other, out), 0) << other << out << " for bit " << bit;
        }
      }
      values.set(name(positioner, std::string(".STERR") + word), 0);
    }
  }
}

// Heard unless the network or its own messages have failed.
TEST_F(PositionerFlags, AreHeardWhileTheNetworkAndTheirMessagesAreUp) {
  struct Row {
    int linkError, silent1, silent2;
    int heard1, heard2;
  };
  for (const Row& row : {Row{0, 0, 0, 1, 1}, Row{0, 1, 0, 0, 1}, Row{0, 0, 1, 1, 0}, Row{1, 0, 0, 0, 0}}) {
    values.set("CNFG_CAN1.P_STAT.LNK_ERR", row.linkError);
    values.set("CNFG_CAN1.CAN1_FLT.AND", row.linkError);
    values.set("CNFG_CAN1.RZV1.MSG_TO1", row.silent1);
    values.set("CNFG_CAN1.RZV2.MSG_TO1", row.silent2);
    values.pass(RateGroup::R40);
    EXPECT_EQ(flag("RZV1", "_COM_OK.NOR"), row.heard1) << row.linkError << row.silent1 << row.silent2;
    EXPECT_EQ(flag("RZV2", "_COM_OK.NOR"), row.heard2) << row.linkError << row.silent1 << row.silent2;
    EXPECT_EQ(values.number("CNFG_CAN1.CAN1_FAULT.B_NAME"), row.linkError);
  }
}

struct Cause {
  std::string label;
  std::vector<std::pair<std::string, float>> set;  // on positioner 1's names
  int input;                                       // of the summary latch; 0 for none
};

void PrintTo(const Cause& cause, std::ostream* out) { *out << cause.label; }

class SummaryCause : public PositionerFlags, public testing::WithParamInterface<Cause> {};

// Each cause alone, on the first positioner; the second stays quiet.
TEST_P(SummaryCause, LatchesItsInput) {
  for (const auto& [value, number] : GetParam().set) values.set("CNFG_CAN1.RZV1" + value, number);
  values.pass(RateGroup::R40);
  const int input = GetParam().input;
  EXPECT_EQ(flag("RZV1", "_ALM.B_NAME"), input != 0 ? 1 : 0);
  EXPECT_EQ(flag("RZV1", "_ALM_LAT.FIRST_ALM"), input);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(flag("RZV1", "_ALM_LAT.SEL_" + std::to_string(n)), n == input ? 1 : 0);
  EXPECT_EQ(flag("RZV2", "_ALM.B_NAME"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SummaryCause,
    testing::Values(
        // A positioner fault counts where the positioner has an analog input, or where the setting says so.
        Cause{"FaultWithAnalogInput", {{"_FLT_LAT.LATCH1", 1}, {"_AI_BKUP.OR", 1}}, 1},
        Cause{"FaultWithoutAnalogInput", {{"_FLT_LAT.LATCH1", 1}}, 0},
        Cause{"SettingWithoutAnalogInput", {{"_FLT_ALM.NC", 1}}, 1},
        Cause{"SettingWithAnalogInput", {{"_FLT_ALM.NC", 1}, {"_AI_BKUP.OR", 1}}, 0},
        Cause{"ItsOwnAlarm", {{".RZV_AL", 1}}, 2},
        // Bits 2 and 3 of status word 2 are the analog input's faults, which count only where it has one.
        Cause{"AnalogFaultBit2", {{".STERR2", 4}, {"_AI_BKUP.OR", 1}}, 3},
        Cause{"AnalogFaultBit3", {{".STERR2", 8}, {"_AI_BKUP.OR", 1}}, 3},
        Cause{"AnalogFaultWithoutInput", {{".STERR2", 12}}, 0},
        Cause{"OtherBitsOfWord2", {{".STERR2", 3 + 16}, {"_AI_BKUP.OR", 1}}, 0},
        Cause{"Spare", {{"_ALM_LAT.IN_4", 1}}, 4}, Cause{"NotInUse", {{".RZV_AL", 1}, {"_NOT_USED.NOT", 1}}, 0}),
    [](const auto& cause) { return cause.param.label; });

// Each positioner's summary is held off by its own not-in-use flag, not by the other's.
TEST_F(PositionerFlags, SummaryIsHeldOffOnlyByItsOwnNotInUse) {
  for (const char* unused : {"RZV1", "RZV2"}) {
    const std::string used = unused == std::string("RZV1") ? "RZV2" : "RZV1";
    values.set(name(unused, "_NOT_USED.NOT"), 1);
    values.set("CNFG_CAN1.RZV1.RZV_AL", 1);
    values.set("CNFG_CAN1.RZV2.RZV_AL", 1);
    values.pass(RateGroup::R40);
    EXPECT_EQ(flag(unused, "_ALM.B_NAME"), 0) << unused << " not in use";
    EXPECT_EQ(flag(used, "_ALM.B_NAME"), 1) << unused << " not in use";
    values.set("CNFG_CAN1.RZV1.RZV_AL", 0);
    values.set("CNFG_CAN1.RZV2.RZV_AL", 0);
    values.set(name(unused, "_NOT_USED.NOT"), 0);
    reset();
  }
}

// The first cause is kept, later ones are numbered after it, and nothing goes before a reset once all have fallen.
TEST_F(PositionerFlags, SummaryKeepsTheOrderOfItsCausesUntilAReset) {
  values.set("CNFG_CAN1.RZV2.RZV_AL", 1);
  values.pass(RateGroup::R40);
  values.set("CNFG_CAN1.RZV2_ALM_LAT.IN_4", 1);
  values.pass(RateGroup::R40);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.FIRST_ALM"), 2);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.ALM_NO_2"), 1);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.ALM_NO_4"), 2);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.HORN"), 1);
  values.set("CNFG_CAN1.RZV2.RZV_AL", 0);
  values.set("CNFG_CAN1.RZV2_ALM_LAT.IN_4", 0);
  values.pass(RateGroup::R40);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.LOGICAL_OR"), 0);
  EXPECT_EQ(flag("RZV2", "_ALM.B_NAME"), 1);
  EXPECT_EQ(flag("RZV1", "_ALM.B_NAME"), 0);
  reset();
  EXPECT_EQ(flag("RZV2", "_ALM.B_NAME"), 0);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.FIRST_ALM"), 0);
  EXPECT_EQ(flag("RZV2", "_ALM_LAT.HORN"), 0);
}

}  // namespace
}  // namespace kest
