// The generator's power as the protection relay reports it: its word read as a signed number, scaled by the
// transformers' ratios, and the faults that take it out of use as a load signal.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class RelayPower : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    // The reader stands while its network is closed, so the words can be put where it would put them.
    values.set("_ub58.TPDO1_MUX_ID.IOUT", 0);
    values.set("_ub58.READ_I_PT.IOUT", 100);
    values.set("_ub58.READ_I_CT.IOUT", 50);
    values.set("IFACE_TQZ.PWR_SIG_SW.CTRL", 1);
  }

  // The filtered power, once settled.
  float power(float word) {
    values.set("_ub58.TPDO1_DATA_BYTE34.IOUT", word);
    for (int pass = 0; pass < 100; ++pass) values.pass(RateGroup::R10);
    return values.number("IFACE_TQZ.REAL_POWER.A_NAME");
  }

  Values values{unit.controller};
};

// kW = signed word x 6.185899e-7 x CT ratio x PT ratio.
TEST_F(RelayPower, ReadsItsWordAsASignedNumber) {
  struct Row {
    float word;
    float kW;
  };
  for (const Row& row : {Row{0, 0}, Row{1000, 3.0929495f}, Row{32767, 101.34668f}, Row{32768, -101.34977f},
                         Row{65535, -0.0030929495f}}) {
    EXPECT_FLOAT_EQ(power(row.word), row.kW) << row.word;
  }
  EXPECT_FLOAT_EQ(values.number("_ub58.I_SW.I_SW"), -1);
}

// Only multiplexer 0 carries the power; a timed-out message gives 0.
TEST_F(RelayPower, TakesThePowerFromItsOwnMessageOnly) {
  EXPECT_FLOAT_EQ(power(1000), 3.0929495f);
  values.set("_ub58.TPDO1_MUX_ID.IOUT", 1);
  EXPECT_FLOAT_EQ(power(2000), 3.0929495f);
  values.set("_ub58.TPDO1_MUX_ID.IOUT", 0);
  values.set("_ub58.RD_01.MSG_TO", 1);
  EXPECT_FLOAT_EQ(power(2000), 0);
}

// Unless told to filter, the published power is the one of the device's record.
TEST_F(RelayPower, PublishesTheRecordsPowerUnlessSetToFilter) {
  values.set("IFACE_TQZ.PWR_SIG_SW.CTRL", 0);
  values.set("_ub58.MPLY_KW.MULTIPLY", 1234);
  EXPECT_FLOAT_EQ(power(1000), 1234);
}

// Above the maximum load by 100 kW the signal is out of range, until it falls below the maximum.
TEST_F(RelayPower, IsOutOfRangeFrom100kWAboveTheMaximumLoad) {
  values.set("IFACE_IN_SPEED.MAX_LOAD.A_NAME", 2000);
  struct Row {
    float kW;
    int fault;
  };
  for (const Row& row : {Row{2099.9f, 0}, Row{2100, 1}, Row{2000, 1}, Row{1999.9f, 0}}) {
    values.set("IFACE_TQZ.REAL_POWER.A_NAME", row.kW);
    values.pass(RateGroup::R20);
    EXPECT_EQ(values.number("IFACE_TQZ.KW_FAULT.OR"), row.fault) << row.kW;
  }
  values.set("IFACE_TQZ.REAL_POWER.A_NAME", 2100);
  values.set("IFACE_TQZ.RANGE_FLT.IN_2", 0);
  values.pass(RateGroup::R20);
  EXPECT_EQ(values.number("IFACE_TQZ.KW_FAULT.OR"), 0);
  // A device whose time-out is watched is at fault on that alone.
  values.set("IFACE_TQZ.COMM_FLT.B_NAME", 1);
  values.pass(RateGroup::R20);
  EXPECT_EQ(values.number("IFACE_TQZ.KW_FAULT.OR"), 1);
}

}  // namespace
}  // namespace kest
