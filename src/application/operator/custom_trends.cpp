// The five trends that the operator picks from a list of values, and how the display draws them.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Bounds the loop in customTrends(); the settings of a trend take their names from its number.
constexpr int kTrendCount = 5;
constexpr int kServiceLevel = 2;

// A setting holds an entry's number, so entries are only ever added at the end. Entry 1 is "nothing".
Reals trendableValues() {
  // These five make up entries 1 to 5, the constant 0 being the "nothing" of entry 1. The taps
  // therefore start at 6.
  Reals values{0, "IFACE_OUT_SPEED.SPD_PID.A_NAME", "IFACE_OUT_CASC.CASC_PID.A_NAME", "IFACE_OUT_AUX.AUX_PID.A_NAME",
               "IFACE_OUT_AUX2.AUX_PID.A_NAME"};
  // Builds the full name of a tap: "SPEED" becomes "AO_MUX.SPEED.A_NAME", which is entry 6.
  // `field` is the output to read, and is given where a block's value is not on A_NAME, as with
  // the A_SW of HP_DMD and HP2_DMD.
  const auto addTaps = [&values](std::initializer_list<const char*> blocks, const char* field = "A_NAME") {
    for (const char* block : blocks) values.push_back(fmt("AO_MUX.{}.{}", block, field));
  };
  addTaps({"SPEED", "SPD_SETPT", "RMT_SPD_SP", "LD_SHARE", "LD_SHARE", "KW_UNIT_LOAD_NAME"});  // from 6
  addTaps({"CASC_IN_NAME", "CASC_SETPT", "RMT_CASC"});                                         // from 12
  addTaps({"AUX_INPUT", "AUX_SETPT", "RMT_AUX", "AUX2_INPUT", "AUX2_SETPT", "RMT_AUX2"});      // from 15
  addTaps({"VALVE_LMT_NAME", "LSS_VALUE"});                                                    // from 21
  addTaps({"HP_DMD", "HP2_DMD"}, "A_SW");                                                      // from 23
  addTaps({"INLET_PRES_NAME", "IH_ACT1_FDBK", "IH_ACT2_FDBK"});                                // from 25
  addTaps({"ISO_VLV_DMD", "ISO_PID_PV", "ISO_PID_SP", "ISO_PID_RMT_SP"});                      // from 28
  addTaps({"RMT_KW_SP", "EXHAUST_PRES", "HP_FDBK", "HP2_FDBK"});                               // from 32
  addTaps({"SIG_MON_1", "SIG_MON_2", "SIG_MON_3", "START_TEMP_1", "START_TEMP_2"});            // from 36
  addTaps({"SIG_MON_4", "SIG_MON_5", "SIG_MON_6", "SIG_MON_7", "SIG_MON_8"});                  // from 41
  return values;
}

// The tool name is derived from the block name, so LINE1_WIDTH is known to the tools as
// QT_LINE1_WIDTH. Renaming the block renames the tool's setting as well.
void displaySetting(const Sheet& trends, const std::string& name, const Tunable<int32_t>& setting,
                    Where call = Where::caller()) {
  const CalledFrom scope(call);
  trends.I_NAME(name, setting.tool("QT_" + name).writeLevel(kServiceLevel));
}

// Gives the number of the entry that trend `n` shows.
Int trendSettings(const Sheet& trends, int n, int entryCount, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto style = trends.in(R160, 60);
  style.B_NAME(fmt("DISP_Y_AXIS{}", n), tunable(true).tool(fmt("QT_DISP_Y_AXIS{}", n)));
  style.S_NAME(fmt("LINE{}_COLOR", n), tunable("Red").tool(fmt("QT_LINE{}_COLOR", n)));
  displaySetting(style, fmt("LINE{}_WIDTH", n), tunable(1, 1, 5));

  // Trends 1 to 3 keep their axis limits in 60, and 4 and 5 in 61. The selection below moves
  // later: only trend 5 has it in 61.
  auto axis = trends.in(R160, n <= 3 ? 60 : 61);
  displaySetting(axis, fmt("TREND{}_Y_MAX", n), tunable(100, -20000, 20000));
  displaySetting(axis, fmt("TREND{}_Y_MIN", n), tunable(0, -20000, 20000));

  // The range ends at the length of the list, 45 entries now, so a setting cannot point past the
  // last one, and adding an entry widens the range by itself. The default of 1 shows nothing until
  // the operator picks a value.
  auto entry = tunable(1, 1, entryCount).tool(fmt("QT_TREND{}_VAR", n)).writeLevel(kServiceLevel);
  return trends.in(R160, n <= 4 ? 60 : 61).I_NAME(fmt("TREND{}_VAR_INT", n), entry);
}

}  // namespace

void customTrends(Diagram& diagram) {
  auto trends = diagram.sheet("CUST_TREND").in(R40, 13);
  auto list = trends.A_LIST("TREND_VARS", trendableValues());
  Reals entries;
  // The list is numbered from 1, so the loop runs up to and including count(). Starting at 0 would
  // shift each choice by one entry.
  for (int k = 1; k <= list.count(); ++k) entries.push_back(list[k]);

  for (int n = 1; n <= kTrendCount; ++n) {
    // Each trend has its own selector over the same entries, so two trends may show the same
    // value. A setting of 6 puts AO_MUX.SPEED.A_NAME on TREND1_VALUE when it is made for trend 1.
    auto selected = trends.A_MUX_N(fmt("TREND{}_SEL", n), trendSettings(trends, n, list.count()), entries);
    trends.A_NAME(fmt("TREND{}_VALUE", n), selected);
  }
  // One time window serves all the trends, so it is set once, outside the loop.
  displaySetting(trends.in(R160, 60), "TIME_WINDOW", tunable(60, 10, 600));
}

}  // namespace kest::application
