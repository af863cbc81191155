// What each discrete input and input register of the plant's ports serves, the whole of both lists. The images are made
// from these maps, and a master is shown to read them (plant_ports_test), so a row here that differs is a register that
// serves the wrong value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "application/communication/discrete_input_map.h"
#include "application/communication/input_register_map.h"

namespace kest::application {
namespace {

// Registers `first` to `last` serve `pattern` with {} counting from `from`; without {} the one value.
struct Span {
  // Numbers count from 1, as a master's documentation does, not from 0 as addresses on the wire
  // do.
  int first;
  // Included in the range; equal to first where the row describes a single register.
  int last;
  // The name of a source in the diagrams, compared letter by letter with the one in the program's
  // map.
  std::string pattern;
  // The number that first gets. {12, 16, "ALARMS.ANY.SEL_{}", 43} makes 12 serve SEL_43 and 16
  // serve SEL_47. It has no effect on a pattern without {}.
  int from = 0;
};

// Turns the compact table into one entry per register, the same form that program() gives the real
// map, so that compare() can set them side by side. Numbers that no span covers get no entry, and
// that is how a spare register is expressed.
std::map<int, std::string> expand(const std::vector<Span>& spans) {
  std::map<int, std::string> served;
  for (const Span& span : spans) {
    // Runs up to and including last, so a span with equal ends still yields its one register.
    for (int number = span.first; number <= span.last; ++number) {
      // A fresh copy for each number, because the replacement below uses up the placeholder.
      std::string source = span.pattern;
      // Without a placeholder the text is taken as it is. That lets one source serve several
      // registers, as 194 and 195 both serve CONF_VAL_1.ARM_DISARM.AND.
      if (const size_t at = source.find("{}"); at != std::string::npos) {
        // Only the first {} is replaced, and the number has no leading zero: 72 becomes
        // MOD_IO.IN1_100.MULTIPLY. Names that need two digits are built by channels() instead. For
        // register 14 in a span that starts at 12 and counts from 43, the number is 43 + 14 - 12 =
        // 45.
        source.replace(at, 2, std::to_string(span.from + number - span.first));
      }
      // Where spans overlap, the later one replaces the earlier without a word, so a number should
      // be listed once.
      served[number] = source;
    }
  }
  return served;
}

// Channel numbers in names have two digits.
std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Builds rows for sources whose channel number stands in the middle of the name with two digits.
// channels(153, 158, "CNFG_BO.RELAY_", ".ENERGIZE_CMD.B_NAME", 3) gives 153 the name with RELAY_03
// and 158 the one with RELAY_08.
std::vector<Span> channels(int first, int last, const std::string& before, const std::string& after, int from) {
  std::vector<Span> spans;
  // Each register becomes a span of its own with the finished name, which holds no {} and so
  // passes through expand() unchanged. The channel advances with the register, starting at from.
  for (int number = first; number <= last; ++number) spans.push_back({number, number, before + two(from++) + after});
  return spans;
}

// Lets a table mix rows written out by hand with the results of channels() and with rows made in a
// loop. The parts keep their order, which decides which row wins if two cover the same number.
std::vector<Span> joined(std::vector<std::vector<Span>> parts) {
  std::vector<Span> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A template, so that one function reads both maps whatever their container types; it needs only
// rows that can be taken as a Register.
template <class Map>
std::map<int, std::string> program(const Map& map) {
  std::map<int, std::string> served;
  // Keyed by the number in the row, not by its place in the table, so the order of the program's
  // rows does not matter here. If a number occurred twice, the last row would stand.
  for (const Register& row : map) served[row.number] = row.source;
  return served;
}

// Checks every number up to count rather than the entries of one side, so a register that is
// missing from the program and one that is there but not expected both come out as differences.
void compare(const std::map<int, std::string>& expected, const std::map<int, std::string>& actual, int count) {
  for (int number = 1; number <= count; ++number) {
    // Looked up with find(), since the maps are const and a missing number is an ordinary case
    // here.
    const auto want = expected.find(number);
    const auto got = actual.find(number);
    // A gap gets a text of its own: two gaps compare equal, and a gap against a source fails with
    // a message that says which side is spare.
    const std::string wanted = want == expected.end() ? "(spare)" : want->second;
    const std::string served = got == actual.end() ? "(spare)" : got->second;
    // Not fatal, so one run lists all the registers that differ, each by its number.
    EXPECT_EQ(served, wanted) << "register " << number;
  }
  // The map is sorted, so its last key is the highest number served. A row beyond count would be
  // missed by the loop and is caught here. The test for an empty map comes first because there is
  // no last entry to look at then.
  EXPECT_TRUE(actual.empty() || actual.rbegin()->first <= count);
}

// A source may serve more than one number: SPDC.A02_STEP.SFC_STEP stands at both 68 and 71, and
// SPDC.A08_STEP.SFC_STEP at 75 and 119. Such repeats are part of the expected list and should not
// be merged.
TEST(RegisterSources, EveryDiscreteInput) {
  // Numbers left out, such as 87, 120 to 131 and 246, are expected to be spare; giving one a
  // source in the program needs a row here. Similar sources are not always next to each other:
  // contacts 1 to 16 are at 159 to 174, but 17 to 20 at 328 to 331, and relays 3 to 8 are at 153
  // to 158, but relay 2 at 332. The longest span, 262 to 313, covers SEL_69 to SEL_120.
  const std::vector<Span> spans = joined({
      {{1, 1, "ALARMS.ANY.SEL_1"},
       {2, 2, "ALARMS.ANY.SEL_2"},
       {3, 3, "ALARMS.ANY.SEL_7"},
       {4, 4, "ALARMS.ANY.SEL_9"},
       {5, 5, "ALARMS.ANY.SEL_6"},
       {6, 6, "ALARMS.ANY.SEL_4"},
       {7, 7, "ALARMS.ANY.SEL_13"},
       {8, 8, "ALARMS.ANY.SEL_3"},
       {9, 9, "ALARMS.ANY.SEL_8"},
       {10, 10, "ALARMS.ANY.SEL_10"},
       {11, 11, "ALARMS.ANY.SEL_5"},
       {12, 16, "ALARMS.ANY.SEL_{}", 43},
       {17, 17, "ALARMS.ANY.SEL_60"},
       {18, 18, "ALARMS.ANY.SEL_56"},
       {19, 19, "ALARMS.ANY.SEL_59"},
       {20, 20, "ALARMS.ANY.SEL_57"},
       {21, 27, "ALARMS.ANY.SEL_{}", 61},
       {28, 31, "MOD.MOD1.BR_V_{}", 28},
       {32, 37, "ALARMS.ANY.SEL_{}", 32},
       {38, 38, "SIO1.CTC_LTCH.LATCH"},
       {39, 39, "SIO1.ALRM_ACKN.ONE_SHOT"},
       {40, 40, "ALARMS.ANY_ALM.B_NAME"},
       {41, 47, "SHUTDOWNS.ANY.SEL_{}", 1},
       {48, 48, "SHUTDOWNS.ANY.SEL_15"},
       {49, 49, "SHUTDOWNS.ANY.SEL_16"},
       {50, 50, "SHUTDOWNS.ANY.SEL_10"},
       {51, 51, "IFACE_MODE.BDX_HEARTBEAT.B_NAME"},
       {52, 52, "MOD.MOD1.BR_V_52"},
       {53, 53, "SHUTDOWNS.ANY.SEL_13"},
       {54, 54, "SHUTDOWNS.ANY.SEL_14"},
       {55, 55, "SHUTDOWNS.ANY.SEL_8"},
       {56, 56, "SHUTDOWNS.ANY.SEL_9"},
       {57, 57, "SHUTDOWNS.ANY.SEL_17"},
       {58, 58, "SHUTDOWNS.ANY.SEL_18"},
       {59, 59, "MOD.MOD1.BR_V_59"},
       {60, 63, "SHUTDOWNS.ANY.SEL_{}", 19},
       {64, 64, "SHUTDOWNS.ANY_SD.B_NAME"},
       {65, 65, "SIO1.MOD1_OS.ONE_SHOT"},
       {66, 66, "START.IDLE.OR"},
       {67, 67, "SPDC.A01_STEP.SFC_STEP"},
       {68, 68, "SPDC.A02_STEP.SFC_STEP"},
       {69, 69, "SPDC.A07_STEP.SFC_STEP"},
       {70, 70, "SPDC.SR__GE_RAT.A_EQUAL"},
       {71, 71, "SPDC.A02_STEP.SFC_STEP"},
       {72, 72, "SPDC.A03_STEP.SFC_STEP"},
       {73, 73, "SPDC.A04_STEP.SFC_STEP"},
       {74, 74, "SPDC.A07_STEP.SFC_STEP"},
       {75, 75, "SPDC.A08_STEP.SFC_STEP"},
       {76, 76, "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME"},
       {77, 77, "MPU_OVRD.OVRD1_OR.OR"},
       {78, 78, "MPU_OVRD.MPU2_OVRD.B_SW"},
       {79, 79, "IFACE_OUT_SPEED.OST_PERMISSIVE.B_NAME"},
       {80, 80, "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME"},
       {81, 81, "MPU.SPD_GT_MIN.A_COMPARE"},
       {82, 82, "IFACE_OUT_START.IN_CRIT.B_NAME"},
       {83, 83, "IFACE_OUT_SPEED.RMT_SPD_ENABLED.B_NAME"},
       {84, 84, "IFACE_OUT_SPEED.RMT_SPD_ACTIVE.B_NAME"},
       {85, 85, "MESSAGE.RMT_IN_CTL.AND"},
       {86, 86, "RMT_ENBL.RMT_SPD_INH.AND"},
       {88, 88, "SPDC.A06_STEP.SFC_STEP"},
       {89, 89, "IFACE_OUT_START.STARTED_RUN.B_NAME"},
       {90, 90, "BI_MUX.GEN_BRKR_CONT.B_NAME"},
       {91, 91, "IFACE_IN_SPEED.UTIL_TIE.B_NAME"},
       {92, 92, "SPD_SETPT.SYNCH_RATE.OR"},
       {93, 93, "SYNC.SYNC_ENABLED.B_NAME"},
       {94, 94, "LOAD_SHARE.LS_CTRL.AND"},
       {95, 95, "SYNC.SYNC_IH.LATCH1"},
       {96, 96, "IFACE_OUT_START.STARTED.B_NAME"},
       {97, 97, "IFACE_OUT_LOAD.FREQ_ARMD.B_NAME"},
       {98, 98, "FREQ.ISOCH.AND"},
       {99, 99, "RESET.RST.ONE_SHOT"},
       {100, 100, "IFACE_OUT_CASC.ENABLED.B_NAME"},
       {101, 101, "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME"},
       {102, 102, "MESSAGE.CASC_CTL_DELAY.DELAY"},
       {103, 103, "CASC_ENBL.INHIBITED.LATCH1"},
       {104, 104, "IFACE_OUT_CASC.RMT_CAS_EN.B_NAME"},
       {105, 105, "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME"},
       {106, 106, "MESSAGE.CASC_RMT_DELAY.DELAY"},
       {107, 107, "RMT_CAS_EN.RCASC_IH.LATCH1"},
       {108, 108, "AI_MUX.IH_ACT1_USED.B_NAME"},
       {109, 109, "IFACE_OUT_AUX.AUX_ENABLED.B_NAME"},
       {110, 110, "IFACE_OUT_AUX.AUX_IN_CONTROL.B_NAME"},
       {111, 111, "MESSAGE.AUX_INCTRL_DELAY.DELAY"},
       {112, 112, "MESSAGE.IN_CTL_LMT_NC_DELAY.DELAY"},
       {113, 113, "MESSAGE.IN_CTL_LMT_NO_DELAY.DELAY"},
       {114, 114, "IFACE_OUT_AUX.INHIBIT.B_NAME"},
       {115, 115, "IFACE_OUT_AUX.RMT_AUX_ENABLED.B_NAME"},
       {116, 116, "IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME"},
       {117, 117, "MESSAGE.RMT_AUXCTL_DELAY.DELAY"},
       {118, 118, "RMT_AUX_EN.INHIBITED.OR"},
       {119, 119, "SPDC.A08_STEP.SFC_STEP"},
       {132, 132, "SPDC.A05_STEP.SFC_STEP"},
       {137, 137, "HP_LIMTER.AT_MAX.OR"},
       {138, 138, "HP_LIMTER.HP_RAMP.P_LIM_1"},
       {139, 139, "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME"},
       {140, 140, "RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B"},
       {141, 141, "RMT_LOCAL.ANY_MOD_EN.OR"},
       {142, 142, "START.START_PERM.B_NAME"},
       {151, 151, "CNFG_BO.RLY_OUT.B_SW"},
       {152, 152, "BO_MUX.ALARM.B_NAME"}},
      channels(153, 158, "CNFG_BO.RELAY_", ".ENERGIZE_CMD.B_NAME", 3),
      channels(159, 174, "CNFG_BI.BI_", "_KEST.BI_KEST", 1),
      {{175, 175, "IFACE_IN_AUX.AUX_CTRL_EN.B_NAME"},
       {176, 176, "CONF_VAL_1.USE_SYNC.B_NAME"},
       {177, 177, "SIO1.USE_ESD1.B_NAME"},
       {178, 178, "START.MAN_START.B_NAME"},
       {179, 179, "START.AUTO_START.AND"},
       {180, 180, "START.SEMI_AUTO.AND"},
       {181, 181, "CONF_VAL_1.IDLE_RTD.B_NAME"},
       {182, 182, "CONF_VAL_1.AUTO_SEQX.AND"},
       {183, 183, "AI_MUX.INLET_PRESS_USED.B_NAME"},
       {184, 184, "IFACE_IN_SPEED.USE_RMT_SPD_SP.B_NAME"},
       {185, 185, "CONF_VAL_1.USE_LD_SHR.B_NAME"},
       {186, 186, "CNFG_DRIVER.HP2_USED.B_NAME"},
       {187, 187, "CONF_VAL_1.GEN_SET.B_NAME"},
       {188, 188, "IFACE_IN_CASC.USE_CASC.B_NAME"},
       {189, 189, "IFACE_IN_CASC.CAS_RMT.B_NAME"},
       {190, 190, "IFACE_IN_AUX.USE_AUX.B_NAME"},
       {191, 191, "IFACE_IN_AUX.AUX_RMT.B_NAME"},
       {192, 192, "RMT_LOCAL.MOD1_ENB.B_NAME"},
       {193, 193, "BI_MUX.START_PERM_USED.B_NAME"},
       {194, 195, "CONF_VAL_1.ARM_DISARM.AND"},
       {196, 196, "CONF_VAL_1.USE_MPU2.B_NAME"},
       {197, 197, "CNFG_OPERATE.USE_LCL_RMT.B_NAME"},
       {198, 198, "SIO1.LOCAL_TRIP.B_NAME"},
       {199, 199, "CONF_VAL_1.CAS_EN_TRK.AND"},
       {200, 200, "DROOP.KW_OK.AND"},
       {209, 213, "ALARMS.ANY.SEL_{}", 38},
       {214, 214, "ALARMS.ANY.SEL_82"},
       {215, 215, "ALARMS.ANY.SEL_14"},
       {216, 216, "ALARMS.ANY.SEL_16"},
       {217, 217, "ALARMS.ANY.SEL_17"},
       {218, 218, "ALARMS.ANY.SEL_68"},
       {222, 222, "SHUTDOWNS.ANY.SEL_23"},
       {223, 223, "SHUTDOWNS.ANY.SEL_24"},
       {228, 228, "SHUTDOWNS.ANY.SEL_34"},
       {229, 229, "MOD.MOD1.BR_V_229"},
       {233, 233, "SPDC.Z01_STEP.SFC_STEP"},
       {241, 241, "ALARMS.ANY.SEL_15"},
       {242, 242, "ALARMS.ANY.SEL_11"},
       {243, 243, "ALARMS.ANY.SEL_12"},
       {244, 244, "ALARMS.ANY.SEL_18"},
       {245, 245, "ALARMS.ANY.SEL_19"},
       {247, 253, "ALARMS.ANY.SEL_{}", 21},
       {254, 261, "ALARMS.ANY.SEL_{}", 48},
       {262, 313, "ALARMS.ANY.SEL_{}", 69},
       {314, 314, "SHUTDOWNS.ANY.SEL_11"},
       {315, 315, "SHUTDOWNS.ANY.SEL_12"},
       {316, 327, "SHUTDOWNS.ANY.SEL_{}", 29}},
      channels(328, 331, "CNFG_BI.BI_", "_KEST.BI_KEST", 17),
      {{332, 332, "CNFG_BO.RELAY_02.ENERGIZE_CMD.B_NAME"},
       {333, 333, "IFACE_OUT_AUX2.AUX_ENABLED.B_NAME"},
       {334, 334, "IFACE_OUT_AUX2.AUX_IN_CONTROL.B_NAME"},
       {335, 335, "MESSAGE.AUX2_INCTRL_DELAY.DELAY"},
       {336, 336, "MESSAGE.AUX2_IN_CTL_LMT_NC.DELAY"},
       {337, 337, "MESSAGE.AUX2_IN_CTL_LMT_NO.DELAY"},
       {338, 338, "IFACE_OUT_AUX2.INHIBIT.B_NAME"},
       {339, 339, "IFACE_OUT_AUX2.RMT_AUX_ENABLED.B_NAME"},
       {340, 340, "IFACE_OUT_AUX2.RMT_AUX_ACTIVE.B_NAME"},
       {341, 341, "MESSAGE.RMT_AUX2CTL_DELAY.DELAY"},
       {342, 342, "RMT_AUX2_EN.INHIBITED.OR"},
       {343, 343, "IFACE_IN_AUX2.AUX_CTRL_EN.B_NAME"},
       {344, 344, "IFACE_IN_AUX2.USE_AUX.B_NAME"},
       {345, 345, "IFACE_IN_AUX2.AUX_RMT.B_NAME"},
       {346, 346, "IFACE_OUT_SPEED.RMT_KW_ENABLED.B_NAME"},
       {347, 347, "IFACE_OUT_SPEED.RMT_KW_ACTIVE.B_NAME"},
       {348, 348, "MESSAGE.RMT_KW_IN_CTL.AND"},
       {349, 349, "RMT_ENBL.RMT_KW_INH.AND"},
       {350, 350, "IFACE_IN_SPEED.USE_RMT_KW_SP.B_NAME"},
       {351, 351, "AI_MUX.IH_ACT2_USED.B_NAME"},
       {352, 352, "RMT_LOCAL.MOD2_ENB.B_NAME"},
       {353, 353, "RMT_LOCAL.MOD3_ENB.B_NAME"}},
      channels(354, 360, "CNFG_BO.RELAY_", ".OUT_USE_LVL_SW.B_NAME", 2),
      {{361, 364, "SHUTDOWNS.ANY.SEL_{}", 25}},
  });
  // The count comes from the program, so the numbers after the last expected row are checked too
  // if the image grows, and must then be spare or be given rows.
  compare(expand(spans), program(kDiscreteInputMap), kDiscreteInputCount);
}

// Some sources repeat here as well: IFACE_IN_SPEED.IDLE_1.A_NAME serves 13 and 15, and
// SPDC.RATED_SPD.A_SW serves 14 and 23.
TEST(RegisterSources, EveryInputRegister) {
  // The last ten registers come in pairs whose names change together, which a single Span with one
  // running number cannot express, so they are made in a loop.
  std::vector<Span> monitors;
  for (int k = 4; k <= 8; ++k) {
    // Each monitor takes two registers: 4 has 195 and 196, 5 has 197 and 198, and 8 ends at 203
    // and 204. Monitors 1 to 3 are written out in the table below, at 185 to 190.
    const int number = 195 + 2 * (k - 4);
    // The _MODX source comes first and the plain one follows, the same order as in the pairs from
    // 179 to 194. The monitor's number has one digit, so two() is not used.
    monitors.push_back({number, number, "AI_MUX.SIG_MON_" + std::to_string(k) + "_MODX.A_NAME"});
    monitors.push_back({number + 1, number + 1, "AI_MUX.SIG_MON_" + std::to_string(k) + ".A_NAME"});
  }
  // Gaps such as 51 to 59, 63 to 71 and 128 are expected to be spare. Channels again continue at
  // higher numbers: analog inputs 1 to 6 have their codes at 88 to 93, but 7 and 8 at 148 and 149;
  // relays 2 to 6 are at 101 to 105, but 7 and 8 at 150 and 151; contacts 2 to 13 are at 106 to
  // 117, but 14 to 20 at 152 to 158. A new channel therefore cannot be added by just lengthening a
  // span.
  const std::vector<Span> spans = joined({
      {{1, 1, "CONT_MESS.MOD_CONT_PARA.A_MUX_N_1"},
       {2, 2, "KESTK9T_IO.TSS_01.MONITOR"},
       {3, 3, "KESTK9T_IO.TSS_02.MONITOR"},
       {4, 4, "MPU.TURB_SPD.A_NAME"},
       {5, 5, "MOD_SCALE.SPD_PRCT.MULTIPLY"},
       {6, 6, "MOD_SCALE.SETPT_PRCT.MULTIPLY"},
       {7, 7, "SPD_CTRL.SPD_SETPT.A_NAME"},
       {8, 8, "SPD_CTRL.DROOPED_SP.SUBTRACT"},
       {9, 9, "MOD_SCALE.DROOP_100.MULTIPLY"},
       {10, 10, "MOD_SCALE.SPD_100.MULTIPLY"},
       {11, 11, "IFACE_IN_SPEED.MIN_GOV.A_NAME"},
       {12, 12, "IFACE_OUT_SPEED.SPEED_HOLD.A_NAME"},
       {13, 13, "IFACE_IN_SPEED.IDLE_1.A_NAME"},
       {14, 14, "SPDC.RATED_SPD.A_SW"},
       {15, 15, "IFACE_IN_SPEED.IDLE_1.A_NAME"},
       {16, 16, "MOD_SCALE.LO_DLY_X.MULTIPLY"},
       {17, 17, "MOD_SCALE.RT_LO_IDLX.MULTIPLY"},
       {18, 18, "S_AUTOSTRT.S2.A_NAME"},
       {19, 19, "IFACE_IN_SPEED.IDLE_2.A_NAME"},
       {20, 20, "MOD_SCALE.HI_DLY_X.MULTIPLY"},
       {21, 21, "MOD_SCALE.RT_HI_IDLX.MULTIPLY"},
       {22, 22, "S_AUTOSTRT.S6.A_NAME"},
       {23, 23, "SPDC.RATED_SPD.A_SW"},
       {24, 24, "START.RUN_HRS.DIVIDE"},
       {25, 25, "TURB_TIME.TRIP_TIME.A_SW"},
       {26, 26, "MOD_SCALE.CSETPT_SCD.MULTIPLY"},
       {27, 27, "MOD_SCALE.CASC_100.MULTIPLY"},
       {28, 28, "MOD_SCALE.CAS_VL_PRC.MULTIPLY"},
       {29, 29, "MOD_SCALE.CASC_PRCT.MULTIPLY"},
       {30, 30, "MOD_SCALE.CASC_SCALE.A_NAME"},
       {31, 31, "MOD_SCALE.CASC_SCD.MULTIPLY"},
       {32, 32, "MOD_SCALE.RMT_CASC_S.MULTIPLY"},
       {33, 33, "MOD_SCALE.ASETPT_SCD.MULTIPLY"},
       {34, 34, "MOD_SCALE.AUX_100.MULTIPLY"},
       {35, 35, "MOD_SCALE.AUX_VL_PRC.MULTIPLY"},
       {36, 36, "MOD_SCALE.AUX_PRCT.MULTIPLY"},
       {37, 37, "MOD_SCALE.AUX_SCALE.A_NAME"},
       {38, 38, "MOD_SCALE.AUX_SCALED.MULTIPLY"},
       {39, 39, "MOD_SCALE.RMT_AUX_S.MULTIPLY"},
       {40, 40, "IFACE_OUT_SPEED.RMT_SPD_INPUT.A_NAME"},
       {41, 41, "MOD_SCALE.FSP_SCALE_NAME.A_NAME"},
       {42, 42, "MOD_SCALE.FSP_SCALED.MULTIPLY"},
       {43, 43, "MOD_SCALE.LD_SHR_S_NAME.A_NAME"},
       {44, 44, "MOD_SCALE.LD_SHR_SD.MULTIPLY"},
       {45, 45, "MOD_SCALE.KW_SCALE_NAME.A_NAME"},
       {46, 46, "MOD_SCALE.KW_SCALED.MULTIPLY"},
       {47, 47, "MOD_SCALE.VLV_100.MULTIPLY"},
       {48, 48, "MOD_SCALE.LSS_100.MULTIPLY"},
       {49, 49, "MOD_SCALE.ACT1_HSS.MULTIPLY"},
       {50, 50, "MOD_SCALE.ACT2_HSS.MULTIPLY"},
       {60, 60, "MOD_SPD_SP.M1_SP.A_LIMITER"},
       {61, 61, "MOD_SCALE.M1_CAS_SCL.MULTIPLY"},
       {62, 62, "MOD_SCALE.M1_AUX_SCL.MULTIPLY"},
       {72, 77, "MOD_IO.IN{}_100.MULTIPLY", 1},
       {78, 83, "MOD_IO.OUT{}_100.MULTIPLY", 1},
       {84, 84, "MOD_IO.ACT1_100.MULTIPLY"},
       {85, 85, "MOD_IO.ACT2_100.MULTIPLY"},
       {86, 86, "CONT_MESS.MOD_LAST_TRIP.A_MUX_N_1"},
       {87, 87, "UNITS.KW_UNITS.A_SW"}},
      channels(88, 93, "MOD_IO_AI.AI_", "_CNFG.A_MUX_N_1", 1),
      channels(94, 99, "MOD_IO_AO.AO_", "_CNFG.A_MUX_N_1", 1),
      {{100, 100, "MOD_IO_BO.RELAY_01_CNFG.A_MUX_N_1"}},
      channels(101, 105, "MOD_IO_BO.RELAY_", "_SW.A_SW", 2),
      channels(106, 117, "MOD_IO_BI.BI_", "_CNFG.A_MUX_N_1", 2),
      {{121, 121, "MASTER.PART_NUMBER.A_NAME"},
       {122, 122, "MASTER.REV.A_NAME"},
       {123, 123, "S_AUTOSTRT.S4.A_NAME"},
       {124, 124, "IFACE_IN_SPEED.IDLE_3.A_NAME"},
       {125, 125, "MOD_SCALE.HH_DLY_X.MULTIPLY"},
       {126, 126, "MOD_SCALE.RT_HH_IDLX.MULTIPLY"},
       {127, 127, "IFACE_IN_SPEED.MAX_GOV.A_NAME"},
       {129, 129, "MOD_SCALE.IH_SCALE_NAME.A_NAME"},
       {130, 130, "MOD_MSG.UNITS.OUT_3"},
       {134, 134, "FORWARD.SW_DPC_FW.A_SW"},
       {136, 136, "DROOP_SEL.M4DROOPPV.MULTIPLY"},
       {137, 137, "SPDC.RT_TO_MIN.A_NAME"},
       {138, 138, "RATE_TIME.LO_HI_COLD.A_NAME"},
       {139, 139, "RATE_TIME.LO_HI_HOT.A_NAME"},
       {140, 140, "RATE_TIME.HI_MN_COLD.A_NAME"},
       {141, 141, "RATE_TIME.HI_MIN_HOT.A_NAME"},
       {142, 142, "RATE_TIME.HH_MN_COLD.A_NAME"},
       {143, 143, "RATE_TIME.HH_MIN_HOT.A_NAME"},
       {144, 144, "MPU.SPD_DRV.MULTIPLY"},
       {145, 145, "ACCEL.PEAK.A_NAME"},
       {146, 146, "MOD_IO.IN7_100.MULTIPLY"},
       {147, 147, "MOD_IO.IN8_100.MULTIPLY"},
       {148, 148, "MOD_IO_AI.AI_07_CNFG.A_MUX_N_1"},
       {149, 149, "MOD_IO_AI.AI_08_CNFG.A_MUX_N_1"},
       {150, 150, "MOD_IO_BO.RELAY_07_SW.A_SW"},
       {151, 151, "MOD_IO_BO.RELAY_08_SW.A_SW"}},
      channels(152, 158, "MOD_IO_BI.BI_", "_CNFG.A_MUX_N_1", 14),
      {{159, 159, "MOD_SCALE.A2SETPT_SCD.MULTIPLY"},
       {160, 160, "MOD_SCALE.AUX2_100.MULTIPLY"},
       {161, 161, "MOD_SCALE.AUX2_VL_PRC.MULTIPLY"},
       {162, 162, "MOD_SCALE.AUX2_PRCT.MULTIPLY"},
       {163, 163, "MOD_SCALE.AUX2_SCALE.A_NAME"},
       {164, 164, "MOD_SCALE.AUX2_SCALED.MULTIPLY"},
       {165, 165, "MOD_SCALE.RMT_AUX2_S.MULTIPLY"},
       {166, 166, "MOD_SCALE.M1_AUX2_SCL.MULTIPLY"},
       {169, 169, "MOD_SCALE.IHB_SCALE_NAME.A_NAME"},
       {170, 170, "MOD_MSG.UNITS.OUT_5"},
       {171, 171, "IFACE_IN_START.RATE_IDLE2_WARM.A_NAME"},
       {172, 172, "IFACE_IN_START.RATE_IDLE3_WARM.A_NAME"},
       {173, 173, "IFACE_IN_START.RATE_RATED_WARM.A_NAME"},
       {174, 174, "IFACE_IN_START.IR_RATE_COLD.A_NAME"},
       {175, 175, "IFACE_IN_START.IR_RATE_WARM.A_NAME"},
       {176, 176, "IFACE_IN_START.IR_RATE_HOT.A_NAME"},
       {177, 177, "AI_MUX.RMT_KW_SP_MODX.A_NAME"},
       {178, 178, "IFACE_OUT_SPEED.RMT_KW_INPUT.A_NAME"},
       {179, 179, "AI_MUX.EXHAUST_PRES_MODX.A_NAME"},
       {180, 180, "AI_MUX.EXHAUST_PRES.A_NAME"},
       {181, 181, "AI_MUX.HP_FDBK_MODX.A_NAME"},
       {182, 182, "AI_MUX.HP_FDBK.A_NAME"},
       {183, 183, "AI_MUX.HP2_FDBK_MODX.A_NAME"},
       {184, 184, "AI_MUX.HP2_FDBK.A_NAME"},
       {185, 185, "AI_MUX.SIG_MON_1_MODX.A_NAME"},
       {186, 186, "AI_MUX.SIG_MON_1.A_NAME"},
       {187, 187, "AI_MUX.SIG_MON_2_MODX.A_NAME"},
       {188, 188, "AI_MUX.SIG_MON_2.A_NAME"},
       {189, 189, "AI_MUX.SIG_MON_3_MODX.A_NAME"},
       {190, 190, "AI_MUX.SIG_MON_3.A_NAME"},
       {191, 191, "AI_MUX.START_TEMP_1_MODX.A_NAME"},
       {192, 192, "AI_MUX.START_TEMP_1.A_NAME"},
       {193, 193, "AI_MUX.START_TEMP_2_MODX.A_NAME"},
       {194, 194, "AI_MUX.START_TEMP_2.A_NAME"}},
      monitors,
  });
  // Only the names of the sources are compared. That a register carries its source's value times a
  // multiplier is tested through a master in plant_ports_test.
  compare(expand(spans), program(kInputRegisterMap), kInputRegisterCount);
}

}  // namespace
}  // namespace kest::application
