// The units that the display shows beside the load, the setpoint and the process values.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr const char* kInMegawatts = "MESSAGE.SEL_MW.B_NAME";
// Counted from 1 in the list of processUnits(): psi, kPa, MW, KW. Reordering that list means
// changing these too.
constexpr int kMegawattCode = 3, kKilowattCode = 4;  // their places among the process units

void loadUnits(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool loadMeasured = "IFACE_OUT_SPEED.KW_DROOP_RDY.B_NAME";
  message.B_TO_STR("LOAD_UNIT",
                   {{message.AND("SEL_MW_DIS", {"DROOP.KW_OK.AND", kInMegawatts}), "MW"}, {loadMeasured, "KW"}}, "%");

  // While the tunable keeps its default of true, this is true, SEL_SP_DI is false and the
  // setpoint's unit is "RPM". Only with it off and load sharing not in control can `loadMeasured`
  // bring up KW or MW.
  auto asSpeed = message.OR("SEL_CTRL", {"LOAD_SHARE.LS_CTRL.AND", tunable(true)});
  auto asLoad = message.B_SW("SEL_SP_DI", asSpeed, {.on = False, .off = loadMeasured});
  message.B_TO_STR("SETPT_UNIT", {{message.AND("SEL_MW_DRP", {kInMegawatts, asLoad}), "MW"}, {asLoad, "KW"}}, "RPM");
}

void processUnits(const Sheet& units, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const char* none = R"("")";
  for (const char* loop : {"AUX", "AUX2", "CASC"}) {
    // `none` is a pair of quotation marks, not an empty text, and also serves for codes outside
    // the list.
    units.I_TO_STR(
        fmt("{}_UNITS", loop), units[fmt("UNIT_{}.I_NAME", loop)],
        {"psi", "kPa", "MW", "KW", "degF", "degC", "t/h", "k#/hr", R"(#"/hr")", "kg/cm2", "bar", "atm", none}, none);
  }
  units.A_SW("KW_UNITS", kInMegawatts, {.on = kMegawattCode, .off = kKilowattCode});
}

}  // namespace

void unitTexts(Diagram& diagram) {
  loadUnits(diagram.sheet("MESSAGE").in(R80, 20));
  processUnits(diagram.sheet("UNITS").in(R160, 93));
}

}  // namespace kest::application
