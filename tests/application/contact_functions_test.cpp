// Every contact function reaches the value that the control reads, from the contact that is given it.
#include <map>

#include "turbine_fixture.h"

namespace kest {
namespace {

// Gives contacts 2 to 20 a run of functions from this table, restarts the unit with them, then
// closes one contact at a time. The closed contact's value must read 1 and those of the run's
// other functions 0. The map is ordered by function number, and both the assignment and the test
// names count entries from its start to find where a run begins.
const std::map<int, std::string> kFunctions = {
    {2, "RESET_CONT"},          {3, "SPD_RAISE_CONT"},     {4, "SPD_LWR_CONT"},    {5, "GEN_BRKR_CONT"},
    {6, "UTL_BRKR_CONT"},       {7, "OVSPD_CONT"},         {8, "EXT_RUN_CONT"},    {9, "START_PERM_CONT"},
    {10, "IDLE_RATED_CONT"},    {11, "HALT_CNTIN_CONT"},   {12, "OVRD_MPU_CONT"},  {13, "ONLINE_DYN_CONT"},
    {14, "LOCAL_RMT_CONT"},     {15, "RMT_SPD_ENBL_CONT"}, {16, "SYNC_ENBL_CONT"}, {17, "FREQ_ARM_CONT"},
    {18, "CASC_RAISE_CONT"},    {19, "CASC_LWR_CONT"},     {20, "CASC_ENBL_CONT"}, {21, "RMT_CASC_ENBL_CONT"},
    {22, "AUX_RAISE_CONT"},     {23, "AUX_LWR_CONT"},      {24, "AUX_ENBL_CONT"},  {25, "RMT_AUX_ENBL_CONT"},
    {26, "AUX2_RAISE_CONT"},    {27, "AUX2_LWR_CONT"},     {28, "AUX2_ENBL_CONT"}, {29, "RMT_AUX2_ENBL_CONT"},
    {30, "VLV_LMT_OPN_CONT"},   {31, "VLV_LMT_CLS_CONT"},  {32, "CONTL_SD_CONT"},  {33, "EXT_TRIP_2"},
    {34, "EXT_TRIP_3"},         {35, "EXT_TRIP_4"},        {36, "EXT_TRIP_5"},     {37, "EXT_TRIP_6"},
    {38, "EXT_TRIP_7"},         {39, "EXT_TRIP_8"},        {40, "EXT_TRIP_9"},     {41, "EXT_TRIP_10"},
    {42, "EXT_ALM_1"},          {43, "EXT_ALM_2"},         {44, "EXT_ALM_3"},      {45, "EXT_ALM_4"},
    {46, "EXT_ALM_5"},          {47, "EXT_ALM_6"},         {48, "EXT_ALM_7"},      {49, "EXT_ALM_8"},
    {50, "EXT_ALM_9"},          {51, "BI_FUNC_51"},        {52, "IH_ACT1_FLT"},    {53, "IH_ACT2_FLT"},
    {54, "FEED_FWD_ENBL_CONT"}, {55, "INST_MIN_CONT"},     {56, "SEL_HOT_CONT"},   {57, "RMT_KW_SP"},
    {58, "TIME_SYNC"},          {59, "ISO_PID_RMT_ENBL"},  {60, "ISO_SP_RSE"},     {61, "ISO_SP_LWR"},
};

// Contacts 2 to 20 take 19 functions at a time, from the first.
constexpr int kChannels = 19;

class ContactFunctions : public Turbine, public testing::WithParamInterface<int> {
 protected:
  // The function of each contact, from 2.
  std::map<int, int> assigned() const {
    // The parameter is the index of the run: 1 skips 19 entries, so contact 2 gets function 21 and
    // contact 20 gets 39. The last run, 3, skips 57 of the 60 entries and ends early, with
    // contacts 2 to 4 on functions 59 to 61.
    std::map<int, int> functions;
    auto function = std::next(kFunctions.begin(), GetParam() * kChannels);
    for (int contact = 2; contact < 2 + kChannels && function != kFunctions.end(); ++contact, ++function) {
      functions[contact] = function->first;
    }
    return functions;
  }

  std::string value(int function) { return "BI_MUX." + kFunctions.at(function) + ".B_NAME"; }
};

TEST_P(ContactFunctions, EachFollowsItsOwnContact) {
  const auto functions = assigned();
  include("../../examples/mechanical_drive.kest");
  std::string settings = "set board.contact.1 1;";
  for (const auto& [contact, function] : functions) {
    // Contact numbers are padded to two digits in these names, so contact 2 is BI_02, while the
    // board's own contact names used below are not padded.
    settings += "set CNFG_BI.BI_" + std::string(contact < 10 ? "0" : "") + std::to_string(contact) + ".QT_BI_FUNCT " +
                std::to_string(function) + ";";
  }
  // Some of these ask for controllers that are not configured: their errors are no matter here.
  play(settings + "save; stop; start; run 21");

  // Checking the whole run for each contact catches a function wired to the wrong contact as well
  // as one that never arrives. A full run makes 19 times 19 checks; functions of other runs are
  // not looked at.
  for (const auto& [contact, function] : functions) {
    play("set board.contact." + std::to_string(contact) + " 1; run 0.02");
    for (const auto& [other, otherFunction] : functions) {
      play("expect " + value(otherFunction) + " == " + (other == contact ? "1" : "0"));
    }
    // Opened again before the next contact closes, or this one's value would still be 1 where 0 is
    // expected.
    play("set board.contact." + std::to_string(contact) + " 0; run 0.02");
  }
}

// The range excludes 4, giving runs from2, from21, from40 and from59. Four runs hold up to 76
// functions; a longer table needs a larger range, or its tail goes untested.
INSTANTIATE_TEST_SUITE_P(Functions, ContactFunctions, testing::Range(0, 4), [](const auto& group) {
  return "from" + std::to_string(std::next(kFunctions.begin(), group.param * kChannels)->first);
});

}  // namespace
}  // namespace kest
