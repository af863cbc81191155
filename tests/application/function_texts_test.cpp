// The function names that the service tools and the display show for each channel: every text of each list, in
// every channel, and the default for the numbers around the list.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// Sets the function number of every channel of a kind, runs a pass of the 160 ms group and
// compares the text of each channel with the lists here. Entry 0 of a list is the text of function
// 1, so the order of the entries is what is tested. A TextList ties a list to its channels and
// value names, and the parameterised test runs once for each. ContactChannels checks what a
// contact's number decides besides its text, and the first contact, which has value names of its
// own.
const std::vector<std::string> kContactTexts = {
    "---Not Used---",                  // 1
    "Reset Command",                   // 2
    "Speed Raise Command",             // 3
    "Speed Lower Command",             // 4
    "Generator Breaker",               // 5
    "Utility Tie Breaker",             // 6
    "Overspeed Test",                  // 7
    "External Run",                    // 8
    "Start Permissive 1",              // 9
    "Idle / Rated Command",            // 10
    "Halt/Continue Auto Start",        // 11
    "Override MPU Fault",              // 12
    "Select On-Line Dynamics",         // 13
    "Local / Remote",                  // 14
    "Rmt Spd Setpt Enable",            // 15
    "Sync Enable",                     // 16
    "Freq Control Arm/Disarm",         // 17
    "Casc Setpt Raise",                // 18
    "Casc Setpt Lower",                // 19
    "Casc Control Enable",             // 20
    "Rmt Casc Setpt Enable",           // 21
    "Aux Setpt Raise",                 // 22
    "Aux Setpt Lower",                 // 23
    "Aux Control Enable",              // 24
    "Rmt Aux Setpt Enable",            // 25
    "Auxiliary 2 Setpoint Raise",      // 26
    "Auxiliary 2 Setpoint Lower",      // 27
    "Spare 28",                        // 28
    "Remote Auxiliary 2 Enable",       // 29
    "Valve Limiter Open",              // 30
    "Valve Limiter Close",             // 31
    "Controlled Shutdown(STOP)",       // 32
    "External Trip 2",                 // 33
    "External Trip 3",                 // 34
    "External Trip 4",                 // 35
    "External Trip 5",                 // 36
    "External Trip 6",                 // 37
    "External Trip 7",                 // 38
    "External Trip 8",                 // 39
    "External Trip 9",                 // 40
    "External Trip 10",                // 41
    "External Alarm 1",                // 42
    "External Alarm 2",                // 43
    "External Alarm 3",                // 44
    "External Alarm 4",                // 45
    "External Alarm 5",                // 46
    "External Alarm 6",                // 47
    "External Alarm 7",                // 48
    "External Alarm 8",                // 49
    "External Alarm 9",                // 50
    "Spare 51",                        // 51
    "I/H Actuator 1 Fault",            // 52
    "I/H Actuator 2 Fault",            // 53
    "Speed Forward Enable",            // 54
    "Instant Min Gov/Load Speed",      // 55
    "Select Hot Start",                // 56
    "Remote KW Setpoint Enable",       // 57
    "Clock SYNC Pulse Contact",        // 58
    "Enable Rem SP for Isolated PID",  // 59
    "Isolated Controller Raise",       // 60
    "Isolated Controller Lower",       // 61
    "Spare 62",                        // 62
    "Spare 63",                        // 63
    "Spare 64",                        // 64
    "Spare 65",                        // 65
    "Spare 66",                        // 66
};
// Function k is at index k - 1, so an entry put in or left out shifts all that follow; the numbers
// beside the entries help to spot it.
const std::vector<std::string> kAnalogInputTexts = {
    "--- Not Used ---",             // 1
    "Remote Speed Setpoint",        // 2
    "Synchronizing Input",          // 3
    "Sync / Load Share",            // 4
    "Generator Load Input",         // 5
    "Cascade Input",                // 6
    "Remote Cascade Setpoint",      // 7
    "Auxiliary Input",              // 8
    "Remote Auxiliary Setpoint",    // 9
    "Auxiliary 2 Input",            // 10
    "Remote Auxiliary 2 Setpoint",  // 11
    "Inlet Pressure Input",         // 12
    "I/H Actuator 1 Feedback",      // 13
    "I/H Actuator 2 Feedback",      // 14
    "Speed Feed-Forward",           // 15
    "Remote Droop",                 // 16
    "Remote Load Setpoint",         // 17
    "Exhaust Pressure Input",       // 18
    "Spare 19",                     // 19
    "HP Valve Feedback Position",   // 20
    "HP2 Valve Feedback Position",  // 21
    "Isolated PID PV",              // 22
    "Remote SP for Isolated PV",    // 23
    "Signal Monitoring #1",         // 24
    "Signal Monitoring #2",         // 25
    "Signal Monitoring #3",         // 26
    "Start Temperature 1",          // 27
    "Start Temperature 2",          // 28
    "Signal Monitoring #4",         // 29
    "Signal Monitoring #5",         // 30
    "Signal Monitoring #6",         // 31
    "Signal Monitoring #7",         // 32
    "Signal Monitoring #8",         // 33
    "Spare 34",                     // 34
    "Spare 35",                     // 35
};
// Several texts also occur among the analog inputs, but under other numbers: "Remote Speed
// Setpoint" is 2 there and 4 here.
const std::vector<std::string> kAnalogOutputTexts = {
    "--- Not Used ---",                 // 1
    "Actual Shaft Speed",               // 2
    "Speed Reference Setpoint",         // 3
    "Remote Speed Setpoint",            // 4
    "Load Share Input",                 // 5
    "Synchronizing Input",              // 6
    "Generator Load",                   // 7
    "Cascade Input Signal",             // 8
    "Cascade Setpoint",                 // 9
    "Remote Cascade Setpoint",          // 10
    "Auxiliary Input Signal",           // 11
    "Auxiliary Setpoint",               // 12
    "Remote Auxiliary Setpoint",        // 13
    "Auxiliary 2 Input Signal",         // 14
    "Auxiliary 2 Setpoint",             // 15
    "Remote Auxiliary 2 Setpoint",      // 16
    "Valve Limiter Setpoint",           // 17
    "LSS Value",                        // 18
    "HP Valve Demand",                  // 19
    "HP2 Valve Demand",                 // 20
    "Inlet Pressure Input",             // 21
    "I/H Actuator 1 Feedback Readout",  // 22
    "I/H Actuator 2 Feedback Readout",  // 23
    "Isolated PID Dmd Output",          // 24
    "Isolated PID PV Input Signal",     // 25
    "Isolated PID Setpoint",            // 26
    "Remote Isolated PID Setpoint",     // 27
    "Remote Load Setpoint",             // 28
    "Exhaust Pressure Input",           // 29
    "HP Valve Feedback Position",       // 30
    "HP2 Valve Feedback Position",      // 31
    "Signal Monitoring #1",             // 32
    "Signal Monitoring #2",             // 33
    "Signal Monitoring #3",             // 34
    "Start Temperature 1",              // 35
    "Start Temperature 2",              // 36
    "Signal Monitoring #4",             // 37
    "Signal Monitoring #5",             // 38
    "Signal Monitoring #6",             // 39
    "Signal Monitoring #7",             // 40
    "Signal Monitoring #8",             // 41
    "Spare 42",                         // 42
};
// Functions 1 to 4. The text of function 1 is the same as the default for the actuators in kLists.
const std::vector<std::string> kActuatorTexts = {"Not Used", "HP Demand", "HP2 Demand (Split Valve)", "Readout"};

// One kind of channel: where its function number is set, where its text is read, and what that
// text should be.
struct TextList {
  std::string channel;  // with {} for the channel's number
  int first, last;      // channels
  // Both are the part of the value's name after the channel and a dot, as in
  // CNFG_AI.AI_01.FUN_NUM.SAMP_ITUNE.
  std::string selector, text;
  // Points to one of the constant lists above, which live as long as the program, so copies of a
  // TextList may share it.
  const std::vector<std::string>* texts;
  // The text for a number below 1 or above the size of the list.
  std::string otherwise;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextList. Without it, a failed case would show its parameter as raw bytes.
void PrintTo(const TextList& list, std::ostream* out) { *out << list.channel << " " << list.text; }

// Takes the pattern by value and changes that copy. The pattern has to contain {}, since replace()
// throws std::out_of_range when find() returns npos.
std::string numbered(std::string pattern, int n) {
  // Channel names have two digits: 2 becomes "02" and 20 stays "20".
  const std::string digits = n < 10 ? "0" + std::to_string(n) : std::to_string(n);
  return pattern.replace(pattern.find("{}"), 2, digits);
}

// The contacts begin at 2 because contact 1 has other value names and a rule of its own, tested at
// the end. Each range is shorter than its list, 19 contacts for 66 functions for instance, which
// the rotation in the test relies on.
const std::vector<TextList> kLists = {
    {"CNFG_BI.BI_{}", 2, 20, "BI_FUNCTION.SAMP_ITUNE", "BI_FUN_STRG.I_TO_STR", &kContactTexts, "Not Used"},
    {"CNFG_AI.AI_{}", 1, 8, "FUN_NUM.SAMP_ITUNE", "FUN_STRG.I_TO_STR", &kAnalogInputTexts, "Not Configured"},
    {"CNFG_AO.AO_{}", 1, 6, "FUNCTION.SAMP_ITUNE", "FDBK.I_TO_STR", &kAnalogOutputTexts, "Default"},
    {"CNFG_ACT.ACT_{}", 1, 2, "ACT_FUNCTION.SAMP_ITUNE", "ACT_FUNC_SEL_STRG.I_TO_STR", &kActuatorTexts, "Not Used"},
};

// Adds the parameter through WithParamInterface because the test base already comes in with
// Turbine; TestWithParam would bring in a second one.
class FunctionTexts : public Turbine, public testing::WithParamInterface<TextList> {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  Values values{unit.controller};
};

TEST_P(FunctionTexts, NameEveryFunctionOfEveryChannel) {
  const TextList& list = GetParam();
  const int count = static_cast<int>(list.texts->size());
  // A negative number, zero and the first number past the list, which is 67 for the contacts and 5
  // for the actuators.
  for (const int k : {-3, 0, count + 1}) {
    for (int n = list.first; n <= list.last; ++n) values.set(numbered(list.channel, n) + "." + list.selector, k);
    // One pass serves all channels: they are all set before it and all read after it.
    values.pass(RateGroup::R160);
    for (int n = list.first; n <= list.last; ++n) {
      EXPECT_EQ(values.text(numbered(list.channel, n) + "." + list.text), list.otherwise) << n << " at " << k;
    }
  }
  // Each channel a different function, so that two channels that trade texts show it.
  for (int k = 1; k <= count; ++k) {
    for (int n = list.first; n <= list.last; ++n) {
      // Shifts the function by one from channel to channel and wraps at the end of the list. For
      // the contacts, k = 1 gives contact 2 function 1 and contact 3 function 2; k = 66 gives
      // contact 2 function 66 and contact 3 function 1. Over all k, each channel goes through the
      // whole list.
      values.set(numbered(list.channel, n) + "." + list.selector, (k + n - list.first - 1) % count + 1);
    }
    values.pass(RateGroup::R160);
    for (int n = list.first; n <= list.last; ++n) {
      // The index is the function number set above less 1, so the expression is the same without
      // its final + 1. The two have to change together.
      EXPECT_EQ(values.text(numbered(list.channel, n) + "." + list.text),
                (*list.texts)[(k + n - list.first - 1) % count])
          << numbered(list.channel, n);
    }
  }
}

// Names each case by its selector up to the first dot, such as BI_FUNCTION or FUN_NUM. GoogleTest
// allows no dot in a case name and wants the names to be unique, so a new list needs a selector
// that begins differently.
INSTANTIATE_TEST_SUITE_P(Lists, FunctionTexts, testing::ValuesIn(kLists),
                         [](const auto& list) { return list.param.selector.substr(0, list.param.selector.find('.')); });

class ContactChannels : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
  }

  Values values{unit.controller};
};

// The edges of a contact configured as an external trip, functions 33 to 41, are time-stamped.
TEST_F(ContactChannels, MarkTheExternalTripsForTimeStamps) {
  // Both edges of the range from both sides, 32 and 33, then 41 and 42, with 40 inside and the
  // ends of the list, 1 and 66.
  for (const int k : {1, 32, 33, 40, 41, 42, 66}) {
    for (int n = 2; n <= 20; ++n) values.set(numbered("CNFG_BI.BI_{}", n) + ".BI_FUNCTION.SAMP_ITUNE", k);
    values.pass(RateGroup::R160);
    for (int n = 2; n <= 20; ++n) {
      // The flag is read as a number, and the comparison's true or false counts as 1 or 0.
      EXPECT_EQ(values.number(numbered("CNFG_BI.BI_{}", n) + ".DI_TS_FUNC_RANGE.AND"), k >= 33 && k <= 41)
          << "contact " << n << " function " << k;
    }
  }
}

// Contact 1 is the emergency stop unless it is not used.
TEST_F(ContactChannels, NameTheFirstContact) {
  // Only 1 means not used. Numbers outside the list, -1 and 0, name the emergency stop, whereas
  // the other contacts show "Not Used" for them.
  for (const int k : {-1, 0, 1, 2}) {
    values.set("CNFG_BI.BI01_FUNCTION.SAMP_ITUNE", k);
    values.pass(RateGroup::R160);
    EXPECT_EQ(values.text("CNFG_BI.BI01_FUN_STRG.I_TO_STR"), k == 1 ? "Not Used" : "Emergency Stop") << k;
  }
}

}  // namespace
}  // namespace kest
