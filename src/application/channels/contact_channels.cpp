// The configuration of the twenty contacts, and what follows from it: which functions have a contact, and where each
// contact's time stamp goes.
#include "application/patterns/channel_function.h"

namespace kest::application {
namespace {

constexpr int kContacts = 20;
// The catalogue is padded with spares up to this number, and the tool's choice and the table of
// time stamp slots end here too.
constexpr int kLastFunction = 66;
constexpr int kLastWizardFunction = 60;
// Functions 64 to 66 can be chosen but have no output on BI_FUNC_USED, so a flag given to one of
// them in the catalogue would never be named.
constexpr int kRoutedFunctions = 63;

// External trip 1 is contact 1. Trips 2 to 10 are functions, and the external alarms follow them.
constexpr int kFirstTripFunction = 33, kLastTripFunction = 41;
constexpr int kExternalAlarms = 9;
// The external trips take slots 1 to 10, so 11 receives the stamps of contacts that are not trips.
constexpr int kDiscardSlot = 11;
// Function 33 gives trip 2 and function 41 gives trip 10. The result means a trip only within that
// range.
constexpr int tripOfFunction(int function) { return function - kFirstTripFunction + 2; }

struct ContactFunction {
  std::string text;
  // A function without a flag can still be chosen, but contactChannels makes no name for its use,
  // as with 60 and 61.
  std::string usedFlag = {};  // on the sheet BI_MUX
  int task = 25;              // of that flag
};

// In the order of their numbers, from 1.
std::vector<ContactFunction> contactFunctions() {
  // An entry's position is its number, the first being function 1. Adding or removing one here
  // shifts the trips and alarms appended below, while kFirstTripFunction would still say 33.
  std::vector<ContactFunction> functions{
      {"---Not Used---"},
      {"Reset Command", "RESET_USED"},
      {"Speed Raise Command", "SPD_RAISE_USED"},
      {"Speed Lower Command", "SPD_LWR_USED"},
      {"Generator Breaker", "GEN_BRKR_USED"},
      {"Utility Tie Breaker", "UTL_BRKR_USED"},
      {"Overspeed Test", "OVSPD_USED"},
      {"External Run", "EXT_RUN_USED"},
      {"Start Permissive 1", "START_PERM_USED"},
      {"Idle / Rated Command", "IDLE_RATED_USED"},  // 10
      {"Halt/Continue Auto Start", "HALT_CNTIN_USED"},
      {"Override MPU Fault", "OVRD_MPU_USED"},
      {"Select On-Line Dynamics", "ONLINE_DYN_USED"},
      {"Local / Remote", "LOCAL_RMT_USED"},
      {"Rmt Spd Setpt Enable", "RMT_SPD_ENBL_USED"},
      {"Sync Enable", "SYNC_ENBL_USED"},
      {"Freq Control Arm/Disarm", "FREQ_ARM_USED"},
      {"Casc Setpt Raise", "CASC_RAISE_USED", 24},
      {"Casc Setpt Lower", "CASC_LWR_USED", 24},
      {"Casc Control Enable", "CASC_ENBL_USED", 24},  // 20
      {"Rmt Casc Setpt Enable", "RMT_CASC_ENBL_USED"},
      {"Aux Setpt Raise", "AUX_RAISE_USED", 23},
      {"Aux Setpt Lower", "AUX_LWR_USED", 23},
      {"Aux Control Enable", "AUX_ENBL_USED", 21},
      {"Rmt Aux Setpt Enable", "RMT_AUX_ENBL_USED"},
      {"Auxiliary 2 Setpoint Raise", "AUX2_RAISE_USED", 23},
      {"Auxiliary 2 Setpoint Lower", "AUX2_LWR_USED", 23},
      {"Spare 28", "AUX2_ENBL_USED", 18},
      {"Remote Auxiliary 2 Enable", "RMT_AUX2_ENBL_USED"},
      {"Valve Limiter Open", "VLV_LMT_OPN_USED"},  // 30
      {"Valve Limiter Close", "VLV_LMT_CLS_USED"},
      {"Controlled Shutdown(STOP)", "USEDL_SD_USED"},
  };
  // The list holds 32 entries at this point, so the first trip lands on 33 as the constant
  // requires, and the nine trips fill 33 to 41.
  for (int function = kFirstTripFunction; function <= kLastTripFunction; ++function) {
    const int trip = tripOfFunction(function);
    functions.push_back({fmt("External Trip {}", trip), fmt("EXT_TRIP_{}_USED", trip)});
  }
  // The alarms become functions 42 to 50. The flags of alarms 1 to 6 go in task 24, those of 7 to
  // 9 in task 25.
  for (int alarm = 1; alarm <= kExternalAlarms; ++alarm) {
    functions.push_back({fmt("External Alarm {}", alarm), fmt("EXT_ALM_{}_USED", alarm), alarm <= 6 ? 24 : 25});
  }
  // These are functions 51 to 61. The padding that follows numbers each spare from the size before
  // it is added: 61 entries give Spare 62, and the last is Spare 66.
  functions.insert(functions.end(), {
                                        {"Spare 51", "SEL_IN_CNTL_USED"},
                                        {"I/H Actuator 1 Fault", "IH_A_FLT_USED"},
                                        {"I/H Actuator 2 Fault", "IH_B_FLT_USED"},
                                        {"Speed Forward Enable", "FEED_FWD_ENBL_USED"},
                                        {"Instant Min Gov/Load Speed", "INST_MIN_USED"},
                                        {"Select Hot Start", "SEL_HOT_USED"},
                                        {"Remote KW Setpoint Enable", "RMT_KW_SP_USED"},
                                        {"Clock SYNC Pulse Contact", "TIME_SYNC_USED"},
                                        {"Enable Rem SP for Isolated PID", "ISO_RMT_ENBL__USED"},
                                        {"Isolated Controller Raise"},  // 60
                                        {"Isolated Controller Lower"},
                                    });
  while (functions.size() < kLastFunction) functions.push_back({fmt("Spare {}", functions.size() + 1)});
  return functions;
}

// Contacts 2, 3 and 4 come with the functions of those numbers.
struct Preset {
  int function;
  const char* usage;
};

// Needs k of at least 2, because k - 2 is the index: contact 3 takes the second preset, function
// 3. Contact 1 is handled by emergencyStopChannel instead.
Preset presetOf(int k) {
  constexpr Preset kPresets[] = {{2, "Reset Command"}, {3, "Raise Speed"}, {4, "Lower Speed"}};
  return k <= 4 ? kPresets[k - 2] : Preset{kNotUsed, "Not Used"};
}

// What contactChannels needs of a contact for its routes: the function selects an output on
// BI_FUNC_USED, and the flag is the value sent to the contact's output on BI_CHAN_USED.
struct Contact {
  Int function;
  Bool used;
};

// Only a contact that is an external trip has its edges stamped.
void stampTrips(const Sheet& channel, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Both comparisons are strict, so the bounds lie one outside the range: above 32 and below 42
  // lets 33 to 41 through. Function 42, the first external alarm, gives false.
  auto fromFirst = channel.I_COMPARE("GT_FUNC", function, kFirstTripFunction - 1).GT;
  auto upToLast = channel.I_COMPARE("LR_FUNC", function, kLastTripFunction + 1).LT;
  channel.pin("DI_TS_FUNC_RANGE_AND", channel.AND("DI_TS_FUNC_RANGE", {fromFirst, upToLast}));
}

Contact contactChannel(Diagram& diagram, int k, const std::vector<Case>& texts, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Preset preset = presetOf(k);
  // Integer division spreads the contacts over tasks 15 to 18, with 2 to 5 in the first and five
  // in each of the others. BI_FUNC_USED, which reads the adopted functions, is in task 18 as well.
  auto channel = diagram.compound(fmt("CNFG_BI.BI_{02}", k), 25 + k).in(R160, 15 + (k - 1) / 5);

  // One window serves the number and, further down, the inversion, so both follow the same
  // enabling signal.
  auto window = copyWindow(channel, "ENA_CONFIG");
  auto chosen = channel.I_NAME(
      "FUNCT", tunable(preset.function, 1, kLastFunction).tool("QT_BI_FUNCT").enumeration("CNFG_BI.QT_BI_FUNCT_Enum"));
  // Lies on the shared sheet CNFG_BI, hence the contact's number in its name. The wizard stops at
  // 60, so functions 61 to 66 can be chosen only through QT_BI_FUNCT.
  auto byWizard =
      channel.sheet("CNFG_BI").I_NAME(fmt("WIZFUN_BI_CH{02}", k), tunable(preset.function, 1, kLastWizardFunction));
  auto adopted = adoptNumber(channel, "BI_FUNCTION", window, offerFunction(channel, "BI_SW", chosen, byWizard),
                             tunable(kNotUsed, 1, kLastFunction));
  auto function = channel.I_NAME("FUNCT_INT", adopted);
  // Contacts 2 to 19 are compared in task 23 and contact 20 in task 24, the task of the
  // demultiplexer BI_CHAN_USED that reads the results.
  auto used = channel.in(R160, k < kContacts ? 23 : 24).I_COMPARE("BI_USED", adopted, kNotUsed).GT;
  channel.pin("FUNCT_INT_OUT", function);
  channel.pin("IS_USED_OUT", used);

  // The texts, the inversion and the trip check are placed far behind the adoption: contacts 2 to
  // 5 in task 102, then four to a task, with 18 to 20 in task 106.
  auto late = channel.in(R160, 102 + (k - 2) / 4);
  stampTrips(late, adopted);
  auto invert = late.B_NAME("INVRT", tunable(false).tool("QT_BI_INVRT"));
  adoptInversion(late, invert, window.enabled);
  late.pin("SIG_INVERTED", invert);
  late.pin("FUNCT_STRING_OUT", late.I_TO_STR("BI_FUN_STRG", adopted, texts, "Not Used"));
  late.pin("TAG_OUT", late.S_NAME("TAG", tunable(fmt("Contact BI{02}", k)).tool("QT_BI_TAG")));
  late.pin("USAGE_OUT", late.S_NAME("USAGE", tunable(preset.usage).tool("QT_BI_USAGE")));
  return {function, used};
}

// Contact 1 trips whatever its function is: the number only decides whether it is shown as used, which 0 is.
Bool emergencyStopChannel(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto config = diagram.sheet("CNFG_BI").in(R160, 23);
  auto chosen = config.I_NAME("BI_FUNCT", tunable(kNotUsed, 0, 1).tool("BI01_FUNCT"));
  auto function = adoptNumber(config, "BI01_FUNCTION", {}, chosen, tunable(kNotUsed, 0, 1));

  auto late = config.in(R160, 50);
  // The list has one entry, for number 1. The number 0 lies outside it and gets the other text,
  // Emergency Stop.
  late.I_TO_STR("BI01_FUN_STRG", function, {"Not Used"}, "Emergency Stop");
  late.S_NAME("BI01_TAG", tunable("Contact BI01").tool("QT_BI01_TAG"));
  late.S_NAME("BI01_USAGE", tunable("Main Shutdown").tool("QT_BI01_USAGE"));

  // A simulation has nothing wired to the contact, which would otherwise trip it.
  auto invert = late.B_NAME("BI01_INVRT", tunable(false).tool("QT_BI01_INVRT"));
  late.OR("INVRT_OR_SIM", {adoptInversion(late, invert, "KESTK9T_IO.IOLOCK_PWRUP.OR"), "SPEED_SIM.ENA__SIM.B_NAME"});

  // LT, where the other contacts use GT: the choice here is 0 or 1, and 0, which is below
  // kNotUsed, counts as used.
  return config.I_COMPARE("BI01_USED", function, kNotUsed).LT;
}

// The slot of the trips' time stamps into which a contact writes. Every function has an entry, so that a contact which
// ceases to be a trip gives up that trip's slot.
void timeStampSlot(const Sheet& mux, int k, const Int& function, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Index f - 1 belongs to function f: slots[32] to slots[40] are set to 2 to 10, and the other 57
  // entries keep 11.
  Ints slots(kLastFunction, Int(kDiscardSlot));
  for (int f = kFirstTripFunction; f <= kLastTripFunction; ++f) slots[f - 1] = tunable(tripOfFunction(f), -200, 200);
  mux.I_MUX_N(fmt("BI_{02}_TRIP", k), function, slots);
}

}  // namespace

void contactChannels(Diagram& diagram) {
  const auto functions = contactFunctions();
  std::vector<Case> texts;
  for (const ContactFunction& function : functions) texts.push_back(function.text);
  // contactChannel refers to this enumeration by the same string, and contacts 2 to 20 share it.
  diagram.enumeration({"CNFG_BI.QT_BI_FUNCT_Enum", texts, "Not Used"});

  auto mux = diagram.sheet("BI_MUX").in(R160, 24);
  // Contact 1 is permanently external trip 1, so its slot is a constant and is not looked up by
  // function.
  mux.in(R160, 23).I_NAME("BI01_TS_SEL", 1);
  // Contact 1 adds no route here, since its number is not taken from the catalogue. This entry
  // stands for kNotUsed itself, and the loop appends one for each contact from 2 on.
  std::vector<Route<bool>> byFunction{{tunable(kNotUsed, 0, 1), True}};
  std::vector<Route<bool>> byChannel{{tunable(1, 1, kContacts), emergencyStopChannel(diagram)}};
  for (int k = 2; k <= kContacts; ++k) {
    auto [function, used] = contactChannel(diagram, k, texts);
    byFunction.push_back({function, True});
    byChannel.push_back({tunable(k, 1, kContacts), used});
    timeStampSlot(mux, k, function);
  }

  // Each route takes a contact's own flag to the output of the same number, so channelUsed[k]
  // reflects contact k as long as the tunable numbers keep their defaults.
  auto channelUsed = mux.B_DEMUX_N("BI_CHAN_USED", {.outputs = kContacts, .routes = byChannel});
  for (int k = 1; k <= kContacts; ++k) mux.B_NAME(fmt("BI_{02}_USED", k), channelUsed[k]);

  // Here the value is the constant True and the contact's function selects the output, so several
  // contacts may lead to the same one. Task 18 is also the earliest that a flag in the catalogue
  // asks for.
  auto functionUsed = mux.in(R160, 18).B_DEMUX_N("BI_FUNC_USED", {.outputs = kRoutedFunctions, .routes = byFunction});
  for (int f = 1; f <= kRoutedFunctions; ++f) {
    // The outputs count from 1 and the vector from 0: functionUsed[33] belongs to functions[32],
    // External Trip 2.
    const ContactFunction& function = functions[f - 1];
    if (!function.usedFlag.empty()) mux.in(R160, function.task).B_NAME(function.usedFlag, functionUsed[f]);
  }
}

}  // namespace kest::application
