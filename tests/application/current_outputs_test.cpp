// What each function of an analog output and of an actuator readout shows: every entry of the signal list, each
// entry given a value of its own so that two entries that trade places show the wrong value.
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

struct Signal {
  int function;
  std::string source;  // empty for the list's zeros
  bool live = false;   // worked out in the same group as the outputs, so read rather than set
};

// In the order of the function numbers. Functions 5 and 6 both show the load-sharing signal.
const std::vector<Signal> kSignals = {
    {1, ""},
    {2, "MPU.TURB_SPD.A_NAME", true},
    {3, "AO_MUX.SPD_SETPT.A_NAME"},
    {4, "AO_MUX.RMT_SPD_SP.A_NAME"},
    {5, "AO_MUX.LD_SHARE.A_NAME"},
    {6, "AO_MUX.LD_SHARE.A_NAME"},
    {7, "AO_MUX.KW_UNIT_LOAD_NAME.A_NAME"},
    {8, "AO_MUX.CASC_IN_NAME.A_NAME"},
    {9, "AO_MUX.CASC_SETPT.A_NAME"},
    {10, "AO_MUX.RMT_CASC.A_NAME"},
    {11, "AO_MUX.AUX_INPUT.A_NAME"},
    {12, "AO_MUX.AUX_SETPT.A_NAME"},
    {13, "AO_MUX.RMT_AUX.A_NAME"},
    {14, "AO_MUX.AUX2_INPUT.A_NAME"},
    {15, "AO_MUX.AUX2_SETPT.A_NAME"},
    {16, "AO_MUX.RMT_AUX2.A_NAME"},
    {17, "AO_MUX.VALVE_LMT_NAME.A_NAME"},
    {18, "HP_DRIVER.ACT_LSS.LSS_BUS", true},
    {19, "HP_DRIVER.HP_MAX.A_MIN", true},  // the HP demand ahead of the low-signal select, as set up below
    {20, "HP2_DRIVER.ACT2_DMD.MULTIPLY"},  // likewise the HP2 demand, held while HP2 is not used
    {21, "AO_MUX.INLET_PRES_NAME.A_NAME"},
    {22, "AO_MUX.IH_ACT1_FDBK.A_NAME"},
    {23, "AO_MUX.IH_ACT2_FDBK.A_NAME"},
    {24, "AO_MUX.ISO_VLV_DMD.A_NAME"},
    {25, "AO_MUX.ISO_PID_PV.A_NAME"},
    {26, "AO_MUX.ISO_PID_SP.A_NAME"},
    {27, "AO_MUX.ISO_PID_RMT_SP.A_NAME"},
    {28, "AO_MUX.RMT_KW_SP.A_NAME"},
    {29, "AO_MUX.EXHAUST_PRES.A_NAME"},
    {30, "AO_MUX.HP_FDBK.A_NAME"},
    {31, "AO_MUX.HP2_FDBK.A_NAME"},
    {32, "AO_MUX.SIG_MON_1.A_NAME"},
    {33, "AO_MUX.SIG_MON_2.A_NAME"},
    {34, "AO_MUX.SIG_MON_3.A_NAME"},
    {35, "AO_MUX.START_TEMP_1.A_NAME"},
    {36, "AO_MUX.START_TEMP_2.A_NAME"},
    {37, "AO_MUX.SIG_MON_4.A_NAME"},
    {38, "AO_MUX.SIG_MON_5.A_NAME"},
    {39, "AO_MUX.SIG_MON_6.A_NAME"},
    {40, "AO_MUX.SIG_MON_7.A_NAME"},
    {41, "AO_MUX.SIG_MON_8.A_NAME"},
    {42, ""},
};

void PrintTo(const Signal& row, std::ostream* out) { *out << row.function << " " << row.source; }

// Each source that can be set is given 10 more than the number of the first function that shows it.
float valueOf(const Signal& row) {
  if (row.source.empty()) return 0;
  return static_cast<float>(std::ranges::find(kSignals, row.source, &Signal::source)->function + 10);
}

std::string output(int n) { return "CNFG_AO.AO_0" + std::to_string(n); }

class SignalList : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    // Functions 19 and 20 show the demands ahead of the low-signal select.
    values.set("AO_MUX.HP_DMD.CTRL", 1);
    values.set("AO_MUX.HP2_DMD.CTRL", 1);
    values.set("IFACE_IN_VLV.HP2_USED.B_NAME", 0);
  }

  // The 10 ms group alone, so that the sources hold what was set.
  void pass() {
    for (const Signal& row : kSignals) {
      if (!row.source.empty() && !row.live) values.set(row.source, valueOf(row));
    }
    values.pass(RateGroup::R10);
    values.pass(RateGroup::R10);
  }

  float shown(const Signal& row) { return row.live ? values.number(row.source) : valueOf(row); }

  Values values{unit.controller};
};

class EachSignal : public SignalList, public testing::WithParamInterface<Signal> {};

// Over the factory range of 0 to 100, an analog output puts out 4 mA at 0 and 20 mA at 100.
TEST_P(EachSignal, IsPutOutByAnAnalogOutputOverItsRange) {
  const Signal& row = GetParam();
  values.set("CNFG_AO.AO_01.FUNCTION.SAMP_ITUNE", static_cast<float>(row.function));
  pass();
  EXPECT_FLOAT_EQ(values.number("CNFG_AO.AO_01_MA.A_NAME"), 4 + shown(row) * 16 / 100);
}

// Over the factory range of 0 to 100, an actuator readout shows the signal in percent.
TEST_P(EachSignal, IsShownByBothActuatorReadouts) {
  const Signal& row = GetParam();
  for (const char* actuator : {"CNFG_ACT.ACT_01", "CNFG_ACT.ACT_02"}) {
    values.set(std::string(actuator) + ".RO_FUNCTION.SAMP_ITUNE", static_cast<float>(row.function));
  }
  pass();
  for (const char* actuator : {"CNFG_ACT.ACT_01", "CNFG_ACT.ACT_02"}) {
    EXPECT_FLOAT_EQ(values.number(std::string(actuator) + ".OUTPUT.CALCULATE"), shown(row)) << actuator;
  }
}

INSTANTIATE_TEST_SUITE_P(Functions, EachSignal, testing::ValuesIn(kSignals),
                         [](const auto& row) { return std::to_string(row.param.function); });

// Each of the six outputs follows its own function.
TEST_F(SignalList, EachOutputShowsItsOwnFunction) {
  const int functions[] = {14, 15, 11, 12, 8, 9};
  for (int n = 1; n <= 6; ++n) {
    values.set(output(n) + ".FUNCTION.SAMP_ITUNE", static_cast<float>(functions[n - 1]));
  }
  pass();
  for (int n = 1; n <= 6; ++n) {
    EXPECT_FLOAT_EQ(values.number(output(n) + "_MA.A_NAME"), 4 + static_cast<float>(functions[n - 1] + 10) * 16 / 100)
        << "output " << n;
  }
}

}  // namespace
}  // namespace kest
