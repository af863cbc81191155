// Two casing temperatures class a start as cold, warm or hot, and permit the sequence to leave each idle.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The numbers select from the cold, warm and hot values that the start schedule lists in this
// order, counted from 1. Changing them here would pick the wrong hold times.
enum Warmth { kCold = 1, kWarm, kHot };

// Callers pass the short name: level("TEMP1") gives IFACE_IN_START.TEMP1.A_NAME. `option` does the
// same for flags.
std::string level(const std::string& name) { return "IFACE_IN_START." + name + ".A_NAME"; }

Bool option(const std::string& name) { return "IFACE_IN_START." + name + ".B_NAME"; }

// It holds when `value` has reached `reference`.
struct Criterion {
  Real value;
  Real reference;
  // While this is true the comparison is ignored and the vote is False.
  Bool faulted;
};

Criterion warmerThan(int sensor, const std::string& setting) {
  return {level(fmt("TEMP{}", sensor)), level(setting), option(fmt("TEMP{}_FLT", sensor))};
}

// The roles are swapped: the setting is the value and the measured difference the reference. With
// a setting of 50, a difference of 30 meets it and one of 60 does not. A fault on either sensor
// spoils the difference, so both are covered.
Criterion closerThan(const std::string& setting) {
  return {level(setting), "IFACE_IN_START.TEMP_DIFF.ABSOLUTE", "IFACE_IN_START.TEMP_1_2_FLT.OR"};
}

// A failed sensor votes against.
Bool met(const Sheet& sheet, const std::string& compare, const std::string& guard, const Criterion& criterion,
         Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto reached =
      sheet.A_COMPARE(compare, criterion.value, {.atLeast = criterion.reference, .hysteresis = tunable(0.0f, -10, 10)});
  return sheet.B_SW(guard, criterion.faulted, {.on = False, .off = reached});
}

// A criterion that is not used stands in nobody's way.
Bool ifUsed(const Sheet& sheet, const std::string& name, const Bool& used, const Bool& vote,
            Where call = Where::caller()) {
  const CalledFrom scope(call);
  // This is the opposite default to that in `met`. A failed sensor thus blocks only where its
  // criterion is in use, because the switch here passes over the False.
  return sheet.B_SW(name, used, {.on = vote, .off = True});
}

void measure(const Sheet& in, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Reals temperatures;
  Bools faults;
  for (int k = 1; k <= 2; ++k) {
    temperatures.push_back(in.A_NAME(fmt("TEMP{}", k), fmt("AI_MUX.START_TEMP_{}.A_NAME", k)));
    faults.push_back(in.B_NAME(fmt("TEMP{}_FLT", k), fmt("AI_MUX.START_TEMP_{}_FLT.B_NAME", k)));
  }
  in.OR("TEMP_1_2_FLT", faults);
  // The absolute value makes it irrelevant which of the two sensors reads higher.
  in.ABSOLUTE("TEMP_DIFF", in.SUBTRACT("TEMP_SUB", temperatures[0], temperatures[1]));
}

void classify(const Sheet& temp, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto useSecond = temp.AND("USE_T2", {option("USE_TT2"), tunable(true)});
  // The difference needs the second sensor, so it counts only where USE_TT2 is set as well.
  auto useDifference = temp.AND("USE_DIFF", {option("USE_TT2"), option("USE_TT_DIFF"), tunable(true)});
  // The votes are combined by AND, so every criterion in use must agree. The first sensor's vote
  // and the name of the difference setting are passed in because they do not follow one pattern
  // for both states.
  const auto votes = [&](const std::string& state, const Bool& first, const std::string& differenceSetting,
                         Where at = Where::caller()) {
    const CalledFrom votesScope(at);
    auto second = met(temp, state + "_2", state + "_2_FLT", warmerThan(2, fmt("TT2_{}_SP", state)));
    auto even = met(temp, state + "_DIFF", state + "_1_2_FLT", closerThan(differenceSetting));
    return Bools{temp["USE_HOT_CONT.B_SW"], ifUsed(temp, fmt("USE_{}_1", state), tunable(true), first),
                 ifUsed(temp, fmt("USE_{}_2", state), useSecond, second),
                 ifUsed(temp, fmt("USE_{}_DIFF", state), useDifference, even)};
  };

  auto hot = temp.AND("GO_HOT", votes("HOT", temp["HOT_1_FLT.B_SW"], "TT_DIFF_HOT"));
  Bools forWarm = votes("WARM", met(temp, "WARM_1", "WARM_1_FLT", warmerThan(1, "TT1_WARM_SP")), "TT_DIFF_WRM");
  forWarm.push_back(option("USE_WARM"));
  // Cold is what remains when warm is not proven, so a vote lost to a failed sensor leads towards
  // the colder class.
  auto notHot = temp.I_SW("SEL_WARM", temp.AND("GO_WARM", forWarm), {.on = int{kWarm}, .off = int{kCold}});
  // Hot is decided last and overrides warm. If both hold, SEL_WARM gives 2 and this switch
  // replaces it with 3.
  temp.I_SW("SEL_HOT", hot, {.on = int{kHot}, .off = notHot});
}

// An override takes a failed sensor, and the difference, out of the permissives.
void idlePermissives(const Sheet& early, const Sheet& late, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto useFirst = early.NOT("TEMP1_NO_OVRD", option("TEMP1_FLT_OVRD"));
  auto secondCounts = early.NOT("TEMP2_NO_OVRD", option("TEMP2_FLT_OVRD"));
  auto useSecond = early.AND("USE_T2", {option("USE_ST2"), secondCounts});
  // One override is enough to drop the difference, since it cannot be trusted without both
  // readings.
  auto useDifference = early.AND("USE_DIFF", {option("USE_ST2"), option("USE_ST_DIFF"), useFirst, secondCounts});

  for (int k = 1; k <= 3; ++k) {
    const std::string idle = fmt("IDLE{}_", k);
    // For idle 3, the difference and the blocks that combine the votes go in the later task. The
    // comparisons of the single sensors stay in the earlier one for all three idles.
    const Sheet& rest = k < 3 ? early : late;
    auto first = met(early, idle + "T1", idle + "T1_FLT", warmerThan(1, idle + "TEMP1_SP"));
    auto second = met(early, idle + "T2", idle + "T2_FLT", warmerThan(2, idle + "TEMP2_SP"));
    auto even = met(rest, idle + "T_DIFF", idle + "T1_T2_FLT", closerThan(idle + "TEMP_DIFF"));
    // With both sensors overridden, all three votes become True and the idle is ready without any
    // temperature.
    auto ready = rest.AND(idle + "READY", {ifUsed(early, idle + "T1_USED", useFirst, first),
                                           ifUsed(rest, idle + "T2_USED", useSecond, second),
                                           ifUsed(rest, idle + "T_DIFF_USED", useDifference, even)});
    // Where start temperatures are not used, the permissive is simply True. The result is not
    // passed on from here; the block is found by its name.
    ifUsed(rest, idle + "READY_USED", option("USE_START_TEMP"), ready);
  }
}

void overrideAlarms(const Sheet& temp, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const std::string name : {"TEMP1_FLT_OVRD", "TEMP2_FLT_OVRD"}) {
    // An override raises the alarm only where it matters: the temperatures must be in use and the
    // unit not shut down.
    auto inEffect = temp.AND(name + "_ALM", {option(name), option("USE_START_TEMP"), option("NOT_SD")});
    temp.ONE_SHOT(name + "_OS", inEffect, {.length = tunable(1.0f, 0, 9e20)});
  }
}

}  // namespace

void startTemperatures(Diagram& diagram) {
  measure(diagram.sheet("IFACE_IN_START").in(R20, 8));
  classify(diagram.sheet("TURB_TEMP").in(R160, 76));

  auto temp = diagram.sheet("START_TEMP");
  // The later task must follow the earlier one, because idle 3 combines votes that are worked out
  // there.
  idlePermissives(temp.in(R160, 91), temp.in(R160, 92));
  overrideAlarms(temp.in(R160, 92));
}

}  // namespace kest::application
