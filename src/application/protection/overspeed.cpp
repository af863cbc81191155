// The overspeed trip, its test, and the memory of the highest speed. An internal test proves this trip; an external
// test bypasses it to prove the turbine's own device, and then only the test limit protects.
#include "application/patterns/operator_commands.h"
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

constexpr const char* kTestPermitted = "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME";

// The test limit trips in every mode, and does so on the reference too.
void trip(const Sheet& ospd, const Bool& armed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto atTripLevel = ospd.A_COMPARE("OSPD_LEVEL", kSpeed, {.atLeast = "CNFG_SETPT.OSPD_TRIP.A_NAME"});
  auto overspeed = ospd.AND("OSPD_SD", {armed, atTripLevel});

  auto higher = ospd.A_MAX("SPD_OR_SP", {kSpeed, "IFACE_OUT_SPEED.SPEED_REF.A_NAME"});
  auto atTestLimit = ospd.A_COMPARE("OSPD_MAX_LIM", higher, {.atLeast = "CNFG_SETPT.OST_LIMIT.A_NAME"});
  ospd.in(R10, 5).OR("OSPD_SD_OR", {overspeed, atTestLimit, atTestLimit["A_EQUAL"]});
}

// The contact must be held closed. Once the test has ended, it has to be opened before it can ask again.
Bool contactDemand(const Sheet& ospd, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto contact = ospd.B_NAME("CONTACT", "BI_MUX.OVSPD_CONT.B_NAME");
  auto testEnded = onRise(ospd, "PLS_OFF", ospd.NOT("NOT_ACTV", kTestPermitted));
  auto fresh = ospd.LATCH_R("LATCH_DMD", {.set = onRise(ospd, "PLS_ON", contact), .reset = testEnded});
  return ospd.AND("AND_OK", {contact, "RMT_LOCAL.SEL_CONT.B_SW", fresh});
}

Bool commandPulse(const Sheet& ospd, const char* command, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto given = ospd.B_NAME(command, fmt("IFACE_IN_SPEED.{}.B_NAME", command));
  return ospd.ONE_SHOT(fmt("{}_OS", command), given, {.length = 0.5f});
}

Bool testCancelled(const Sheet& ospd, const Sheet& commands, const Bool& byContact, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto released = onRise(commands, "CONT_PLS_DIS", commands.NOT("NO_OST_CONT", byContact));
  auto disabled = commands.OR("DISABLE_OST", {"IFACE_IN_SPEED.DISABLE_OST.B_NAME", released});
  return ospd.OR("OR_DISABLE", {"SHUTDOWNS.ANY_SD.B_NAME", "SPDC.REM_ACT.NOT", "SPDC.SR_MXGGRRE.A_COMPARE",
                                "IFACE_IN_SPEED.GEN_BRKR.B_NAME", "SPDC.SH_OSPDOFF.ONE_SHOT", disabled});
}

// Latches the demands for the speed chart, and gives whether the trip level is armed.
Bool armedUnlessTesting(const Sheet& ospd, const Sheet& commands, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto byContact = contactDemand(commands);
  auto cancelled = testCancelled(ospd, commands, byContact);
  auto external = ospd.B_ACTION(
      "OSPD_DMD_EXT",
      {.on = {byContact, commandPulse(commands, "ENABLE_EXT_OST")}, .unless = {cancelled}, .qualifier = kStored});

  auto later = ospd.in(R80, 21);
  auto internal = later.B_ACTION(
      "OSPD_DMD_INT", {.on = {commandPulse(commands, "ENABLE_INT_OST")}, .unless = {cancelled}, .qualifier = kStored});
  auto demanded = later.OR("OSPD_DMD_OR", {external, internal});
  later.NOT("DISABLED", demanded);
  onRise(later, "OSPD_PLS", demanded);

  return ospd.NAND("NAND_TEST", {kTestPermitted, external});
}

void holdPeakSpeed(const Sheet& ospd, const Sheet& commands, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto clear = commands.OR("RST_HOLD", {"IFACE_IN_SPEED.RESET_HOLD.B_NAME", "RESET.PWR_UP_RST.ONE_SHOT"});
  auto peak = ospd.HSS_BUS("SPEED_HOLD", {ospd["LP_BRKR.ZMINUS1"], kSpeed}, {.low = 0, .high = 20000});
  ospd.ZMINUS1("LP_BRKR", ospd.A_SW("HOLD_RST", clear, {.on = 0, .off = peak}));
}

}  // namespace

void overspeed(Diagram& diagram) {
  auto ospd = diagram.sheet("OSPD");
  auto commands = ospd.in(R160, 85);
  trip(ospd.in(R10, 4), armedUnlessTesting(ospd.in(R80, 19), commands));
  holdPeakSpeed(ospd.in(R40, 14), commands);
}

}  // namespace kest::application
