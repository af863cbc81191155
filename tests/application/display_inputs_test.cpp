// What the display may set, and what the pages need worked out from it: each setting's copy, the buttons that let go by
// themselves, the gauges' tick spacing, and the start steps that hold the acceleration limiter off.
#include <tuple>
#include <vector>

#include "ready_unit.h"

namespace kest {
namespace {

class DisplayInputs : public ReadyUnit {};

// Each setting of the display has a copy of the same name, which follows it every pass.
TEST_F(DisplayInputs, CopyEachSetting) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> sheets = {
      {"IFACE_IN_HP_MAN", {"USE_MAN_DMD", "MAN_RATE", "DISABLE"}},
      {"IFACE_IN_START",
       {"USE_RAMP_TO_IDLE", "IDLE_PRIORITY", "AUTO_DIS", "AUTO_EN", "CNTRL_ST", "CSD_ABORT", "IR_DIS", "IR_EN",
        "MPU_OVRD_TIME", "SELFPWRPCT", "START_KEY", "TEMP1_FLT_OVRD", "TEMP2_FLT_OVRD", "USE_MPU_OVRD_TIME"}},
      {"IFACE_IN_ACCEL", {"ACCEL_USED", "ISOCH_SP", "I_GAIN", "ONLINE_SP", "P_GAIN", "SDR"}},
      {"IFACE_IN_AUX",
       {"AUX_DIS", "FAST_RATE_DLY", "GAUGE_TICK_CONFIG", "PID_MIN", "PV_DB", "RMT_AUX_DIS", "RMT_AUX_ENBL", "RMT_DB",
        "TREND1_Y_MAX", "TREND1_Y_MIN"}},
      {"IFACE_IN_AUX2",
       {"AUX_DIS", "FAST_RATE_DLY", "GAUGE_TICK_CONFIG", "PID_MIN", "PV_DB", "RMT_AUX_DIS", "RMT_AUX_ENBL", "RMT_DB",
        "TREND1_Y_MAX", "TREND1_Y_MIN", "RMT_N_MTCHD_RATE"}},
      {"IFACE_IN_CASC",
       {"CASC_DIS", "CASC_R_L_ONLY", "FAST_RATE_DLY", "GAUGE_TICK_CONFIG", "RMT_CAS_DIS", "RMT_CAS_ENBL", "RMT_DB",
        "TREND1_Y_MAX", "TREND1_Y_MIN"}},
      {"IFACE_IN_ISOL",
       {"DLY_4_FAST", "GAUGE_TICK_CONFIG", "PID_INT", "PID_PROP", "PID_SDR", "RMT_RATE", "SP_FRATE", "SP_RATE",
        "VLV_INIT", "VLV_MAX", "VLV_MIN", "VP_FRATE", "VP_RATE"}},
      {"IFACE_IN_LOAD", {"HOLD_CHANGES", "LS_BIAS_DB", "TIE_OPEN_RAMP"}},
      {"IFACE_IN_SPEED",
       {"ACCEL_PLANT_LOAD",  "ACEL_LDREJCT",     "DISABLE_OST",    "DIS_LD_REJCT",      "DRPMV_PCT",
        "EM_MINLOAD",        "ENABLE_EXT_OST",   "ENABLE_INT_OST", "GAUGE_TICK_CONFIG", "GEN_OPEN_RMT_DSBL",
        "HOLD_CHANGES",      "HOLD_CHANGES_RMT", "LDREJ_DUR",      "PRCMV_PCT",         "RATED_PRIORITY",
        "RESET_NOISE_CALC",  "RESET_SEQ",        "RMT_KW_DB",      "RMT_KW_HOLD",       "RMT_KW_LAG",
        "RMT_SPD_DB",        "RMT_SPD_LAGTAU",   "SP_FAST_RATE",   "SYNC_RATE",         "SYNC_WINDOW",
        "TIE_OPEN_SPD_RATE", "TREND1_Y_MAX",     "TREND1_Y_MIN",   "USE_2PT",           "USE_3PT",
        "USE_KW_DROOP",      "USE_MIN_LD",       "USE_MIN_LOAD",   "USE_RMT_SP_MIN_LD", "UTL_OPEN_RMT_DSBL",
        "VLV_PCT_LDREJCT"}},
      {"IFACE_IN_VLV", {"SLFPWR_MPUOVR", "TUNED_OK"}},
  };
  const Directory directory{generated::tables()};
  for (int round = 1; round <= 2; ++round) {
    std::vector<std::pair<std::string, float>> given;
    for (const auto& [sheet, blocks] : sheets) {
      for (const std::string& block : blocks) {
        const std::string input = sheet + "." + block + ".IN";
        const DirectoryRow* row = directory.resolve(input);
        ASSERT_NE(row, nullptr) << input;
        const std::string copy = sheet + "." + block + "." + row->kind + "_NAME";
        // Booleans each way; numbers each to a value of their own, then one more.
        const float value =
            row->kind == 'B' ? (given.size() + round) % 2 : static_cast<float>(given.size() + round + 1);
        values.set(input, value);
        given.emplace_back(copy, value);
      }
    }
    passes(1);
    for (const auto& [copy, value] : given) EXPECT_EQ(values.number(copy), value) << copy << " round " << round;
  }
}

// Flags that the pages read from elsewhere, each lit alone: the isolated controller's options, and the start and stop
// steps that the valve page shows.
TEST_F(DisplayInputs, CopyEachFlagFromItsSource) {
  struct Copy {
    std::string shown, source;
  };
  const auto eachAlone = [&](const std::vector<Copy>& copies, RateGroup group) {
    for (std::size_t lit = 0; lit <= copies.size(); ++lit) {
      for (std::size_t n = 0; n < copies.size(); ++n) values.set(copies[n].source, n == lit);
      values.pass(group);
      for (std::size_t n = 0; n < copies.size(); ++n) {
        EXPECT_EQ(values.number(copies[n].shown), n == lit) << "lit " << lit << ", " << copies[n].shown;
      }
    }
  };
  eachAlone(
      {
          {"IFACE_IN_ISOL.FORC_TOMAN.B_NAME", "IFACE_IN_ISOL.CONFIG_B.LIST_2"},
          {"IFACE_IN_ISOL.FORC_TOMAX.B_NAME", "IFACE_IN_ISOL.CONFIG_B.LIST_3"},
          {"IFACE_IN_ISOL.FORC_TOMIN.B_NAME", "IFACE_IN_ISOL.CONFIG_B.LIST_4"},
          {"IFACE_IN_ISOL.USE_MANUL.B_NAME", "IFACE_IN_ISOL.CONFIG_B.LIST_5"},
          {"IFACE_IN_ISOL.PID_REV.B_NAME", "IFACE_IN_ISOL.CONFIG_B.LIST_7"},
      },
      RateGroup::R160);
  eachAlone(
      {
          {"IFACE_IN_VLV.SD_SEQ_SD.B_NAME", "SPDC.Z00_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_AT_IDL1.B_NAME", "SPDC.A02_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_CMPL.B_NAME", "SPDC.A08_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_OVSPD_RST.B_NAME", "SPDC.A10_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_RST.B_NAME", "SPDC.A00_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_RUN_BK.B_NAME", "SPDC.A11_STEP.SFC_STEP"},
          {"IFACE_IN_VLV.STRT_SEQ_TO_IDL1.B_NAME", "SPDC.A01_STEP.SFC_STEP"},
      },
      RateGroup::R80);
  // Worked out earlier in the same pass.
  EXPECT_EQ(values.number("IFACE_IN_VLV.STRT_SEQ_OVSPD.B_NAME"), values.number("IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME"));
}

// The manual demand's soft disable ramps at half the manual rate.
TEST_F(DisplayInputs, RampTheManualDemandsSoftDisableAtHalfItsRate) {
  for (const auto& [rate, half] : {std::pair{0.8f, 0.4f}, std::pair{0.1f, 0.05f}, std::pair{1.0f, 0.5f}}) {
    values.set("IFACE_IN_HP_MAN.MAN_RATE.IN", rate);
    passes(1);
    EXPECT_FLOAT_EQ(values.number("HP_MAN_RAMP.SOFT_DIS_RATE.MULTIPLY"), half) << rate;
  }
}

// A button that the display presses and never lets go of lets go by itself once its hold time has run: a raise or
// lower button after 60 s, a fast or slow button after 100 s, a toggle after 1 s.
TEST_F(DisplayInputs, LetGoOfAButtonAfterItsHoldTime) {
  struct Buttons {
    std::string block;
    int count, passesHeld;
  };
  const Buttons rows[] = {
      {"IFACE_IN_AUX.RSE_LWR", 2, 376},         {"IFACE_IN_AUX2.RSE_LWR", 2, 376},
      {"IFACE_IN_CASC.RSE_LWR", 2, 376},        {"IFACE_IN_SPEED.RSE_LWR", 2, 376},
      {"IFACE_IN_VLV.RSE_LWR", 2, 376},         {"IFACE_IN_ISOL.RSE_LWR", 4, 376},
      {"IFACE_IN_AUX.ADJ_FAST_SLOW", 2, 625},   {"IFACE_IN_AUX2.ADJ_FAST_SLOW", 2, 625},
      {"IFACE_IN_SPEED.ADJ_FAST_SLOW", 2, 625}, {"IFACE_IN_ISOL.DISPL_TOGCMD", 8, 7},
  };
  for (const Buttons& row : rows) {
    for (int button = 1; button <= row.count; ++button) {
      const std::string in = row.block + ".IN_" + std::to_string(button);
      const std::string out = row.block + ".OUT_" + std::to_string(button);
      play("set " + in + " 1");
      passes(row.passesHeld);
      ASSERT_EQ(values.number(out), 1) << out;
      passes(1);
      ASSERT_EQ(values.number(out), 0) << out;
      EXPECT_EQ(values.number(in), 0) << in;
      // Pressed again, it holds anew; let go, it falls at once.
      play("set " + in + " 1");
      passes(2);
      EXPECT_EQ(values.number(out), 1) << out;
      play("set " + in + " 0");
      passes(1);
      EXPECT_EQ(values.number(out), 0) << out;
    }
  }
}

// A gauge's ticks are 0.01, 0.1, 1, 10, 100 or 1000 apart, 1 until chosen; a choice outside 1 to 6 keeps the last.
TEST_F(DisplayInputs, SpaceEachGaugesTicks) {
  passes(1);
  for (const char* sheet : {"IFACE_IN_AUX", "IFACE_IN_AUX2", "IFACE_IN_CASC", "IFACE_IN_ISOL", "IFACE_IN_SPEED"}) {
    const std::string spacing = std::string(sheet) + ".TICK_CONFIG.A_MUX_N_1";
    EXPECT_FLOAT_EQ(values.number(spacing), 1) << sheet;
    const std::pair<int, float> rows[] = {{1, 0.01f}, {2, 0.1f}, {3, 1},    {4, 10},  {5, 100},
                                          {6, 1000},  {7, 1000}, {2, 0.1f}, {0, 0.1f}};
    for (const auto& [choice, apart] : rows) {
      values.set(std::string(sheet) + ".GAUGE_TICK_CONFIG.IN", static_cast<float>(choice));
      passes(1);
      EXPECT_FLOAT_EQ(values.number(spacing), apart) << sheet << " " << choice;
    }
  }
}

// The acceleration limiter is held off while the start goes to idle 1 in an automatic sequence, or to rated without a
// start sequence, each where that is allowed; a trip raises alarm 56 where it is set to.
TEST_F(DisplayInputs, HoldTheAccelerationLimiterOffInTheStartsFirstSteps) {
  struct Row {
    bool automatic, toIdle1, idle1Allowed, noSequence, toRated, ratedAllowed, limiter;
  };
  const Row rows[] = {
      {true, true, true, false, false, true, false}, {false, true, true, false, false, true, true},
      {true, false, true, false, false, true, true}, {true, true, false, false, false, true, true},
      {false, false, true, true, true, true, false}, {false, false, true, false, true, true, true},
      {false, false, true, true, false, true, true}, {false, false, true, true, true, false, true},
      {true, true, true, true, true, true, false},
  };
  for (const Row& row : rows) {
    values.set("IFACE_IN_ACCEL.IR_AUTO_SEQ.NOT", row.automatic);
    values.set("SPDC.A01_STEP.SFC_STEP", row.toIdle1);
    values.set("IFACE_IN_ACCEL.START_TO_L1_OVRD.IN_3", row.idle1Allowed);
    values.set("IFACE_IN_ACCEL.NO_START_SEQ.B_NAME", row.noSequence);
    values.set("SPDC.A07_STEP.SFC_STEP", row.toRated);
    values.set("IFACE_IN_ACCEL.START_TO_RTD_OVRD.IN_3", row.ratedAllowed);
    passes(1, RateGroup::R80);
    EXPECT_EQ(values.number("ACCEL_CTRL.NOR.NOR"), row.limiter)
        << row.automatic << row.toIdle1 << row.idle1Allowed << row.noSequence << row.toRated << row.ratedAllowed;
  }
  for (const auto& [set, tripped, alarm] : {std::tuple{1, 1, 1}, std::tuple{0, 1, 0}, std::tuple{1, 0, 0}}) {
    values.set("ALARMS.S1.B_NAME", set);
    values.set("SHUTDOWNS.ANY_SD.B_NAME", tripped);
    passes(1, RateGroup::R80);
    EXPECT_EQ(values.number("ALM_LOGIC.TRIP_ALM.AND"), alarm) << set << tripped;
  }
}

}  // namespace
}  // namespace kest
