// The synchroniser's registers as the controller scales them: the power, voltage and current factors that the device
// gives as powers of ten, the values held at 0 once its link has been down for its delay, and the link's restart.
#include <cmath>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class SynchroniserScales : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commission("");
    play("run 1");
  }

  // Seconds of the 80 ms group.
  void run(double seconds) {
    for (long pass = 0; pass < std::lround(seconds / 0.08); ++pass) values.pass(RateGroup::R80);
  }

  void registers(float power, float voltage, float current) {
    values.set("IFACE_VRSK2.TCP_LINK.AR_V_1_2", power);
    values.set("IFACE_VRSK2.TCP_LINK.AR_V_1_3", voltage);
    values.set("IFACE_VRSK2.TCP_LINK.AR_V_1_4", current);
    run(0.08);
  }

  void expectHeld(float first, float second) {
    EXPECT_EQ(values.number("IFACE_VRSK2.HOLD12.A_SW"), first);
    EXPECT_EQ(values.number("IFACE_VRSK2.HOLD49.A_SW"), second);
  }

  float scale(const char* quantity) { return values.number(std::string("IFACE_VRSK2.") + quantity + "_SCAL.A_NAME"); }

  Values values{unit.controller};
};

struct Scale {
  float code;
  float factor;
};

// A code that has no factor keeps the last one.
TEST_F(SynchroniserScales, TakeEachFactorFromItsOwnRegister) {
  const Scale power[] = {{1, 0.01f}, {2, 0.1f}, {3, 1}, {4, 10}, {5, 100}, {0, 100}, {6, 100}, {2.9f, 0.1f}};
  for (const Scale& row : power) {
    registers(row.code, 0, -1);
    EXPECT_FLOAT_EQ(scale("POWER"), row.factor) << row.code;
    EXPECT_FLOAT_EQ(scale("VOLT"), 1);
    EXPECT_FLOAT_EQ(scale("AMP"), 0.1f);
  }
  const Scale voltage[] = {{-1, 0.1f}, {0, 1}, {1, 10}, {2, 100}, {3, 100}, {-2, 100}};
  for (const Scale& row : voltage) {
    registers(3, row.code, 0);
    EXPECT_FLOAT_EQ(scale("VOLT"), row.factor) << row.code;
    EXPECT_FLOAT_EQ(scale("POWER"), 1);
    EXPECT_FLOAT_EQ(scale("AMP"), 1);
  }
  const Scale current[] = {{-1, 0.1f}, {0, 1}, {3, 1}, {-1, 0.1f}, {1, 0.1f}, {-2, 0.1f}};
  for (const Scale& row : current) {
    registers(4, 1, row.code);
    EXPECT_FLOAT_EQ(scale("AMP"), row.factor) << row.code;
    EXPECT_FLOAT_EQ(scale("POWER"), 10);
    EXPECT_FLOAT_EQ(scale("VOLT"), 10);
  }
}

// Through a shorter fault the last values ride on; the link's delay is 5 s unless tuned.
TEST_F(SynchroniserScales, HoldTheValuesAtZeroOnceTheLinkHasBeenDownForItsDelay) {
  values.set("IFACE_VRSK2.TCP_LINK.AR_V_1_12", 1500);
  values.set("IFACE_VRSK2.TCP_LINK.AR_V_1_49", 3000);
  run(1);
  expectHeld(1500, 3000);
  values.set("IFACE_VRSK2.COMM_FLT.B_NAME", 1);
  run(4.88);
  expectHeld(1500, 3000);
  run(0.24);
  expectHeld(0, 0);
  values.set("IFACE_VRSK2.COMM_FLT.B_NAME", 0);
  run(0.08);
  expectHeld(1500, 3000);

  play("set IFACE_VRSK2.LNKALM_DLY.IN 1");
  values.set("IFACE_VRSK2.COMM_FLT.B_NAME", 1);
  run(0.88);
  EXPECT_EQ(values.number("IFACE_VRSK2.HOLD12.A_SW"), 1500);
  run(0.24);
  EXPECT_EQ(values.number("IFACE_VRSK2.HOLD12.A_SW"), 0);
}

// A tool's restart is a command of 1 s; the setting holds the link restarted.
TEST_F(SynchroniserScales, RestartTheLinkOnAToolsCommandOrTheSetting) {
  run(0.08);
  EXPECT_EQ(values.number("IFACE_VRSK2.TCP_RSET.OR"), 0);
  play("set IFACE_VRSK2.RSET_VRSK2_LINK.IN_1 1");
  run(0.88);
  EXPECT_EQ(values.number("IFACE_VRSK2.TCP_RSET.OR"), 1);
  run(0.24);
  EXPECT_EQ(values.number("IFACE_VRSK2.TCP_RSET.OR"), 0);
  play("expect IFACE_VRSK2.RSET_VRSK2_LINK.IN_1 == 0; set IFACE_VRSK2.RSET_LINK.IN 1");
  run(0.08);
  EXPECT_EQ(values.number("IFACE_VRSK2.TCP_RSET.OR"), 1);
  EXPECT_EQ(values.number("IFACE_VRSK2.RSET_LINK.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
