// The name of each readout function of the two actuator channels, as the operator's pages show it.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

const char* const kReadouts[] = {
    "--- Not Used ---",
    "Actual Shaft Speed",
    "Speed Reference Setpoint",
    "Remote Speed Setpoint",
    "Load Share Input",
    "Synchronizing Input",
    "Generator Load",
    "Cascade Input Signal",
    "Cascade Setpoint",
    "Remote Cascade Setpoint",
    "Auxiliary Input Signal",
    "Auxiliary Setpoint",
    "Remote Auxiliary Setpoint",
    "Auxiliary 2 Input Signal",
    "Auxiliary 2 Setpoint",
    "Remote Auxiliary 2 Setpoint",
    "Valve Limiter Setpoint",
    "LSS Value",
    "HP Valve Demand",
    "HP2 Valve Demand",
    "Inlet Pressure Input",
    "I/H Actuator 1 Feedback Readout",
    "I/H Actuator 2 Feedback Readout",
    "Isolated PID Dmd Output",
    "Isolated PID PV Input Signal",
    "Isolated PID Setpoint",
    "Remote Isolated PID Setpoint",
    "Remote Load Setpoint",
    "Exhaust Pressure Input",
    "HP Valve Feedback Position",
    "HP2 Valve Feedback Position",
    "Signal Monitoring #1",
    "Signal Monitoring #2",
    "Signal Monitoring #3",
    "Start Temperature 1",
    "Start Temperature 2",
    "Signal Monitoring #4",
    "Signal Monitoring #5",
    "Signal Monitoring #6",
    "Signal Monitoring #7",
    "Signal Monitoring #8",
    "Spare 42",
};

// In configuration mode, where a channel's settings are taken at once. Channel 2 is given another function each time,
// so that a channel that showed the other's would be seen.
class ActuatorReadouts : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    play("set MASTER.ENBL_CNFG.IN_2 1;run 1");
  }

  Values values{unit.controller};
};

TEST_F(ActuatorReadouts, NameEachFunction) {
  const int count = std::ssize(kReadouts);
  for (int function = 1; function <= count; ++function) {
    const int other = count + 1 - function;
    play("set CNFG_ACT.ACT_01.QT_ACT_RO_FUNCT " + std::to_string(function) + ";set CNFG_ACT.ACT_02.QT_ACT_RO_FUNCT " +
         std::to_string(other) + ";run 1");
    EXPECT_EQ(values.text("CNFG_ACT.ACT_01.ACT_RO_FUNCT_STRG.I_TO_STR"), kReadouts[function - 1]) << function;
    EXPECT_EQ(values.text("CNFG_ACT.ACT_02.ACT_RO_FUNCT_STRG.I_TO_STR"), kReadouts[other - 1]) << other;
  }
}

}  // namespace
}  // namespace kest
