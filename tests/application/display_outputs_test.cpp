// What the display's pages show of the auto-tuner, the valve limiter, the field devices, the auxiliary and cascade
// controllers, the speed page's rates and idle levels and the start page's timers, from the values they are read from.
#include <algorithm>
#include <array>
#include <vector>

#include "ready_unit.h"

namespace kest {
namespace {

class DisplayOutputs : public ReadyUnit {
 protected:
  // A time value as signed seconds and microseconds.
  std::pair<int, int> time(const std::string& name) {
    const HVTime value = values.time(name);
    return {static_cast<std::int32_t>(value.seconds), static_cast<std::int32_t>(value.microseconds)};
  }
};

// Each of the auto-tuner's 16 status codes lights its own lamp; the page groups some of them.
TEST_F(DisplayOutputs, LightTheAutoTunersStage) {
  struct Flag {
    std::string name;
    std::vector<int> codes;
  };
  const std::vector<Flag> flags = {
      {"OPTI_RDY", {1}},
      {"OPTI_SETTLING", {2}},
      {"OPTI_STEPS_ALYZ", {3, 4}},
      {"OPTI_STEPS_THRESH", {5, 6}},
      {"OPTI_CALC_GAINS", {7}},
      {"OPTI_AT_SETPT", {8, 12}},
      {"OPTI_STEP_GAINS", {9, 10, 13, 14}},
      {"OPTI_FAULT_ABORT", {11}},
      {"OPTI_STEADY", {15}},
      {"OPTI_CMPLT", {16}},
  };
  // Outside 1 to 16 nothing is lit; each code comes after one that lit another lamp.
  for (int code : {5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 16, 17, 16, -1}) {
    values.set("SPD_CTRL.SPD_PID.OPTI_STATUS", static_cast<float>(code));
    passes(1);
    for (int k = 1; k <= 16; ++k) {
      EXPECT_EQ(values.number("SPD_CTRL.QT_STATUS_LEDS.OUT_" + std::to_string(k)), k == code) << code << " lamp " << k;
    }
    for (const Flag& flag : flags) {
      const bool lit = std::find(flag.codes.begin(), flag.codes.end(), code) != flag.codes.end();
      EXPECT_EQ(values.number("IFACE_OUT_SPEED." + flag.name + ".B_NAME"), lit) << code << " " << flag.name;
    }
  }
}

// The first of the valve limiter's steps that is active names the sequence; none is "OFF".
TEST_F(DisplayOutputs, NameTheValveLimitersSequence) {
  struct Row {
    bool a01, a02, a03;
    std::string text;
    int number;
  };
  const Row rows[] = {
      {true, false, false, "Manual Stroke", 1}, {false, true, false, "Automatic Open Stroke", 2},
      {false, false, true, "Normal SD", 3},     {false, false, false, "OFF", 0},
      {true, true, false, "Manual Stroke", 1},  {false, true, true, "Automatic Open Stroke", 2},
      {true, false, true, "Manual Stroke", 1},
  };
  for (const Row& row : rows) {
    values.set("HPLM.A01_STEP.SFC_STEP", row.a01);
    values.set("HPLM.A02_STEP.SFC_STEP", row.a02);
    values.set("HPLM.A03_STEP.SFC_STEP", row.a03);
    passes(1);
    EXPECT_EQ(values.text("IFACE_IN_VLV.V1_LIMITER_SEQ.B_TO_STR"), row.text);
    EXPECT_EQ(values.number("IFACE_IN_VLV.V1_LIMITER_SEQ.MSG_SEL"), row.number) << row.text;
    EXPECT_EQ(values.text("IFACE_IN_VLV.VLV_LIMITER_SEQ.S_NAME"), row.text);
  }
}

struct Copy {
  std::string shown, source;
};

// Each shown value follows its own source: every source is given a value of its own, then each alone is changed.
void expectEachFollows(Values& values, const std::vector<Copy>& copies, RateGroup group) {
  for (std::size_t n = 0; n < copies.size(); ++n) values.set(copies[n].source, static_cast<float>(n + 2));
  values.pass(group);
  for (std::size_t n = 0; n < copies.size(); ++n) {
    EXPECT_EQ(values.number(copies[n].shown), static_cast<float>(n + 2)) << copies[n].shown;
  }
}

void expectEachFlagFollows(Values& values, const std::vector<Copy>& copies, RateGroup group) {
  for (std::size_t lit = 0; lit < copies.size(); ++lit) {
    for (std::size_t n = 0; n < copies.size(); ++n) values.set(copies[n].source, n == lit);
    values.pass(group);
    for (std::size_t n = 0; n < copies.size(); ++n) {
      EXPECT_EQ(values.number(copies[n].shown), n == lit) << copies[lit].source << " lit, " << copies[n].shown;
    }
  }
}

// The protection relay's page: its status bits from the top bit of each word down, its measurements, and the power
// factor leading from a register of 32768 on.
TEST_F(DisplayOutputs, ShowTheProtectionRelaysPage) {
  const std::string word8 = "_ub58.PDO3_MUX8_BYTE12.OUT_", word9 = "_ub58.PDO3_MUX9_BYTE12.OUT_",
                    word10 = "_ub58.PDO3_MUX10_BYTE12.OUT_";
  expectEachFlagFollows(values,
                        {
                            {"IFACE_TQZ.RELAY_1.B_NAME", word8 + "16_1"},
                            {"IFACE_TQZ.RELAY_2.B_NAME", word8 + "15_1"},
                            {"IFACE_TQZ.RELAY_3.B_NAME", word8 + "14_1"},
                            {"IFACE_TQZ.RELAY_4.B_NAME", word8 + "13_1"},
                            {"IFACE_TQZ.RELAY_5_RDY_OP.B_NAME", word8 + "12_1"},
                            {"IFACE_TQZ.ALM_1912.B_NAME", word9 + "16_1"},
                            {"IFACE_TQZ.ALM_1913.B_NAME", word9 + "15_1"},
                            {"IFACE_TQZ.ALM_1962.B_NAME", word9 + "14_1"},
                            {"IFACE_TQZ.ALM_1963.B_NAME", word9 + "13_1"},
                            {"IFACE_TQZ.ALM_2012.B_NAME", word9 + "12_1"},
                            {"IFACE_TQZ.ALM_2013.B_NAME", word9 + "11_1"},
                            {"IFACE_TQZ.ALM_2062.B_NAME", word9 + "10_1"},
                            {"IFACE_TQZ.ALM_2063.B_NAME", word9 + "9_1"},
                            {"IFACE_TQZ.ALM_2412.B_NAME", word10 + "16_1"},
                            {"IFACE_TQZ.ALM_2413.B_NAME", word10 + "15_1"},
                            {"IFACE_TQZ.ALM_3907.B_NAME", word10 + "14_1"},
                        },
                        RateGroup::R160);
  expectEachFollows(values,
                    {
                        {"IFACE_TQZ.CURRENT_1.A_NAME", "_ub58.MULT_CURRENT_L1.MULTIPLY"},
                        {"IFACE_TQZ.CURRENT_2.A_NAME", "_ub58.MULT_CURRENT_L2.MULTIPLY"},
                        {"IFACE_TQZ.CURRENT_3.A_NAME", "_ub58.MULT_CURRENT_L3.MULTIPLY"},
                        {"IFACE_TQZ.GEN_FREQ.A_NAME", "_ub58.HZ.MULTIPLY"},
                        {"IFACE_TQZ.GEN_VOLTAGE.A_NAME", "_ub58.VOLT_MULT.MULTIPLY"},
                        {"IFACE_TQZ.POWER_FACTR.A_NAME", "_ub58.ABS_PF.ABSOLUTE"},
                        {"IFACE_TQZ.REACTIV_POWER.A_NAME", "_ub58.MPLY_KVAR.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L1_L2.A_NAME", "_ub58.VOLT_L1L2_MULT.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L1_N.A_NAME", "_ub58.VOLT_L1N_MULT.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L2_L3.A_NAME", "_ub58.VOLT_L2L3_MULT.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L2_N.A_NAME", "_ub58.VOLT_L2N_MULT.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L3_L1.A_NAME", "_ub58.VOLT_L3L1_MULT.MULTIPLY"},
                        {"IFACE_TQZ.VOLTS_L3_N.A_NAME", "_ub58.VOLT_L3N_MULT.MULTIPLY"},
                    },
                    RateGroup::R160);
  for (const auto& [leading, text] : {std::pair{1, "Leading"}, std::pair{0, "Lagging"}, std::pair{1, "Leading"}}) {
    values.set("_ub58.GT_EQ_PF.OR", leading);
    passes(1);
    EXPECT_EQ(values.text("IFACE_TQZ.PF_LEAD_LAG.S_SW"), text);
  }
  EXPECT_EQ(values.number("IFACE_TQZ.DELTA_DUMMY.B_NAME"), 0);
  EXPECT_EQ(values.number("IFACE_MODE.A_PT.A_NAME"), 10.0f);
}

// The load-sharing device's page; it sends no phase currents and no phase voltages to earth.
TEST_F(DisplayOutputs, ShowTheLoadSharingDevicesPage) {
  expectEachFollows(values,
                    {
                        {"IFACE_PX7.AVG_CURRENT.A_NAME", "_ub56.MULT_CURRENT.MULTIPLY"},
                        {"IFACE_PX7.BUS_FREQ.A_NAME", "_ub56.SYS_B_HZ.MULTIPLY"},
                        {"IFACE_PX7.BUS_VOLTAGE.A_NAME", "_ub56.SYS_B_VOLT_MULT.MULTIPLY"},
                        {"IFACE_PX7.GEN_FREQ.A_NAME", "_ub56.SYS_A_HZ.MULTIPLY"},
                        {"IFACE_PX7.GEN_VOLTAGE.A_NAME", "_ub56.SYS_A_VOLT_MULT.MULTIPLY"},
                        {"IFACE_PX7.POWER_FACTOR.A_NAME", "_ub56.ABS_PF.ABSOLUTE"},
                        {"IFACE_PX7.REACTIV_POWER.A_NAME", "_ub56.MPLY_KVAR.MULTIPLY"},
                        {"IFACE_PX7.REAL_POWER.A_NAME", "_ub56.MPLY_KW.MULTIPLY"},
                        {"IFACE_PX7.VOLTS_L1_L2.A_NAME", "_ub56.SYS_A_VOLT_L1L2_MULT.MULTIPLY"},
                        {"IFACE_PX7.VOLTS_L2_L3.A_NAME", "_ub56.SYS_A_VOLT_L2L3_MULT.MULTIPLY"},
                        {"IFACE_PX7.VOLTS_L3_L1.A_NAME", "_ub56.SYS_A_VOLT_L3L1_MULT.MULTIPLY"},
                    },
                    RateGroup::R160);
  expectEachFlagFollows(values,
                        {
                            {"IFACE_PX7.DEAD_BUS_A.B_NAME", "_ub56.MUX27_BYTE3456.OUT_16_1"},
                            {"IFACE_PX7.DEAD_BUS_B.B_NAME", "_ub56.MUX27_BYTE3456.OUT_15_1"},
                            {"IFACE_PX7.GEN_BRKR.B_NAME", "_ub56.MUX27_BYTE12.OUT_4_1"},
                        },
                        RateGroup::R160);
  for (const char* none : {"CURRENT_1", "CURRENT_2", "CURRENT_3", "VOLTS_L1_N", "VOLTS_L2_N", "VOLTS_L3_N"}) {
    EXPECT_EQ(values.number(std::string("IFACE_PX7.") + none + ".A_NAME"), 0) << none;
  }
  EXPECT_EQ(values.text("IFACE_PX7.SYSTEM_A_DESC.S_NAME"), "Generator");
  EXPECT_EQ(values.text("IFACE_PX7.SYSTEM_B_DESC.S_NAME"), "Utility");
  EXPECT_EQ(values.number("IFACE_PX7.SYS_A_DUMMY.B_NAME"), 1);
  EXPECT_EQ(values.number("IFACE_PX7.SYS_B_DUMMY.B_NAME"), 1);
}

// The auxiliary and cascade controllers' status, each flag from its own source; a remote auxiliary setpoint is in
// control only where that loop is the one the valve's low-signal select has chosen.
TEST_F(DisplayOutputs, ShowTheAuxiliaryAndCascadeStatus) {
  expectEachFlagFollows(values,
                        {
                            {"IFACE_OUT_AUX.RMT_AUX_ENABLED.B_NAME", "RMT_AUX_EN.ENABLED.LATCH_R"},
                            {"IFACE_OUT_AUX2.RMT_AUX_ENABLED.B_NAME", "RMT_AUX2_EN.ENABLED.LATCH_R"},
                            {"IFACE_OUT_CASC.RMT_CAS_EN.B_NAME", "RMT_CAS_EN.ENABLED.LATCH_R"},
                            {"IFACE_OUT_CASC.RMT_N_MATCH_RATE_SEL.B_NAME", "RMT_CAS_EN.Z_LOOP.ZMINUS1_B"},
                        },
                        RateGroup::R80);
  // These sources are worked out earlier in the same pass, so the copy is held to what its source is then.
  for (const auto& [shown, source] : std::vector<Copy>{
           {"IFACE_OUT_AUX.AUX_ENABLED.B_NAME", "AUX_ENBL.AUX_EN.B_SW"},
           {"IFACE_OUT_AUX.RMT_N_MATCH_RATE_SEL.B_NAME", "RMT_AUX_EN.N_MTCH_RTE.LATCH"},
           {"IFACE_OUT_AUX2.AUX_ENABLED.B_NAME", "AUX2_ENBL.AUX_EN.B_SW"},
           {"IFACE_OUT_AUX2.RMT_N_MATCH_RATE_SEL.B_NAME", "RMT_AUX2_EN.N_MTCH_RTE.LATCH"},
           {"IFACE_OUT_CASC.EN_ENTR_SETPT.B_NAME", "CASC_RATE.ENTR_SETPT.AND"},
           {"IFACE_OUT_CASC.CASC_PID.A_NAME", "CASC_CTRL.CASC_PID.PID_2"},
       }) {
    EXPECT_EQ(values.number(shown), values.number(source)) << shown;
  }

  struct Row {
    bool selected1, remote1, selected2, remote2;
    bool control1, control2;
  };
  const Row rows[] = {
      {true, true, true, true, true, true},   {false, true, true, true, false, true},
      {true, false, true, true, false, true}, {true, true, false, true, true, false},
      {true, true, true, false, true, false}, {false, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    values.set("IFACE_IN_AUX.ACT_LSS_SEL_2.B_NAME", row.selected1);
    values.set("RMT_AUX_EN.ENABLED.LATCH_R", row.remote1);
    values.set("IFACE_IN_AUX2.ACT_LSS_SEL.B_NAME", row.selected2);
    values.set("RMT_AUX2_EN.ENABLED.LATCH_R", row.remote2);
    values.pass(RateGroup::R80);
    // A limiter may always take its remote setpoint once that is enabled.
    ASSERT_EQ(values.number("RMT_AUX_EN.REM_SEL.AND"), row.remote1);
    ASSERT_EQ(values.number("RMT_AUX2_EN.REM_SEL.AND"), row.remote2);
    EXPECT_EQ(values.number("IFACE_OUT_AUX.RMT_AUX_IN_CONTROL.B_NAME"), row.control1)
        << row.selected1 << row.remote1 << row.selected2 << row.remote2;
    EXPECT_EQ(values.number("IFACE_OUT_AUX2.RMT_AUX_IN_CONTROL.B_NAME"), row.control2)
        << row.selected1 << row.remote1 << row.selected2 << row.remote2;
  }
}

// The largest of each term's three gains, and of them all, scales the gain schedule's graph.
TEST_F(DisplayOutputs, GiveTheLargestGains) {
  struct Row {
    std::array<float, 3> p, i, d;  // points 1, 2, 3
    float p1, p2, i1, i2, d1, d2, max1, largest;
  };
  const Row rows[] = {
      {{9, 2, 3}, {1, 4, 2}, {1, 2, 7}, 9, 9, 4, 4, 2, 7, 9, 9},
      {{1, 9, 3}, {1, 2, 8}, {6, 2, 1}, 9, 9, 2, 8, 6, 6, 9, 9},
      {{1, 2, 3}, {5, 1, 2}, {1, 8, 2}, 2, 3, 5, 5, 8, 8, 5, 8},
      {{1, 2, 6}, {1, 2, 3}, {2, 1, 12}, 2, 6, 2, 3, 2, 12, 6, 12},
      {{4, 1, 1}, {7, 1, 1}, {1, 1, 1}, 4, 4, 7, 7, 1, 1, 7, 7},
  };
  for (const Row& row : rows) {
    for (const auto& [term, points] : {std::pair{"P", row.p}, std::pair{"I", row.i}, std::pair{"D", row.d}}) {
      values.set(std::string("SPD_GAINS.") + term + "GAIN_PT1.A_NAME", points[0]);
      values.set(std::string("SPD_GAINS.PT2_Y_") + term + ".A_SW", points[1]);
      values.set(std::string("SPD_GAINS.PT3_Y_") + term + ".A_SW", points[2]);
    }
    passes(1);
    const auto shown = [&](const char* name) {
      return values.number(std::string("IFACE_OUT_SPEED.") + name + ".A_MAX");
    };
    EXPECT_EQ(shown("P_MAX1"), row.p1);
    EXPECT_EQ(shown("P_MAX2"), row.p2);
    EXPECT_EQ(shown("I_MAX1"), row.i1);
    EXPECT_EQ(shown("I_MAX2"), row.i2);
    EXPECT_EQ(shown("D_MAX1"), row.d1);
    EXPECT_EQ(shown("D_MAX2"), row.d2);
    EXPECT_EQ(shown("MAX1"), row.max1);
    EXPECT_EQ(shown("MAX_GAIN"), row.largest);
  }
}

// A reference left alone for 30 s times out on the 189th pass; the page counts the whole seconds down.
TEST_F(DisplayOutputs, TimeOutAReferenceLeftAlone) {
  values.set("SPDC.MV_REF.OR", 1);
  passes(1);
  EXPECT_EQ(values.number("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 0);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 0);
  values.set("SPDC.MV_REF.OR", 0);
  passes(1);
  EXPECT_EQ(values.number("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 29);
  passes(186);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 0);
  EXPECT_EQ(values.number("IFACE_OUT_SPEED.DIS_TIMEOUT.I_NAME"), 0);
  passes(1);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 0);
  passes(1);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 1);
  passes(1);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 1);
  // A move starts the time anew.
  values.set("SPDC.MV_REF.OR", 1);
  passes(1);
  EXPECT_EQ(values.number("SPDC.DLY_NOMOV.DELAY"), 0);
}

// Each start, unless changes are held, the entered setpoint's rates are taken from the configured off- and on-line
// rates, within 0.01 to 100; the page shows the one of the dynamics in use. The remote setpoint's not-matched rates are
// taken with them: the on-line rate in rpm/s within 0.01 to 1000, and in load units a second over the speed range.
TEST_F(DisplayOutputs, TakeTheSetpointsRatesAtEachStart) {
  struct Row {
    bool hold, holdRemote;
    float offline, online;
    float shownOffline, shownOnline, remote;
    bool offLimited, onLimited, remoteLimited;
  };
  const Row rows[] = {
      {false, false, 7, 9, 7, 9, 9, false, false, false},
      {true, false, 3, 4, 7, 9, 4, false, false, false},
      {false, true, 6, 8, 6, 8, 4, false, false, false},
      {false, false, 100, 150, 100, 100, 150, true, true, false},
      {false, false, 99.9f, 1000, 99.9f, 100, 1000, false, true, true},
      {false, false, 0.011f, 999, 0.011f, 100, 999, false, true, false},
      {false, false, 0.01f, 0.0099f, 0.01f, 0.01f, 0.01f, true, true, true},
  };
  for (const Row& row : rows) {
    play("set CNFG_SETPT.SLOW_RATE_OFFLINE.IN " + std::to_string(row.offline) +
         "; set CNFG_SETPT.SLOW_RATE_ONLINE.IN " + std::to_string(row.online) +
         "; set IFACE_IN_SPEED.HOLD_CHANGES.IN " + std::to_string(row.hold) +
         "; set IFACE_IN_SPEED.HOLD_CHANGES_RMT.IN " + std::to_string(row.holdRemote));
    play("set board.contact.1 0; run 1");  // a tripped unit may stop
    include("include/restart.kest");
    EXPECT_FLOAT_EQ(values.number("SPDC.ENT_RATEOF.SAMP_TUNE"), row.shownOffline) << row.offline;
    EXPECT_FLOAT_EQ(values.number("SPDC.ENTRATEON.SAMP_TUNE"), row.shownOnline) << row.online;
    EXPECT_EQ(values.number("SPDC.ENT_RATEOF.LIMITED"), row.offLimited) << row.offline;
    EXPECT_EQ(values.number("SPDC.ENTRATEON.LIMITED"), row.onLimited) << row.online;
    EXPECT_FLOAT_EQ(values.number("IFACE_OUT_SPEED.RMT_SPD_N_MATCH_RATE.A_NAME"), row.remote) << row.online;
    EXPECT_FLOAT_EQ(values.number("REMOTE.N_MCH_RATE.SAMP_TUNE"), row.remote) << row.online;
    EXPECT_EQ(values.number("REMOTE.N_MCH_RATE.LIMITED"), row.remoteLimited) << row.online;
    for (const auto& [online, shown] : {std::pair{0, row.shownOffline}, std::pair{1, row.shownOnline}}) {
      values.set("SPD_DYN.SW_DYN.B_SW", online);
      passes(1);
      EXPECT_FLOAT_EQ(values.number("IFACE_OUT_SPEED.ENTRD_RATE.A_NAME"), shown) << online;
      EXPECT_FLOAT_EQ(values.number("SPDC.SW_ENTRD_O.A_SW"), shown) << online;
    }
    if (!row.holdRemote) {
      const float range = values.number("RMT_SETPT.RPM_RANGE.MULTIPLY");
      ASSERT_GT(range, 0);
      const float load =
          std::clamp(row.online * values.number("IFACE_IN_SPEED.MAX_LOAD.A_NAME") / range, 0.01f, 1000.0f);
      EXPECT_NEAR(values.number("IFACE_OUT_SPEED.RMT_KW_N_MATCH_RATE.A_NAME"), load, load * 1e-5f) << row.online;
    }
  }
}

// An idle level is shown complete while its hold timer runs and the lower of the reference and the filtered speed
// plus 30 rpm is still below it.
TEST_F(DisplayOutputs, ShowEachIdleLevelComplete) {
  values.set("SPDC.LAG_SPEED.LAG_TAU", 0);
  // The unit's idle levels are 1000, 1500 and 2000 rpm.
  struct Row {
    float reference, speed;
    std::array<bool, 3> timing, complete;
  };
  const Row rows[] = {
      {999, 5000, {true, true, true}, {true, true, true}},      {1000, 5000, {true, true, true}, {false, true, true}},
      {5000, 969, {true, true, true}, {true, true, true}},      {5000, 970, {true, true, true}, {false, true, true}},
      {999, 5000, {false, true, true}, {false, true, true}},    {1499, 5000, {true, true, true}, {false, true, true}},
      {1500, 5000, {true, true, true}, {false, false, true}},   {1499, 5000, {true, false, true}, {false, false, true}},
      {1999, 5000, {true, true, true}, {false, false, true}},   {2000, 5000, {true, true, true}, {false, false, false}},
      {1999, 5000, {true, true, false}, {false, false, false}},
  };
  for (const Row& row : rows) {
    values.set("IFACE_OUT_SPEED.SPD_REF.A_NAME", row.reference);
    values.set("IFACE_IN_SPEED.SPEED.A_NAME", row.speed);
    values.set("SPDC.A02_TMR.B_ACTION", row.timing[0]);
    values.set("SPDC.A04_TMR.B_ACTION", row.timing[1]);
    values.set("SPDC.A06_TMR.B_ACTION", row.timing[2]);
    passes(60);  // the lag settles
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(values.number("IFACE_OUT_SPEED.IDLE_" + std::to_string(n) + "_CMPL.B_NAME"), row.complete[n - 1])
          << "idle " << n << " at " << row.reference << " rpm and " << row.speed << " rpm";
    }
  }
}

// Seconds become a time value truncated toward zero, the microseconds with the seconds' sign.
TEST_F(DisplayOutputs, ShowTheIdleHoldTimesAsTimes) {
  struct Row {
    float seconds;
    int whole, micro;
  };
  const Row rows[] = {{2.5f, 2, 500000}, {-2.5f, -2, -500000}, {0, 0, 0}, {59.999f, 59, 999000}, {120, 120, 0}};
  for (const Row& row : rows) {
    values.set("IFACE_OUT_SPEED.A02_TMR.A_NAME", row.seconds);
    values.set("IFACE_OUT_SPEED.A04_TMR.A_NAME", row.seconds + 1);
    values.set("IFACE_OUT_SPEED.A06_TMR.A_NAME", row.seconds + 2);
    passes(1);
    EXPECT_EQ(time("IFACE_OUT_SPEED.IDLE1_TIME_TMR.A_TO_T"), std::pair(row.whole, row.micro)) << row.seconds;
    EXPECT_EQ(time("IFACE_OUT_SPEED.IDLE2_TIME_TMR.A_TO_T").first, row.whole + 1) << row.seconds;
    EXPECT_EQ(time("IFACE_OUT_SPEED.IDLE3_TIME_TMR.A_TO_T").first, row.whole + 2) << row.seconds;
  }
}

// The first temperature votes for a hot start from its hot setpoint plus the hysteresis, and against it below the
// lower of the two; a faulted temperature votes against.
TEST_F(DisplayOutputs, VoteForAHotStart) {
  passes(1);
  const float hot = values.number("IFACE_IN_START.TT1_HOT_SP.A_NAME");
  struct Row {
    float hysteresis, above;  // the temperature, above the hot setpoint
    bool faulted, vote;
  };
  const Row rows[] = {
      {0, 0, false, true},      {0, -0.5f, false, false},  {5, 4.5f, false, false},   {5, 5, false, true},
      {5, 0.5f, false, true},   {5, -0.5f, false, false},  {-5, -0.5f, false, false}, {-5, 0, false, true},
      {-5, -4.5f, false, true}, {-5, -5.5f, false, false}, {0, 1, false, true},       {0, 1, true, false},
      {0, 1, false, true},
  };
  for (const Row& row : rows) {
    values.set("TURB_TEMP.HOT_1.HYSTER", row.hysteresis);
    values.set("IFACE_IN_START.TEMP1.A_NAME", hot + row.above);
    values.set("IFACE_IN_START.TEMP1_FLT.B_NAME", row.faulted);
    passes(1);
    EXPECT_EQ(values.number("TURB_TEMP.HOT_1_FLT.B_SW"), row.vote) << row.hysteresis << " " << row.above;
  }
}

}  // namespace
}  // namespace kest
