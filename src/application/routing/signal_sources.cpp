// Chooses where the load, the synchronising signals and the process controllers' inputs come from.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// A signal with a primary and a backup source. Code 1 is no source: as a backup it counts as faulted, so that the
// signal then fails with its primary.
struct RedundantSignal {
  std::string codes;      // the stem of the two settings
  std::string faultStem;  // of _PRIME_FLT and _BCKUP_FLT
  Reals values;           // of the sources, from code 2 on
  Bools faults;
  std::string primary, backup, selected, value;  // the blocks that carry the value
  // The first is set in the task that judges the faults; the second carries the same result out in
  // the value's task.
  std::string allFailed, fault;
};

// Puts the entry for code 1 in front, so that a list written from code 2 on lines up with the
// code. The list comes by value, since chooseSource extends the same faults twice with different
// entries.
template <class T>
Inputs<T> withNoSource(const Input<T>& none, Inputs<T> sources) {
  sources.insert(sources.begin(), none);
  return sources;
}

// Judges the faults in the task of mux and picks the values in valueTask. With primary 2 and
// backup 1, a fault of source 2 makes both fault selections true: the value becomes 0 and the
// fault is raised. With primary 1 the value is 0 and no fault is raised, whatever the backup.
void chooseSource(const Sheet& mux, int valueTask, const RedundantSignal& signal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Int primaryCode = fmt("CNFG_OPERATE.{}1.I_NAME", signal.codes);
  const Int backupCode = fmt("CNFG_OPERATE.{}2.I_NAME", signal.codes);
  auto primaryFailed = mux.B_MUX_N(signal.faultStem + "_PRIME_FLT", primaryCode, withNoSource(False, signal.faults));
  auto backupFailed = mux.B_MUX_N(signal.faultStem + "_BCKUP_FLT", backupCode, withNoSource(True, signal.faults));
  auto failed = mux.AND(signal.allFailed, {primaryFailed, backupFailed});

  auto later = mux.in(R20, valueTask);
  const Reals values = withNoSource(Real(0), signal.values);
  auto primary = later.A_MUX_N(signal.primary, primaryCode, values);
  auto backup = later.A_MUX_N(signal.backup, backupCode, values);
  // The switch looks at the primary alone, so when both have failed the backup's value still
  // passes, and readers must heed the fault published beside it.
  later.A_NAME(signal.value, later.A_SW(signal.selected, primaryFailed, {.on = backup, .off = primary}));
  later.B_NAME(signal.fault, failed);
}

// From an analog input (2), the synchroniser link (3), the load-sharing device (4) or the protection relay (6).
void generatorLoad(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Codes 5 and 7 have no source here: a 0 and a False hold their places, so that code 6 still
  // finds the protection relay. Values and faults must keep the same order and length.
  chooseSource(mux, 3,
               {.codes = "KW_SRC",
                .faultStem = "KW",
                .values = {mux["KW_UNIT_LOAD.A_NAME"], "IFACE_VRSK2.REAL_POWER.A_NAME", "IFACE_PX7.REAL_POWER.A_NAME",
                           0, "IFACE_TQZ.REAL_POWER.A_NAME", 0},
                .faults = {mux["KW_LOAD_FLT.B_NAME"], "IFACE_VRSK2.KW_FAULT.OR", "IFACE_PX7.KW_FAULT.OR", False,
                           "IFACE_TQZ.KW_FAULT.OR", False},
                .primary = "KW_INPUTP_MUX",
                .backup = "KW_INPUTB_MUX",
                .selected = "A_SW",
                .value = "KW_PV",
                .allFailed = "ALL_KW_FAIL",
                .fault = "KWLOAD_PV_FLT"});
}

// In per cent of an analog input's span (2), or the speed bias of the synchroniser link (3).
void synchronisingSignals(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Read once for both signals, in the same task 5 in which their values are chosen.
  auto bias = mux.sheet("IFACE_VRSK2").in(R20, 5).A_NAME("SPEED_BIAS", "IFACE_VRSK2.TCP_LINK.AR_V_1_49");
  const Bool linkFailed = "IFACE_VRSK2.LNKFLT_DLY.DELAY";
  chooseSource(mux, 5,
               {.codes = "SYNC_SRC",
                .faultStem = "SYNC",
                .values = {mux["SYNC_PCT.A_NAME"], bias, 0},
                .faults = {mux["SYNC_FLT.B_NAME"], linkFailed, False},
                .primary = "SYNC_PRIM",
                .backup = "SYNC_BCKUP",
                .selected = "SYNC",
                .value = "SYNC_INPUT_PCT",
                .allFailed = "ALL_SYNC_FAIL",
                .fault = "SYNC_PV_FLT"});
  // This signal has its own analog input and settings but shares the link, so a link failure is a
  // fault of both signals wherever they use code 3.
  chooseSource(mux, 5,
               {.codes = "SYNC_LS_SRC",
                .faultStem = "SYNC_LS",
                .values = {mux["SYNC_LS_PCT.A_NAME"], bias, 0},
                .faults = {mux["SYNC_LS_FLT.B_NAME"], linkFailed, False},
                .primary = "SYNC_LS_PRIM",
                .backup = "SYNC_LS_BCKUP",
                .selected = "SYNCLS",
                .value = "SYNC_LD_SHARE_PCT",
                .allFailed = "ALL_SYNCLS_FAIL",
                .fault = "SYNCLS_PV_FLT"});
}

// A controller takes its own analog input (1), the load (2), the inlet pressure (3) or the exhaust pressure (4).
struct Controller {
  // Stem of sheet and block names, as in CNFG_CASC, CASC_IN and CASC_PV.
  std::string name;
  int ownFunction;
  const char* ownText;
  const char* ownFault;
  // Selects the fault, while the value follows the number that chooseInput returns. Both must
  // agree, or a value would be paired with another input's fault.
  const char* faultChoice;
  int choiceTask;
  int rangeTask;
};

constexpr int kLoadFunction = 5, kInletFunction = 12, kExhaustFunction = 18;

// Declares the setting and its texts, and returns the adopted number, 1 to 4, with 1 as the
// default. A text's position is its number, so the lists in describeInput and processInput must
// keep the same order.
Int chooseInput(Diagram& diagram, const Controller& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = diagram.sheet("CNFG_" + loop.name).in(R160, loop.choiceTask);
  const std::string choices = config["QT_INPUT_Enum"];
  diagram.enumeration(
      {choices, {loop.ownText, "Generator Load Input", "Inlet Pressure Input", "Exhaust Pressure Input"}, "none"});
  auto adopted = config.I_LIST("CONFIG_I", {tunable(1, 1, 4).tool("QT_INPUT").enumeration(choices).writeLevel(3)},
                               {.enable = "MASTER.IO_LOCK_OR_PWR.B_NAME"});
  return config.I_NAME("INPUT", adopted[1]);
}

// The range, decimals and units of the chosen input.
void describeInput(const Sheet& mux, const Controller& loop, const Int& choice, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints decimals;
  Texts units;
  for (int function : {loop.ownFunction, kLoadFunction, kInletFunction, kExhaustFunction}) {
    decimals.push_back(mux[fmt("QT_DECIMAL_DISP.OUT_{}", function)]);
    units.push_back(mux[fmt("AI_ENG_UNITS.OUT_{}", function)]);
  }
  auto early = mux.in(R160, loop.choiceTask);
  auto late = mux.in(R160, loop.rangeTask);
  // AUX picks its decimals in task 7 and publishes them in task 8; for the other two loops both
  // tasks are the same.
  late.I_NAME(loop.name + "_QT_DECIMALS", early.I_MUX_N(loop.name + "_DECI", choice, decimals));
  early.S_NAME(loop.name + "_ENG_UNITS", early.S_MUX_N(loop.name + "_UNITS", choice, units));

  for (const char* end : {"_MAX", "_MIN"}) {
    const auto of = [&](const std::string& stem) { return mux[stem + end + ".A_NAME"]; };
    // For CASC and _MAX this picks among CASC_IN_MAX, KW_UNIT_LOAD_MAX, INLET_PRES_MAX and
    // EXHAUST_PRES_MAX, and names the result CASC_MAX. The load's range is that of KW_UNIT_LOAD,
    // whichever source KW_PV has.
    const Reals ends{of(loop.name + "_IN"), of("KW_UNIT_LOAD"), of("INLET_PRES"), of("EXHAUST_PRES")};
    late.A_NAME(loop.name + end, late.A_MUX_N(loop.name + end + "_MUX", choice, ends));
  }
}

void processInput(Diagram& diagram, const Sheet& mux, const Controller& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto choice = chooseInput(diagram, loop);
  describeInput(mux, loop, choice);

  // The load is taken after chooseSource, so a controller on choice 2 follows the load to its
  // backup and sees a fault once both sources have failed.
  const Reals values{mux[loop.name + "_IN.A_NAME"], mux["KW_PV.A_NAME"], mux["INLET_PRES.A_NAME"],
                     mux["EXHAUST_PRES.A_NAME"]};
  const Bools faults{mux[loop.ownFault], mux["KWLOAD_PV_FLT.B_NAME"], mux["INLET_PRESS_FLT.B_NAME"],
                     mux["EXH_PRESS_FLT.B_NAME"]};
  mux.A_NAME(loop.name + "_PV", mux.A_MUX_N(loop.name + "_INPUT_MUX", choice, values));
  mux.B_NAME(loop.name + "_PV_FLT", mux.B_MUX_N(loop.name + "_PV_FLT_SEL", loop.faultChoice, faults));
}

}  // namespace

void signalSources(Diagram& diagram) {
  auto mux = diagram.sheet("AI_MUX").in(R20, 3);
  generatorLoad(mux);
  synchronisingSignals(mux);

  const Controller controllers[] = {
      {"AUX2", 10, "Auxiliary Input", "AUX2_IN_FLT.B_NAME", "IFACE_IN_AUX2.AUX_INPUT_INT.I_NAME", 7, 7},
      {"AUX", 8, "Auxiliary Input", "AUX1_IN_FLT.B_NAME", "IFACE_IN_AUX.AUX_INPUT_INT.I_NAME", 7, 8},
      {"CASC", 6, "Cascade Input", "CASC_IN_FLT.B_NAME", "IFACE_IN_CASC.CASC_INPUT_INT.I_NAME", 8, 8},
  };
  for (const Controller& loop : controllers) processInput(diagram, mux, loop);
}

}  // namespace kest::application
