// What the display shows beside the turbine's values: the units of each controller, the load's unit, each display's
// language, the speed controller's tuning alarms bit by bit, and the acceleration setpoint's message.
#include <array>
#include <vector>

#include "rate_group_values.h"
#include "turbine_fixture.h"

namespace kest {
namespace {

// By the selector, 1 to 13.
const std::vector<std::string> kUnits = {
    "psi", "kPa", "MW", "KW", "degF", "degC", "t/h", "k#/hr", "#\"/hr\"", "kg/cm2", "bar", "atm", "\"\"",
};

class DisplayValues : public Turbine {
 protected:
  void SetUp() override {
    Turbine::SetUp();
    commissionReady();
  }

  void passes(int count) {
    for (int pass = 0; pass < count; ++pass) values.pass(RateGroup::R160);
  }

  Values values{unit.controller};
};

// Each controller follows its own selector, whatever the others have.
TEST_F(DisplayValues, ShowEachControllersUnit) {
  const std::array<std::string, 3> loops = {"AUX", "AUX2", "CASC"};
  for (std::size_t loop = 0; loop < loops.size(); ++loop) {
    for (int choice = 1; choice <= 13; ++choice) {
      std::array<int, 3> selected{};
      for (std::size_t other = 0; other < loops.size(); ++other) {
        selected[other] = other == loop ? choice : (choice + static_cast<int>(other) + 3) % 13 + 1;
        play("set UNITS.UNIT_" + loops[other] + ".IN " + std::to_string(selected[other]));
      }
      passes(2);
      for (std::size_t other = 0; other < loops.size(); ++other) {
        EXPECT_EQ(values.text("UNITS." + loops[other] + "_UNITS.I_TO_STR"), kUnits[selected[other] - 1])
            << loops[loop] << " at " << choice;
      }
    }
  }
}

// The load is shown in MW (code 3) or in KW (code 4).
TEST_F(DisplayValues, GiveTheLoadsUnitCode) {
  for (const auto& [megawatts, code] : {std::pair{1, 3}, std::pair{0, 4}, std::pair{1, 3}}) {
    play("set S_DROOP.S5.IN " + std::to_string(megawatts));
    passes(2);
    EXPECT_EQ(values.number("UNITS.KW_UNITS.A_SW"), code);
  }
}

// The front panel and the remote display each have their own.
TEST_F(DisplayValues, ShowEachDisplaysLanguage) {
  const std::vector<std::string> languages = {"English", "Chinese", "Japanese", "Spare", "Spare",
                                              "Spare",   "Spare",   "Spare",    "Spare", "Spare"};
  // Each after one whose text differs.
  const std::pair<int, int> rows[] = {{1, 10}, {10, 1}, {2, 9}, {9, 2}, {3, 8}, {8, 3}, {4, 7}, {7, 4}, {5, 6}, {6, 5}};
  for (const auto& [local, remote] : rows) {
    play("set IFACE_MODE.LANGUAGE_SEL.SEL " + std::to_string(local) + "; set IFACE_MODE.LANGUAGE_SEL_REMOTE.SEL " +
         std::to_string(remote));
    passes(1);
    EXPECT_EQ(values.text("IFACE_MODE.LANGUAGE_SEL.S_MUX_N_1"), languages[local - 1]) << local;
    EXPECT_EQ(values.text("IFACE_MODE.LANGUAGE_SEL_REMOTE.S_MUX_N_1"), languages[remote - 1]) << remote;
  }
}

// Bit k - 1 of the speed controller's tuning alarm word is its alarm k; alarms 1 to 7 are also named
// for their bits' values.
TEST_F(DisplayValues, SplitTheTuningAlarmWordIntoItsBits) {
  for (int bit = 0; bit < 32; ++bit) {
    values.set("SPD_CTRL.SPD_PID.OPTI_ALARM", static_cast<float>(static_cast<std::int32_t>(1U << bit)));
    passes(1);
    for (int k = 1; k <= 32; ++k) {
      EXPECT_EQ(values.number("IFACE_OUT_SPEED.OPTI_ALARMS.OUT_" + std::to_string(k) + "_1"), k == bit + 1)
          << "bit " << bit << " alarm " << k;
    }
    for (int named : {0, 1, 2, 3, 4, 5, 6}) {
      EXPECT_EQ(values.number("IFACE_OUT_SPEED.ALM_" + std::to_string(1 << named) + ".B_NAME"), bit == named) << bit;
    }
  }
}

// Configuration mode outranks calibration mode: the display shows one of them, or neither.
TEST_F(DisplayValues, ShowCalibrationModeOnlyOutsideConfigurationMode) {
  struct Row {
    bool locked, calibrating, configure, calibration, neither;
  };
  const Row rows[] = {
      {true, true, true, false, false},
      {false, true, false, true, false},
      {true, false, true, false, false},
      {false, false, false, false, true},
  };
  for (const Row& row : rows) {
    values.set("_MASTER._SYS_INFO.C_PWD", row.locked);
    values.set("CALMODE.ENABLE.LATCH_R", row.calibrating);
    passes(14);  // the lock outlasts configuration mode by 2 s
    EXPECT_EQ(values.number("IFACE_MODE.CONFIGURE.B_NAME"), row.configure) << row.locked << row.calibrating;
    EXPECT_EQ(values.number("IFACE_MODE.CALIBRATION.B_NAME"), row.calibration) << row.locked << row.calibrating;
    EXPECT_EQ(values.number("IFACE_MODE.NO_OTHER.NOR"), row.neither) << row.locked << row.calibrating;
  }
}

// On line before isochronous; off line otherwise.
TEST_F(DisplayValues, NameTheAccelerationSetpoint) {
  struct Row {
    bool online, isochronous;
    int number;
    std::string text;
  };
  const Row rows[] = {
      {true, true, 1, "Online Setpoint"},
      {false, true, 2, "Isochronous Setpoint"},
      {false, false, 0, "Offline Setpoint"},
  };
  for (const Row& row : rows) {
    values.set("ACCEL_SETPT.ONLINE_DELAY.DELAY", row.online);
    values.set("ACCEL_SETPT.ISOCH_DELAY.DELAY", row.isochronous);
    passes(1);
    EXPECT_EQ(values.text("IFACE_OUT_ACCEL.ACCEL_SP_MESS.B_TO_STR"), row.text);
    EXPECT_EQ(values.number("IFACE_OUT_ACCEL.ACCEL_SP_MESS.MSG_SEL"), row.number) << row.text;
  }
}

}  // namespace
}  // namespace kest
