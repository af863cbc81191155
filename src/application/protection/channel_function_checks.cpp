// Checks the functions given to the channels: no input function twice, and none whose option is not configured.
#include "application/patterns/configuration_checks.h"
#include "application/protection/function_availability.h"

namespace kest::application {
namespace {

// The function number of a channel without a function. Many channels may have it at once, so the
// search for duplicates has to leave it out on both sides: add() turns it into 0, and the distinct
// numbers are summed from 2 on.
constexpr int kNotUsed = 1;
constexpr int kLastContact = 20, kAnalogInputs = 8, kLastRelay = 8, kAnalogOutputs = 6;

Int contactFunction(int k) { return fmt("CNFG_BI.BI_{02}.FUNCT_INT.I_NAME", k); }
Int analogFunction(int k) { return fmt("CNFG_AI.AI_{02}.FUN_NUM.SAMP_ITUNE", k); }

// Duplicates are found without a search for pairs: the function numbers of the used channels add up to the same as the
// distinct numbers in use exactly when none occurs twice.
class DuplicateSearch {
 public:
  void add(const Sheet& sheet, const std::string& channel, const Int& function, Where call = Where::caller()) {
    const CalledFrom scope(call);
    auto unused = sheet.I_COMPARE(channel + "_NOT_USED", function, kNotUsed).EQ;
    // The first of the two sums is made of these. With functions 5, 5 and 7 on three channels and
    // a fourth one unused, they are 5, 5, 7 and 0, which add up to 17.
    numbers_.push_back(sheet.I_SW(channel + "_SW", unused, {.on = 0, .off = function}));
    // The function number is both the output to write and the value written there. Two channels
    // with function 5 write the same 5 to the same output, so it counts once. The example above
    // then gives 5 + 7 = 12, which differs from 17.
    routes_.push_back({.to = function, .value = function});
  }

  const Ints& numbers() const { return numbers_; }

  // Output k is k while function k is in use, else 0.
  Outputs<int32_t> distinct(const Sheet& sheet, const char* name, int functions, Where call = Where::caller()) const {
    const CalledFrom scope(call);
    return sheet.I_DEMUX_N(name, {.outputs = functions, .routes = routes_});
  }

 private:
  Ints numbers_;
  std::vector<Route<int32_t>> routes_;
};

// Both ends are included, and the numbers are those of the outputs, which count from 1 like the
// functions.
Ints range(const Outputs<int32_t>& outputs, int first, int last) {
  Ints wires;
  for (int k = first; k <= last; ++k) wires.push_back(outputs[k]);
  return wires;
}

void duplicateContacts(const Sheet& first, Where call = Where::caller()) {
  const CalledFrom scope(call);
  DuplicateSearch search;
  // Starts at 2 because contact 1 has a fixed function that cannot be chosen.
  for (int k = 2; k <= kLastContact; ++k) search.add(first, fmt("BI_{02}", k), contactFunction(k));
  auto sum = first.I_ADD("BI_ADD1", search.numbers());

  auto next = first.in(R160, 28);
  auto used = search.distinct(next, "BI_FUNCT", availability::contactInputs().functions);
  // Two adders split the outputs at 50 and together cover each one from 2 to the last exactly
  // once. Output 1 is left out, as it collects the unused channels.
  auto distinctSum = next.I_ADD(
      "BI_ADD4", {next.I_ADD("BI_ADD3", range(used, 51, used.count())), next.I_ADD("BI_ADD2", range(used, 2, 50))});
  auto differ = next.NOT("DUP_BI", next.I_COMPARE("BI_FUNCT_EQ", sum, distinctSum).EQ);
  next.sheet("CNFG_CHECK_BI").B_NAME("DUPLICATDI", differ);
}

void duplicateAnalogInputs(const Sheet& first, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto next = first.in(R160, 31);
  DuplicateSearch search;
  // The first four channels are prepared in the caller's task and the others in the next one,
  // where the sums are made as well. All the numbers are therefore ready when they are added.
  for (int k = 1; k <= kAnalogInputs; ++k) search.add(k <= 4 ? first : next, fmt("AI_{02}", k), analogFunction(k));

  auto sum = next.I_ADD("AI_ADD1", search.numbers());
  auto used = search.distinct(next, "AI_FUNCT", availability::analogInputs().functions);
  auto distinctSum = next.I_ADD("AI_ADD2", range(used, 2, used.count()));
  auto differ = next.NOT("DUP_AI", next.I_COMPARE("AI_FUNCT_EQ", sum, distinctSum).EQ);
  next.sheet("CNFG_CHECK_AI").B_NAME("DUPLICATE_AI", differ);
}

Bool available(const Sheet& check, const std::string& name, const Int& function, const availability::Table& table,
               Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A function that the table does not mention needs no option and counts as available.
  Bools options(static_cast<size_t>(table.functions), True);
  // Functions count from 1 and the vector from 0, so function 7 has its option at index 6. A table
  // entry beyond the table's number of functions throws here, while the diagram is being built.
  for (const auto& need : table.needs) options.at(static_cast<size_t>(need.function - 1)) = need.option;
  return check.B_MUX_N(name, function, options);
}

Bool unavailable(const Sheet& check, const std::string& channel, const Int& function, const availability::Table& table,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  return check.NOT(channel + "_CNFG_ERR", available(check, channel + "_FUNC_CHK", function, table));
}

// Contact 1 and relay 1 have fixed functions, so their errors are only settings.
void contacts(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  sheet.in(R160, 28).B_NAME("DI01CFG_ER", tunable(false));
  for (int k = 2; k <= kLastContact; ++k) {
    // Contacts 2 to 6 are checked in task 29, contacts 7 to 20 in task 30.
    auto check = sheet.in(R160, k <= 6 ? 29 : 30);
    check.B_NAME(fmt("DI{02}CFG_ER", k),
                 unavailable(check, fmt("BI_{02}", k), contactFunction(k), availability::contactInputs()));
  }
}

void analogInputs(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (int k = 1; k <= kAnalogInputs; ++k) {
    const std::string channel = fmt("AI_{02}", k);
    check.B_NAME(channel + "_CFG_ER", unavailable(check, channel, analogFunction(k), availability::analogInputs()));
  }
}

// A relay shows either a state or a level, and only that selection is judged.
void relay(const Sheet& check, int k, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto settings = check.sheet(fmt("CNFG_BO.RELAY_{02}", k));
  const std::string channel = fmt("BO_{02}", k);

  // The block names of relays 2 and 6 break the pattern: BO_02LVL_SW_NOT here and BO_06_NOT_LVL
  // below. A path that refers to them has to use these forms.
  auto showsState = check.NOT(channel + (k == 2 ? "LVL_SW_NOT" : "_LVL_SW_NOT"), settings["USE_LVL_SW.B_NAME"]);
  auto badState = unavailable(check, channel, settings["FUNCT_INT.I_NAME"], availability::relayStates());
  auto stateError = check.AND(channel + (k == 6 ? "_NOT_LVL" : "_CNFG_ERR_AND"), {showsState, badState});

  auto badLevel =
      unavailable(check, channel + "_LVL", settings["OUT_LVL_SW_FUNCT.I_NAME"], availability::relayLevels());
  // Both selections are looked up all the time, so a leftover bad choice in the one not shown has
  // to be masked. This AND does it for the level, the one above for the state.
  auto levelError = check.AND(channel + "_LVL_SW", {settings["OUT_USE_LVL_SW.B_NAME"], badLevel});

  check.B_NAME(fmt("RLY{}ER", k), check.OR(channel + "_ERR", {stateError, levelError}));
}

void relays(const Sheet& sheet, Where call = Where::caller()) {
  const CalledFrom scope(call);
  sheet.in(R160, 31).B_NAME("RLY1ER", tunable(false));
  // The integer division puts two relays in a task: 2 and 3 in 32, 4 and 5 in 33, 6 and 7 in 34,
  // and relay 8 alone in 35.
  for (int k = 2; k <= kLastRelay; ++k) relay(sheet.in(R160, 31 + k / 2), k);
}

void analogOutputs(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (int k = 1; k <= kAnalogOutputs; ++k) {
    const Int function = fmt("CNFG_AO.AO_{02}.FUNCT_INT.I_NAME", k);
    check.B_NAME(fmt("AO{02}CFG_ER", k),
                 unavailable(check, fmt("AO_{02}", k), function, availability::analogOutputs()));
  }
}

// Some driver must have the HP demand, and positioners count.
void valveIsDriven(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Works by exception: the output for the HP demand is true by default, and a channel with that
  // function writes false to it. It stays true only if neither actuator nor positioner has the
  // function.
  auto unassigned = check.B_DEMUX_N("ACT_CNFG_CHK", {.outputs = kHpDemand,
                                                     .routes = {{actuatorFunction(1), False},
                                                                {actuatorFunction(2), False},
                                                                {"CNFG_CAN1.RZV1_FUNCT_INT.I_NAME", False},
                                                                {"CNFG_CAN1.RZV2_FUNCT_INT.I_NAME", False}},
                                                     .defaults = {False, True}});
  check.B_NAME("NO_HP_CNFG", unassigned[kHpDemand]);
}

// The two actuators may not drive the same valve. Positioners do not count.
void valveIsDrivenOnce(const Sheet& check, const std::string& valve, int demand, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Ints counts(kReadout, 0);
  // A lookup table that gives 1 for the demand in question and 0 for the other functions. Each
  // actuator looks up its own function, so the sum is 2 if both drive the valve, and only a sum
  // above 1 is an error.
  counts.at(static_cast<size_t>(demand - 1)) = 1;
  auto drivers = check.I_ADD(valve + "_SUM", {check.I_MUX_N("ACT2_" + valve, actuatorFunction(2), counts),
                                              check.I_MUX_N("ACT1_" + valve, actuatorFunction(1), counts)});
  check.B_NAME(fmt("DUP_{}_CNFG", valve), check.I_COMPARE(valve + "_SUM_CHK", drivers, 1).GT);
}

void actuatorReadout(Diagram& diagram, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::string channel = fmt("ACT_{02}", n);
  auto check = diagram.sheet("CNFG_CHECK_ACT").in(R160, 34 + n);
  auto actuator = diagram.compound("CNFG_ACT." + channel, 10 + n).in(R160, 34 + n);

  // Compared in task 35 for both actuators, while the rest runs in task 35 for the first and 36
  // for the second.
  auto isReadout = check.in(R160, 35).I_COMPARE(channel + "_FUNCT", actuatorFunction(n), kReadout).EQ;
  auto function = actuator.I_NAME("ACT_RO_FUNCT_INT", actuator["RO_FUNCTION.SAMP_ITUNE"]);
  actuator.pin("RO_FUNCT_INT_OUT", function);
  auto bad = check.NOT(channel + "_CNFG_ERR",
                       available(check, channel + "_RO_FUNC_CHK", function, availability::actuatorReadouts()));
  // The readout function matters only while the actuator is used as a readout. A bad choice is
  // ignored as long as the actuator drives a valve.
  check.B_NAME(fmt("ACT{}CFG_ER", n), check.AND(channel + "_RO_ERR", {isReadout, bad}));
}

}  // namespace

void channelFunctionChecks(Diagram& diagram) {
  // Each duplicate search begins one task before the one that holds its result: 27 and 28 for the
  // contacts, 30 and 31 for the analog inputs.
  duplicateContacts(diagram.sheet("CNFG_DUP_CHK_BI").in(R160, 27));
  duplicateAnalogInputs(diagram.sheet("CNFG_DUP_CHK_AI").in(R160, 30));

  contacts(diagram.sheet("CNFG_CHECK_BI"));
  analogInputs(diagram.sheet("CNFG_CHECK_AI").in(R160, 31));
  relays(diagram.sheet("CNFG_CHECK_BO"));
  analogOutputs(diagram.sheet("CNFG_CHECK_AO").in(R160, 35));

  auto drivers = diagram.sheet("CNFG_CHECK_ACT").in(R160, 35);
  valveIsDriven(drivers);
  valveIsDrivenOnce(drivers, "HP", kHpDemand);
  valveIsDrivenOnce(drivers, "HP2", kHp2Demand);
  for (int n : {1, 2}) actuatorReadout(diagram, n);
}

}  // namespace kest::application
