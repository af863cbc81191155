// Names for what the analog inputs give, so that the control addresses a function and never a channel.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The 160 ms values of a function. An empty name means that it has no such value.
struct Settings {
  // Selects the output pin in each table: the row for function 5 reads OUT_5 of AI_FUNC_USED,
  // AI_MULT and the others.
  int function;
  int task;
  std::string used;
  std::string stem;  // of _MAX, _MIN and _MODX
  std::string decimals = {};
  std::string units = {};
  // The default copies this row's own task, so a row gives a seventh value only where it must
  // differ. Function 5 is named in task 9 but its _MAX and _MIN in task 7; its two empty strings
  // are needed to reach this position.
  int rangeTask = task;  // earlier where a controller may choose the function as its input
};

// Turns each row into names on the sheet AI_MUX. A row carries its function number itself, so the
// order of the rows does not decide which pin a name reads. There is no row for function 1.
void nameSettings(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Settings rows[] = {
      {2, 9, "RMT_SPD_USED", "RMT_SPD", "RMT_SPD_DECIMALS"},
      {3, 10, "SYNC_IN_USED", "SYNC_INPUT"},
      {4, 10, "SYNC_LS_USED", "SYNC_LD_SHARE"},
      {5, 9, "KW_LOAD_USED", "KW_UNIT_LOAD", "", "", 7},
      {6, 8, "CASC_USED", "CASC_IN"},
      {7, 9, "RMT_CASC_USED", "RMT_CASC", "RMT_CASC_DECIMALS"},
      {8, 7, "AUX1_USED", "AUX_IN"},
      {9, 9, "RMT_AUX1_USED", "RMT_AUX_SP", "RMT_AUX_DECIMALS"},
      {10, 7, "AUX2_USED", "AUX2_IN"},
      {11, 9, "RMT_AUX2_USED", "RMT_AUX2_SP", "RMT_AUX2_DECIMALS"},
      {12, 9, "INLET_PRESS_USED", "INLET_PRES", "", "INL_PR_UNITS", 7},
      {13, 8, "IH_ACT1_USED", "IH_A_PRES", "IHA_QT_DECIMALS", "IHA_ENG_UNITS"},
      {14, 8, "IH_ACT2_USED", "IH_B_PRES", "IHB_QT_DECIMALS", "IHB_ENG_UNITS"},
      {15, 10, "SPD_FF_USED", "SPD_FEED_FWD"},
      {16, 9, "RMT_DROOP_USED", "RMT_DROOP"},
      {17, 9, "RMT_KW_USED", "RMT_KW_SP"},
      {18, 8, "EXH_PRESS_USED", "EXHAUST_PRES", "", "EXH_PR_UNITS", 7},
      {19, 8, "HC_START_USED", "HOT_COLD_TEMP"},
      {20, 8, "HP_FDBK_USED", "HP_FDBK", "HP_FDBK_DECIMALS", "HP_FDBK_UNITS"},
      {21, 8, "HP2_FDBK_USED", "HP2_FDBK", "HP2_FDBK_DECIMALS", "HP2_FDBK_UNITS"},
      {22, 9, "ISO_PID_PV_USED", "ISO_PV", "ISO_QT_DECIMALS", "ISO_ENG_UNITS"},
      {23, 9, "ISO_RMT_SP_USED", "ISO_RMT_SP", "RMT_ISO_DECIMALS"},
      {24, 9, "SIG_MON_1_USED", "SIG_MON_1"},
      {25, 10, "SIG_MON_2_USED", "SIG_MON_2", "", "", 9},
      {26, 10, "SIG_MON_3_USED", "SIG_MON_3"},
      {27, 10, "START_TEMP_1_USED", "START_TEMP_1"},
      {28, 10, "START_TEMP_2_USED", "START_TEMP_2"},
      {29, 10, "SIG_MON_4_USED", "SIG_MON_4"},
      {30, 10, "SIG_MON_5_USED", "SIG_MON_5"},
      {31, 10, "SIG_MON_6_USED", "SIG_MON_6"},
      {32, 10, "SIG_MON_7_USED", "SIG_MON_7"},
      {33, 10, "SIG_MON_8_USED", "SIG_MON_8"},
  };
  // Functions 29 to 33 get a used flag and a _MODX name but no _MAX or _MIN. A row added above 28
  // stays without a range unless this limit moves too.
  constexpr int kLastWithRange = 28;

  for (const Settings& row : rows) {
    auto mux = diagram.sheet("AI_MUX").in(R160, row.task);
    // Captures the row and the sheet by reference, so it is made anew for each row. In the row for
    // function 12, from("AI_MAX") gives the pin AI_MAX.OUT_12.
    const auto from = [&](const char* table) { return mux[fmt("{}.OUT_{}", table, row.function)]; };
    mux.B_NAME(row.used, from("AI_FUNC_USED"));
    mux.A_NAME(row.stem + "_MODX", from("AI_MULT"));
    // Without the check, a row that has no such value would ask for a name made from an empty
    // string.
    if (!row.decimals.empty()) mux.I_NAME(row.decimals, from("QT_DECIMAL_DISP"));
    if (!row.units.empty()) mux.S_NAME(row.units, from("AI_ENG_UNITS"));
    if (row.function <= kLastWithRange) {
      // Only the task of the name changes here; the pin still comes from the same sheet, by way of
      // the lambda.
      mux.in(R160, row.rangeTask).A_NAME(row.stem + "_MAX", from("AI_MAX"));
      mux.in(R160, row.rangeTask).A_NAME(row.stem + "_MIN", from("AI_MIN"));
    }
  }
}

// The 20 ms values of a function, and the tasks that copy them.
struct Signals {
  int function;
  std::string value;
  // Must be filled in for each row, because nameSignals names the fault without testing for an
  // empty string.
  std::string fault;
  std::string percent;
  int task;
  int faultTask = task;
  // The values are positional, so this one can be given only after faultTask: function 12 repeats
  // its 3 in 3, 3, 4 to move the percentage alone to task 4. Function 3, with 5, 3, moves only the
  // fault, and its percentage stays in task 5.
  int percentTask = task;
};

void nameSignals(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A value's name is not always the stem used in the settings table: function 13 has
  // IH_A_PRES_MAX there but IH_ACT1_FDBK here. The number is what ties the two rows together.
  const Signals rows[] = {
      {2, "RMT_SPD_SP", "RMT_SPD_FLT", "RMT_SPD_PCT", 4},
      {3, "SYNC_INPUT", "SYNC_FLT", "SYNC_PCT", 5, 3},
      {4, "SYNC_LD_SHARE", "SYNC_LS_FLT", "SYNC_LS_PCT", 5, 3},
      {5, "KW_UNIT_LOAD", "KW_LOAD_FLT", "KW_UNIT_LOAD_PCT", 3, 2, 4},
      {6, "CASC_IN", "CASC_IN_FLT", "CASC_IN_PCT", 3},
      {7, "RMT_CASC_SP", "RMT_CASC_FLT", "RMT_CASC_PCT", 4},
      {8, "AUX_IN", "AUX1_IN_FLT", "AUX_IN_PCT", 3},
      {9, "RMT_AUX_SP", "RMT_AUX1_FLT", "RMT_AUX_SP_PCT", 4},
      {10, "AUX2_IN", "AUX2_IN_FLT", "AUX2_IN_PCT", 3},
      {11, "RMT_AUX2_SP", "RMT_AUX2_FLT", "RMT_AUX2_SP_PCT", 4},
      {12, "INLET_PRES", "INLET_PRESS_FLT", "INLET_PRES_PCT", 3, 3, 4},
      {13, "IH_ACT1_FDBK", "IH_A_FLT", "IH_A_PRES_PCT", 4},
      {14, "IH_ACT2_FDBK", "IH_B_FLT", "IH_B_PRES_PCT", 4},
      {15, "SPD_FEED_FWD", "SPD_FF_FLT", "SPD_FEED_FWD_PCT", 5},
      {16, "RMT_DROOP", "RMT_DROOP_FLT", "RMT_DROOP_PCT", 4},
      {17, "RMT_KW_SP", "RMT_KW_FLT", "RMT_KW_SP_PCT", 4},
      {18, "EXHAUST_PRES", "EXH_PRESS_FLT", "EXHAUST_PRES_PCT", 3},
      {19, "SPARE", "SPARE19", "HOT_COLD_TEMP_PCT", 5, 5, 3},
      {20, "HP_FDBK", "HP_RDBK_FLT", "HP_FDBK_PCT", 4},
      {21, "HP2_FDBK", "HP2_RDBK_FLT", "HP2_FDBK_PCT", 3},
      {22, "ISO_PV", "ISO_PID_PV_FLT", "ISO_PV_PCT", 4},
      {23, "ISO_RMT_SP", "ISO_PID_SP_FLT", "ISO_RMT_SP_PCT", 4},
      {24, "SIG_MON_1", "SIG_MON_1_FLT", "SIG_MON_1_PCT", 4},
      {25, "SIG_MON_2", "SIG_MON_2_FLT", "SIG_MON_2_PCT", 4},
      {26, "SIG_MON_3", "SIG_MON_3_FLT", "SIG_MON_3_PCT", 4},
      {27, "START_TEMP_1", "START_TEMP_1_FLT", "START_TEMP_1_PCT", 5},
      {28, "START_TEMP_2", "START_TEMP_2_FLT", "START_TEMP_2_PCT", 5},
      {29, "SIG_MON_4", "SIG_MON_4_FLT", "", 4},
      {30, "SIG_MON_5", "SIG_MON_5_FLT", "", 4},
      {31, "SIG_MON_6", "SIG_MON_6_FLT", "", 4},
      {32, "SIG_MON_7", "SIG_MON_7_FLT", "", 5},
      {33, "SIG_MON_8", "SIG_MON_8_FLT", "", 5},
      {34, "", "AI_FLTS_OUT_34_NAME", "", 1},
      {35, "", "AI_FLTS_OUT_35_NAME", "", 1},
  };

  auto mux = diagram.sheet("AI_MUX");
  for (const Signals& row : rows) {
    const auto from = [&](const char* table) { return mux[fmt("{}.OUT_{}", table, row.function)]; };
    // For functions 34 and 35 this is the only name made: their value and percentage are empty,
    // and all three tasks come out as 1.
    mux.in(R20, row.faultTask).B_NAME(row.fault, from("AI_FLTS"));
    if (!row.value.empty()) mux.in(R20, row.task).A_NAME(row.value, from("AI_MUX"));
    // Functions 29 to 33 have a value and a fault but no percentage.
    if (!row.percent.empty()) mux.in(R20, row.percentTask).A_NAME(row.percent, from("AI_PERCENT"));
  }
}

}  // namespace

// The two tables are independent, and nothing compares the functions they cover. A function that
// needs both settings and signals must be given a row in each.
void analogInputFunctions(Diagram& diagram) {
  nameSettings(diagram);
  nameSignals(diagram);
}

}  // namespace kest::application
