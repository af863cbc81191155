// What the contacts' functions tell the rest of the control: which functions some contact has, which contacts are in
// use, and the time-stamp slot of each contact that is an external trip.
#include <map>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// The flag of each function that the control can take from a contact. Those of 57 and 59 are those of the signals that
// the contact drives, remote load and the isolated controller's remote setpoint.
const std::map<int, std::string> kFlags = {
    {2, "RESET_USED"},          {3, "SPD_RAISE_USED"},      {4, "SPD_LWR_USED"},     {5, "GEN_BRKR_USED"},
    {6, "UTL_BRKR_USED"},       {7, "OVSPD_USED"},          {8, "EXT_RUN_USED"},     {9, "START_PERM_USED"},
    {10, "IDLE_RATED_USED"},    {11, "HALT_CNTIN_USED"},    {12, "OVRD_MPU_USED"},   {13, "ONLINE_DYN_USED"},
    {14, "LOCAL_RMT_USED"},     {15, "RMT_SPD_ENBL_USED"},  {16, "SYNC_ENBL_USED"},  {17, "FREQ_ARM_USED"},
    {18, "CASC_RAISE_USED"},    {19, "CASC_LWR_USED"},      {20, "CASC_ENBL_USED"},  {21, "RMT_CASC_ENBL_USED"},
    {22, "AUX_RAISE_USED"},     {23, "AUX_LWR_USED"},       {24, "AUX_ENBL_USED"},   {25, "RMT_AUX_ENBL_USED"},
    {26, "AUX2_RAISE_USED"},    {27, "AUX2_LWR_USED"},      {28, "AUX2_ENBL_USED"},  {29, "RMT_AUX2_ENBL_USED"},
    {30, "VLV_LMT_OPN_USED"},   {31, "VLV_LMT_CLS_USED"},   {32, "USEDL_SD_USED"},   {33, "EXT_TRIP_2_USED"},
    {34, "EXT_TRIP_3_USED"},    {35, "EXT_TRIP_4_USED"},    {36, "EXT_TRIP_5_USED"}, {37, "EXT_TRIP_6_USED"},
    {38, "EXT_TRIP_7_USED"},    {39, "EXT_TRIP_8_USED"},    {40, "EXT_TRIP_9_USED"}, {41, "EXT_TRIP_10_USED"},
    {42, "EXT_ALM_1_USED"},     {43, "EXT_ALM_2_USED"},     {44, "EXT_ALM_3_USED"},  {45, "EXT_ALM_4_USED"},
    {46, "EXT_ALM_5_USED"},     {47, "EXT_ALM_6_USED"},     {48, "EXT_ALM_7_USED"},  {49, "EXT_ALM_8_USED"},
    {50, "EXT_ALM_9_USED"},     {51, "SEL_IN_CNTL_USED"},   {52, "IH_A_FLT_USED"},   {53, "IH_B_FLT_USED"},
    {54, "FEED_FWD_ENBL_USED"}, {55, "INST_MIN_USED"},      {56, "SEL_HOT_USED"},    {57, "RMT_KW_SP_USED"},
    {58, "TIME_SYNC_USED"},     {59, "ISO_RMT_ENBL__USED"},
};
constexpr int kRoutable = 63;
constexpr int kDiscardSlot = 11;

std::string contact(int n) {
  return std::string("CNFG_BI.BI") + (n == 1 ? "01_" : n < 10 ? "_0" : "_") + std::to_string(n);
}
std::string muxName(const char* stem, int n) {
  return "BI_MUX.BI_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + stem;
}

class ContactRouting : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  // Contact n (2 to 20) has functions[n]; the others are not used.
  void give(const std::map<int, int>& functions) {
    for (int n = 2; n <= 20; ++n) {
      const auto given = functions.find(n);
      values.set(contact(n) + ".BI_FUNCTION.SAMP_ITUNE",
                 given == functions.end() ? 1.0f : static_cast<float>(given->second));
    }
    values.pass(RateGroup::R160);
  }

  float number(const std::string& name) { return values.number(name); }

  Values values{unit.controller};
};

// One function at a time, on contacts in turn: every flag is set by its own function alone.
TEST_F(ContactRouting, EveryFunctionSetsItsOwnFlag) {
  for (int given = 2; given <= kRoutable; ++given) {
    give({{2 + (given - 2) % 19, given}});
    for (const auto& [function, flag] : kFlags) {
      EXPECT_EQ(number("BI_MUX." + flag + ".B_NAME"), function == given) << flag << " with function " << given;
    }
    for (int function = 1; function <= kRoutable; ++function) {
      EXPECT_EQ(number("BI_MUX.BI_FUNC_USED.OUT_" + std::to_string(function)), function == 1 || function == given)
          << function << " with function " << given;
    }
  }
  // The auxiliary controllers' enable contacts are also told to their sheets.
  give({{5, 24}});
  EXPECT_EQ(number("IFACE_IN_AUX.ENBL_CONT_USED.B_NAME"), 1);
  EXPECT_EQ(number("IFACE_IN_AUX2.ENBL_CONT_USED.B_NAME"), 0);
  give({{5, 28}});
  EXPECT_EQ(number("IFACE_IN_AUX.ENBL_CONT_USED.B_NAME"), 0);
  EXPECT_EQ(number("IFACE_IN_AUX2.ENBL_CONT_USED.B_NAME"), 1);
  // 64 to 66 are no routable function, and mark nothing.
  give({{2, 64}, {3, 65}, {4, 66}});
  for (int function = 2; function <= kRoutable; ++function) {
    EXPECT_EQ(number("BI_MUX.BI_FUNC_USED.OUT_" + std::to_string(function)), 0) << function;
  }
}

TEST_F(ContactRouting, NotUsedIsMarkedByTheFirstEntryOrByAContact) {
  give({});
  EXPECT_EQ(number("BI_MUX.BI_FUNC_USED.OUT_1"), 1);
  values.set("BI_MUX.BI_FUNC_USED.SEL_1", 0);
  give(std::map<int, int>{{2, 2},
                          {3, 3},
                          {4, 4},
                          {5, 5},
                          {6, 6},
                          {7, 7},
                          {8, 8},
                          {9, 9},
                          {10, 10},
                          {11, 11},
                          {12, 12},
                          {13, 13},
                          {14, 14},
                          {15, 15},
                          {16, 16},
                          {17, 17},
                          {18, 18},
                          {19, 19},
                          {20, 20}});
  EXPECT_EQ(number("BI_MUX.BI_FUNC_USED.OUT_1"), 0);
  give({});
  EXPECT_EQ(number("BI_MUX.BI_FUNC_USED.OUT_1"), 1);
}

// Each contact's used flag is its own, unless its selector sends it elsewhere; contact 1 is used as the emergency stop.
TEST_F(ContactRouting, EachContactIsFlaggedUsedWhileItHasAFunction) {
  const std::map<int, int> functions = {{2, 2}, {5, 9}, {11, 40}, {20, 66}};
  give(functions);
  for (int n = 2; n <= 20; ++n) EXPECT_EQ(number(muxName("_USED.B_NAME", n)), functions.contains(n)) << n;
  EXPECT_EQ(number("BI_MUX.BI_01_USED.B_NAME"), 0);
  values.set("CNFG_BI.BI01_FUNCTION.SAMP_ITUNE", 0);
  give(functions);
  EXPECT_EQ(number("BI_MUX.BI_01_USED.B_NAME"), 1);

  // Contact 5's flag sent to 3 overwrites contact 3's there, and leaves its own at 0.
  values.set("BI_MUX.BI_CHAN_USED.SEL_5", 3);
  give(functions);
  EXPECT_EQ(number("BI_MUX.BI_03_USED.B_NAME"), 1);
  EXPECT_EQ(number("BI_MUX.BI_05_USED.B_NAME"), 0);
  give({{2, 2}, {3, 3}});
  EXPECT_EQ(number("BI_MUX.BI_03_USED.B_NAME"), 0);
}

// External trips 2 to 10 (functions 33 to 41) get slots 2 to 10, every other function the discard slot; contact 1
// slot 1.
TEST_F(ContactRouting, AnExternalTripTakesTheTimeStampSlotOfItsTrip) {
  std::map<int, int> functions;
  for (int n = 2; n <= 20; ++n) functions[n] = 30 + n;  // 32 to 50
  give(functions);
  for (int n = 2; n <= 20; ++n) {
    const int function = functions[n];
    EXPECT_EQ(number(muxName("_TRIP.I_MUX_N_1", n)), function >= 33 && function <= 41 ? function - 31 : kDiscardSlot)
        << "contact " << n << " function " << function;
  }
  EXPECT_EQ(number("BI_MUX.BI01_TS_SEL.I_NAME"), 1);

  // Given up, the trip's slot and flag go in the same pass.
  give({{7, 36}});
  EXPECT_EQ(number("BI_MUX.BI_07_TRIP.I_MUX_N_1"), 5);
  EXPECT_EQ(number("BI_MUX.EXT_TRIP_5_USED.B_NAME"), 1);
  give({{7, 2}});
  EXPECT_EQ(number("BI_MUX.BI_07_TRIP.I_MUX_N_1"), kDiscardSlot);
  EXPECT_EQ(number("BI_MUX.EXT_TRIP_5_USED.B_NAME"), 0);

  // A slot can be set, to 0 for none.
  values.set("BI_MUX.BI_09_TRIP.IN_35", 0);
  give({{9, 35}});
  EXPECT_EQ(number("BI_MUX.BI_09_TRIP.I_MUX_N_1"), 0);
  give({{10, 35}});
  EXPECT_EQ(number("BI_MUX.BI_10_TRIP.I_MUX_N_1"), 4);
}

}  // namespace
}  // namespace kest
