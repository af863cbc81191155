// The chassis summary alarm: which fault came first, in what order the others followed, and that each stays latched
// until a reset.
#include <string>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// Raises the inputs of an alarm summary block by name and checks its numbering and latches one 160
// ms pass at a time. The fixture commissions a unit, puts the four inputs at their cleared values
// and pulses the reset, so a test starts with nothing raised. Raising and clearing each run a
// frame, so outputs can be read straight after. Clearing the inputs leaves the latches standing; a
// reset after it brings the outputs back to 0.
constexpr const char* kAlarm = "KESTK9T_IO.CHASS_SUM_ALMS";

// The four faults, in the order of the alarm's inputs, each with the value that raises it.
struct Fault {
  std::string name;
  float raised;
  float cleared;
};

// Position matters: entry 0 is input 1, the number that the tests expect in FIRST_ALM and in the
// SEL_ and ALM_NO_ names.
const std::vector<Fault> kFaults = {{"KESTK9T_IO.KEYPAD_K9T.DISP_BKLT_FLT", 1, 0},
                                    {"_MASTER._SYS_INFO.FAULT", 1, 0},
                                    // The board is estimated at 75 degrees, 70 being too hot.
                                    {"KESTK9T_IO.EST_OP_TEMP.ADD", 75, 20},
                                    {"KESTK9T_IO.CAL_FLT.AND", 1, 0}};

class ChassisAlarm : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    for (const Fault& fault : kFaults) values.set(fault.name, fault.cleared);
    reset();
  }

  void frame() { values.pass(RateGroup::R160); }

  // Takes the input number from 1 to 4, without a range check, and leaves the fault raised.
  void raise(int input) {
    values.set(kFaults[static_cast<size_t>(input - 1)].name, kFaults[static_cast<size_t>(input - 1)].raised);
    frame();
  }

  void clearAll() {
    for (const Fault& fault : kFaults) values.set(fault.name, fault.cleared);
    frame();
  }

  // The second frame runs with the reset released, so the next fault does not meet a reset still
  // held.
  void reset() {
    values.set("RESET.RESET.B_NAME", 1);
    frame();
    values.set("RESET.RESET.B_NAME", 0);
    frame();
  }

  float alarm(const std::string& output) { return values.number(std::string(kAlarm) + "." + output); }

  Values values{unit.controller};
};

TEST_F(ChassisAlarm, EachFaultAloneComesFirstUnderItsOwnNumber) {
  for (int input = 1; input <= 4; ++input) {
    SCOPED_TRACE(kFaults[static_cast<size_t>(input - 1)].name);
    raise(input);
    EXPECT_EQ(alarm("FIRST_ALM"), input);
    EXPECT_EQ(alarm("SEL_" + std::to_string(input)), 1);
    EXPECT_EQ(alarm("ALM_NO_" + std::to_string(input)), 1);
    EXPECT_EQ(alarm("LATCH1"), 1);
    EXPECT_EQ(alarm("HORN"), 1);
    EXPECT_EQ(values.number("KESTK9T_IO.CHASS_ALMS.OR"), 1);
    // All four inputs share one unit, so without this the next fault would count as second, not
    // first.
    clearAll();
    reset();
    EXPECT_EQ(alarm("FIRST_ALM"), 0);
    EXPECT_EQ(alarm("LATCH1"), 0);
    EXPECT_EQ(values.number("KESTK9T_IO.CHASS_ALMS.OR"), 0);
  }
}

TEST_F(ChassisAlarm, ALaterFaultIsCountedAfterTheFirstAndBothHoldUntilAReset) {
  raise(1);
  raise(3);
  EXPECT_EQ(alarm("FIRST_ALM"), 1);
  EXPECT_EQ(alarm("ALM_NO_1"), 1);
  // ALM_NO_ gives the place in the sequence, not the input: input 3 came second, so 2.
  EXPECT_EQ(alarm("ALM_NO_3"), 2);
  EXPECT_EQ(alarm("SEL_2"), 0);
  EXPECT_EQ(alarm("SEL_4"), 0);
  EXPECT_EQ(alarm("LOGICAL_OR"), 1);

  clearAll();
  EXPECT_EQ(alarm("LOGICAL_OR"), 0);
  EXPECT_EQ(alarm("SEL_1"), 1);
  EXPECT_EQ(alarm("SEL_3"), 1);
  EXPECT_EQ(alarm("ALM_NO_3"), 2);
  EXPECT_EQ(values.number("KESTK9T_IO.CHASS_ALMS.OR"), 1);

  reset();
  for (const char* output : {"FIRST_ALM", "SEL_1", "SEL_3", "ALM_NO_1", "ALM_NO_3", "LATCH1", "HORN"}) {
    EXPECT_EQ(alarm(output), 0) << output;
  }
}

TEST_F(ChassisAlarm, AFaultDuringTheOverrideIsShownButLatchedOnlyOnceItEnds) {
  values.set(std::string(kAlarm) + ".OVRD", 1);
  raise(2);
  EXPECT_EQ(alarm("LOGICAL_OR"), 1);
  EXPECT_EQ(alarm("LATCH1"), 0);
  EXPECT_EQ(alarm("FIRST_ALM"), 0);
  // The fault is still raised, so one frame without the override is enough to latch it.
  values.set(std::string(kAlarm) + ".OVRD", 0);
  frame();
  EXPECT_EQ(alarm("LATCH1"), 1);
  EXPECT_EQ(alarm("FIRST_ALM"), 2);
}

}  // namespace
}  // namespace kest
