// When configuration may change and how it is adopted, and calibration mode: frame by frame of the 160 ms group.
#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

class ConfigurationMaster : public Turbine {
 protected:
  float afterFrame(const std::string& name) {
    values.pass(RateGroup::R160);
    return values.number(name);
  }

  Values values{unit.controller};
};

constexpr const char* kEnable = "MASTER.IO_LOCK_OR_PWR.B_NAME";
constexpr const char* kSample = "CALMODE.CFG_SAMPL_OK.B_NAME";
constexpr const char* kLocked = "MASTER.IO_LOCK.B_NAME";
constexpr const char* kCalibrating = "CALMODE.CALMODE.B_NAME";

// From a start with the outputs free: configuration may change in frames 1 to 13, and is sampled in the odd ones. The
// start itself runs the first frame.
TEST_F(ConfigurationMaster, APowerUpOpensTheWindowForThirteenFrames) {
  for (int frame = 1; frame <= 13; ++frame) {
    if (frame > 1) values.pass(RateGroup::R160);
    EXPECT_EQ(values.number(kEnable), 1) << frame;
    EXPECT_EQ(values.number(kSample), frame % 2) << frame;
    EXPECT_EQ(values.number("MASTER.PWR_UP_RST_ONE_SHOT.R_TIME"), frame <= 6 ? 1 : 0) << frame;
  }
  for (int frame = 14; frame <= 40; ++frame) {
    EXPECT_EQ(afterFrame(kEnable), 0) << frame;
    EXPECT_EQ(values.number(kSample), 0) << frame;
    EXPECT_EQ(values.number("MASTER.PWR_UP_RST_ONE_SHOT.ONE_SHOT"), 0) << frame;
  }
}

// The lock counts for 2 s after it has been released: 13 more frames.
TEST_F(ConfigurationMaster, TheLockHoldsTheWindowForTwoSecondsMore) {
  for (int frame = 1; frame <= 14; ++frame) values.pass(RateGroup::R160);
  values.set("_MASTER._SYS_INFO.C_PWD", 1);
  EXPECT_EQ(afterFrame(kLocked), 1);
  EXPECT_EQ(values.number(kEnable), 1);
  EXPECT_EQ(afterFrame(kLocked), 1);
  values.set("_MASTER._SYS_INFO.C_PWD", 0);
  for (int frame = 0; frame <= 12; ++frame) {
    EXPECT_EQ(afterFrame(kLocked), 1) << frame;
    EXPECT_EQ(values.number(kEnable), 1) << frame;
    EXPECT_EQ(values.number("MASTER.DLY_OFFDSP.R_TIME"), frame <= 5 ? 1 : 0) << frame;
  }
  EXPECT_EQ(afterFrame(kLocked), 0);
  EXPECT_EQ(values.number(kEnable), 0);

  // A lock of one frame counts for 14.
  values.set("_MASTER._SYS_INFO.C_PWD", 1);
  EXPECT_EQ(afterFrame(kLocked), 1);
  values.set("_MASTER._SYS_INFO.C_PWD", 0);
  for (int frame = 2; frame <= 14; ++frame) EXPECT_EQ(afterFrame(kLocked), 1) << frame;
  EXPECT_EQ(afterFrame(kLocked), 0);
}

// The simulation's enable opens the window only while the executive reports no load.
// The I/O sheet's start-up pulse holds the inversion interlock for 126 frames (20 s). After it, the lock alone does.
TEST_F(ConfigurationMaster, TheInterlockIsTheStartUpPulseOrTheLock) {
  constexpr const char* kInterlock = "KESTK9T_IO.IOLOCK_PWRUP.OR";
  for (int frame = 1; frame <= 126; ++frame) {
    if (frame > 1) values.pass(RateGroup::R160);
    EXPECT_EQ(values.number("KESTK9T_IO.PWRUP_OS.ONE_SHOT"), 1) << frame;
    EXPECT_EQ(values.number(kInterlock), 1) << frame;
  }
  EXPECT_EQ(afterFrame("KESTK9T_IO.PWRUP_OS.ONE_SHOT"), 0);
  EXPECT_EQ(values.number(kInterlock), 0);
  values.set("_MASTER._SYS_INFO.C_PWD", 1);
  EXPECT_EQ(afterFrame(kLocked), 1);
  EXPECT_EQ(values.number(kInterlock), 1);
  EXPECT_EQ(values.number("KESTK9T_IO.PWRUP_OS.ONE_SHOT"), 0);
}

TEST_F(ConfigurationMaster, TheSimulationEnableNeedsAnUnloadedExecutive) {
  for (int frame = 1; frame <= 14; ++frame) values.pass(RateGroup::R160);
  values.set("MASTER.ENBL_CNFG.IN_2", 1);
  values.set("_MASTER._SYS_INFO.M_TOT_LOAD", 0);
  EXPECT_EQ(afterFrame(kEnable), 1);
  EXPECT_EQ(values.number("MASTER.NO_HARDWARE.EQ"), 1);
  values.set("_MASTER._SYS_INFO.M_TOT_LOAD", 30);
  EXPECT_EQ(afterFrame(kEnable), 0);
  EXPECT_EQ(values.number("MASTER.NO_HARDWARE.GT"), 1);
  values.set("_MASTER._SYS_INFO.M_TOT_LOAD", 0);
  values.set("MASTER.ENBL_CNFG.IN_2", 0);
  EXPECT_EQ(afterFrame(kEnable), 0);
}

// A tool's command lasts 7 frames and then clears its own input; a command written 0 ends at the next frame.
TEST_F(ConfigurationMaster, EachCommandLastsSevenFrames) {
  for (int k = 1; k <= 6; ++k) {
    const std::string input = "MASTER.COMMANDS.IN_" + std::to_string(k),
                      output = "MASTER.COMMANDS.OUT_" + std::to_string(k);
    console.execute("set " + input + " 1");
    for (int frame = 1; frame <= 7; ++frame) EXPECT_EQ(afterFrame(output), 1) << output << " in frame " << frame;
    EXPECT_EQ(afterFrame(output), 0) << output;
    EXPECT_EQ(values.number(input), 0) << input;
  }
  console.execute("set MASTER.COMMANDS.IN_6 1");
  EXPECT_EQ(afterFrame("MASTER.COMMANDS.OUT_6"), 1);
  EXPECT_EQ(afterFrame("MASTER.COMMANDS.OUT_6"), 1);
  console.execute("set MASTER.COMMANDS.IN_6 0");
  EXPECT_EQ(afterFrame("MASTER.COMMANDS.OUT_6"), 0);
}

// Calibration needs the rotor at or below the lower low-speed setting and the unit shut down; it ends by command or
// once the speed is 5 rpm above that setting.
TEST_F(ConfigurationMaster, CalibrationIsForAStoppedUnitOnly) {
  for (int frame = 1; frame <= 14; ++frame) values.pass(RateGroup::R160);
  values.set("CNFG_SPEED.SPD1_LOW_SP.A_NAME", 250);
  values.set("CNFG_SPEED.SPD2_LOW_SP.A_NAME", 300);
  values.set("MPU.TURB_SPD.A_NAME", 0);
  values.set("CALMODE.UNIT_OFF.OR", 0);
  values.set("CALMODE.CAL_ENABLE.IN_1", 1);
  EXPECT_EQ(afterFrame(kCalibrating), 0);  // running
  // Out of calibration there is no sample pulse.
  EXPECT_EQ(values.number("CALMODE.CAL_SAMPL_OK.B_NAME") + afterFrame("CALMODE.CAL_SAMPL_OK.B_NAME"), 0);
  values.set("CALMODE.UNIT_OFF.OR", 1);
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  EXPECT_EQ(values.number("CALMODE.CAL_PERM.AND"), 1);
  // Its sample pulse alternates.
  EXPECT_EQ(values.number("CALMODE.CAL_SAMPL_OK.B_NAME") + afterFrame("CALMODE.CAL_SAMPL_OK.B_NAME"), 1);

  values.set("MPU.TURB_SPD.A_NAME", 255);
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  values.set("CALMODE.UNIT_OFF.OR", 0);  // only keeps it from being entered
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  EXPECT_EQ(values.number("CALMODE.CAL_PERM.AND"), 0);
  values.set("MPU.TURB_SPD.A_NAME", 255.5f);
  EXPECT_EQ(afterFrame(kCalibrating), 0);
  values.set("CALMODE.UNIT_OFF.OR", 1);
  values.set("MPU.TURB_SPD.A_NAME", 252);  // within the hysteresis: still too fast
  EXPECT_EQ(afterFrame(kCalibrating), 0);
  values.set("MPU.TURB_SPD.A_NAME", 250);
  EXPECT_EQ(afterFrame(kCalibrating), 1);

  // The lower setting counts, and the test override stands for the speed.
  values.set("CNFG_SPEED.SPD2_LOW_SP.A_NAME", 200);
  values.set("MPU.TURB_SPD.A_NAME", 205.5f);
  EXPECT_EQ(afterFrame(kCalibrating), 0);
  values.set("CALMODE.LO_CHECK_TEST_OVRD.IN_2", 1);
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  values.set("MPU.TURB_SPD.A_NAME", 3000);
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  values.set("CALMODE.LO_CHECK_TEST_OVRD.IN_2", 0);
  EXPECT_EQ(afterFrame(kCalibrating), 0);
  values.set("CALMODE.CAL_ENABLE.IN_1", 0);
  values.set("MPU.TURB_SPD.A_NAME", 0);
  EXPECT_EQ(afterFrame(kCalibrating), 0);

  // By command: leaving wins over entering.
  console.execute("set MASTER.COMMANDS.IN_4 1");
  EXPECT_EQ(afterFrame(kCalibrating), 1);
  for (int frame = 2; frame <= 10; ++frame) EXPECT_EQ(afterFrame(kCalibrating), 1) << frame;
  console.execute("set MASTER.COMMANDS.IN_5 1");
  EXPECT_EQ(afterFrame(kCalibrating), 0);
  console.execute("set MASTER.COMMANDS.IN_4 1");
  EXPECT_EQ(afterFrame(kCalibrating), 0);

  // The setting holds the sample input.
  values.set("CALMODE.CAL_SAMPLOK.IN_2", 1);
  EXPECT_EQ(afterFrame("CALMODE.CAL_SAMPL_OK.B_NAME"), 1);
  EXPECT_EQ(afterFrame("CALMODE.CAL_SAMPL_OK.B_NAME"), 1);
}

}  // namespace
}  // namespace kest
