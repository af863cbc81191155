/*
 * Gives words to two integer signals, a status code and a set of alarm bits. The status takes its
 * text from a fixed list, with "OFF" as the fallback. For the alarms, a text is worked out in
 * advance for each code from 1 up to the highest single alarm, and "None" is the fallback.
 */
#include "application/patterns/tuner_texts.h"

#include <bit>

namespace kest::application {
namespace {

// By bit, from the lowest.
constexpr const char* kAlarms[] = {
    "Rate group not fast enough",        "Exceeded overshoot on test step", "Response to step test sluggish",
    "Act Movement was limited",          "High relative deadtime",          "High process movement in Droop",
    "RESP_TM_LMT too short for response"};
constexpr unsigned kHighestAlarm = 1u << (std::size(kAlarms) - 1);

std::string describeAlarms(unsigned alarms) {
  if (std::has_single_bit(alarms)) return kAlarms[std::countr_zero(alarms)];

  std::string list;
  // A lone bit has returned above, so the highest set bit is below the whole value and the loop
  // still reaches it: 5 gives "1, 4".
  for (unsigned bit = 1; bit < alarms; bit <<= 1) {
    if (alarms & bit) list += (list.empty() ? "" : ", ") + std::to_string(bit);
  }
  return list;
}

}  // namespace

Text tunerStatusText(const Sheet& sheet, Name name, const Int& status, Where call) {
  const CalledFrom scope(call);
  return sheet.I_TO_STR(name, status,
                        {"Ready", "Enabled / Settling", "Step Up Analysis", "Step Down Analysis",
                         "Step Up to Threshold", "Step Down to Threshold", "Calculating Gains",
                         "Using OPID Gains at Setpoint", "Step Test 1 with OPID Gains", "Step Test 1 with OPID Gains",
                         "Fault - Analysis Aborted", "Using OPID Gains at Setpoint", "Step Test 2 with OPID Gains",
                         "Step Test 2 with OPID Gains", "System Settling", "Complete - Using New OPID Gains"},
                        "OFF");
}

Text tunerAlarmText(const Sheet& sheet, Name name, const Int& alarms, Where call) {
  const CalledFrom scope(call);
  std::vector<Case> cases;
  // A case carries no number, only its place, so the codes must be added in order from 1 without a
  // gap.
  for (unsigned code = 1; code <= kHighestAlarm; ++code) cases.emplace_back(describeAlarms(code));
  return sheet.I_TO_STR(name, alarms, cases, "None");
}

}  // namespace kest::application
