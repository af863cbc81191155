// Offsets the speed setpoint, in rpm, from an input that announces a disturbance before the process loop can feel it.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

constexpr const char* kConfigured = "IFACE_IN_LOAD.FWRD_CF.B_NAME";
constexpr const char* kEmergencyConfigured = "FORWARD_EN.ENBLE_EMRG.AND";
// Used for three things below: it permits activity, arms the emergency law and lets OFF_PLS
// through.
constexpr const char* kStartComplete = "SPDC.A08_STEP.SFC_STEP";
constexpr const char* kOffsetAtMinimum = "FORWARD.MN_SPD.A_NAME";
constexpr const char* kOffsetAtMaximum = "FORWARD.MX_SPD.A_NAME";
constexpr const char* kDeadband = "FORWARD.FF_SPD_DB.A_NAME";

// The latch is set by a pulse and reset by levels and pulses. After a failed input has cleared it,
// a contact that stayed closed does not enable it again: the contact must open and close, or
// another command must arrive.
Bool enableLatch(const Sheet& enable, const Bool& inputFailed, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = enable.when(kConfigured);
  auto contact = enable.B_NAME("CONTACT", "BI_MUX.FEED_FWD_ENBL_CONT.B_NAME");
  const auto [closed, opened] = contactEdges(configured, contact, enable.NOT("CI_NOT", contact));

  // The sources share one edge detector, so a source that stays true hides the rise of the others.
  auto on = enable.OR("OR_ENABLE",
                      {closed, "MOD_BW.BW_CMD.SEL_72", tunable(false), "IFACE_IN_LOAD.FORWARD_EN.IN", tunable(false)});
  auto off =
      enable.OR("OR_DISABLE", {opened, "SHUTDOWNS.SD_SHOOT.ONE_SHOT", "MOD_BW.BW_CMD.SEL_73", tunable(false),
                               "IFACE_IN_LOAD.FORWARD_DIS.IN", inputFailed, "SPDC.Z01_STEP.SFC_STEP",
                               "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", "SPDC.A10_STEP.SFC_STEP", "SPDC.EM_MINGOV.AND"});
  return configured.LATCH_R("ENABLED", {.set = onRise(configured, "PLS_ON", on), .reset = off});
}

// An inhibit from cascade-only mode or from the start sequence blocks the action but leaves
// ENABLED set, so no new command is needed once it lifts. A failed input does both: it inhibits
// here and resets the latch.
Bool activeUnlessInhibited(const Sheet& enable, const Bool& enabled, const Bool& inputFailed,
                           Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto forward = enable.sheet("FORWARD");
  auto cascadeOnly = enable.in(R160, 65).B_NAME("IH_CAS", "CNFG_OPERATE.FF_CASCADE_ONLY.B_NAME");
  auto noCascade = enable.NOT("NO_CAS", enable.B_NAME("CAS_ENABLD", "IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME"));
  // SPD_STEP is true when the sequence is in neither A07 nor A08, which keeps the offset out of
  // the rest of the start.
  auto inhibited = enable.OR(
      "IH_FW", {enable.AND("IH_CAS_DIS", {noCascade, cascadeOnly}), "SPDC.SR__LT_MNG.NOT", inputFailed,
                "SHUTDOWNS.ANY_SD.B_NAME", forward.NOR("SPD_STEP", {kStartComplete, "SPDC.A07_STEP.SFC_STEP"})});
  auto active = enable.B_ACTION("ACTIVE", {.on = {enabled}, .unless = {inhibited}});

  // On this pulse the speed reference takes over the offset.
  enable.AND("OFF_PLS", {enable.ONE_SHOT("SH_RST", forward.NOT("NOT_ACT", active), {.length = 1.0f}), kStartComplete});
  return active;
}

// Follows the change of the input. The delayed copy keeps up while inactive, so that the law starts from no change.
Real rateLaw(const Sheet& forward, const Real& input, const Bool& active, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = forward.when(kConfigured);
  auto delay = forward.A_SW("SW_LAG2", active, {.on = forward["LAG_NORMAL.A_NAME"], .off = 0});
  // A steady input gives zero once the lagged copy has caught up. If the input steps from 40 to
  // 52, the change begins at 12 and fades to 0.
  auto change = configured.SUBTRACT("SUB1_VLV", input, configured.LAG_2("LAG1_VLVDL", input, delay));
  // The limits act before the scaling, so they are in units of the input and not in rpm.
  auto limited = configured.A_LIMITER("MIN_MAX", change, {forward["MIN_RATE_N.A_NAME"], forward["MAX_RATE_N.A_NAME"]});
  // With no change the result is B_CV alone, which need not be zero.
  return configured.ADD("ADD_B",
                        {configured.MULTIPLY("MLT_A", {limited, forward["A_CV.DIVIDE"]}), forward["B_CV.SUBTRACT"]});
}

// Follows the level of the input.
Real directLaw(const Sheet& forward, const Real& input, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // With an input of 25, SUB_SPD at 80 and an offset at minimum of -40, the share is 0.25 * 80 =
  // 20 and the offset -20 rpm.
  auto share = forward.MULTIPLY("MLT_DMD", {forward.DIVIDE("DIV_100", input, 100), forward["SUB_SPD.SUBTRACT"]});
  return forward.when(kConfigured)
      .A_LIMITER("LIM_AI", forward.ADD("ADD_MIN", {share, kOffsetAtMinimum}), {kOffsetAtMinimum, kOffsetAtMaximum});
}

// A large and fast rise of the input adds an offset of its own.
Real emergencyLaw(const Sheet& forward, const Real& input, const Bool& armed, const Real& largestOffset,
                  Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = forward.when(kEmergencyConfigured);
  // Unarmed, the delayed copy follows with a short lag, so that little old change is left when the
  // law is armed.
  auto delay = forward.in(R80, 16).A_SW("SW_LAGEM", armed, {.on = forward["LAG_EMER.A_NAME"], .off = 0.2f});
  auto filtered = configured.LAG_2("LAG2_FW", input, tunable(0.5f, 0.1, 10));
  auto change = configured.SUBTRACT("SUB2_VLV", filtered, configured.LAG_2("LAG2_VLVDL", filtered, delay));
  // Only the part of the change above MIN_RATE counts. A falling input, or a rise below that
  // threshold, leaves no positive excess.
  auto excess = forward.SUBTRACT("SUB_MN", change, forward["MIN_RATE.A_NAME"]);
  // Limited to 0 to 1, so the law can only add speed. With a change of 25, MIN_RATE 10 and DELTA
  // 20, the share is 15 / 20 = 0.75; a largest offset of 200 then gives 150 rpm.
  auto share =
      configured.A_LIMITER("LIM_ACTION", configured.DIVIDE("DIV_DELTA", excess, forward["DELTA.SUBTRACT"]), {0, 1});
  auto wanted = forward.A_SW("SW_ON", armed, {.on = configured.MULTIPLY("MLT_MX", {share, largestOffset}), .off = 0});

  auto rate = forward.in(R160, 65).A_NAME("MX_SPD_RTE", "CNFG_OPERATE.EFF_MAX_SPD_RATE.A_NAME");
  // The limited offset is what joins the sum, so a sudden demand climbs at the configured speed
  // rate.
  auto offset = forward.RATE_LIMIT("RAT_LIM", wanted, {.up = rate});
  forward.A_COMPARE("HOLD_EMEG", offset, {.atLeast = 0.1f});
  return offset;
}

// The offset may not carry the setpoint beyond the governor's range.
Real withinGovernorRange(const Sheet& forward, const Real& offset, const Real& largestEmergencyOffset,
                         Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = forward.when(kConfigured);
  const Real reference = "IFACE_OUT_SPEED.SPD_REF.A_NAME";
  // The cap at 0 matters when the reference is already below the minimum: the room would turn
  // positive and force an offset upwards. With a minimum of 3000 and a reference of 3050 the room
  // is -50.
  auto roomBelow = forward.A_MIN("MN", {configured.SUBTRACT("SUB_MNLM", "CNFG_SETPT.MIN_GOV.A_NAME", reference), 0});
  // Mirror image of the lower side: a reference above the maximum leaves no room, instead of a
  // negative limit.
  auto roomAbove = forward.A_MAX("MX", {configured.SUBTRACT("SUB_MAX", "IFACE_IN_SPEED.MAX_GOV.A_NAME", reference), 0});
  // The emergency law may be set to reach further than the normal one, so the larger of the two
  // maxima bounds their sum.
  auto largest = forward.A_MAX("MX_MXLM", {largestEmergencyOffset, kOffsetAtMaximum});
  // The tighter bound wins on each side. An offset at minimum of -100 with a room of -50 gives a
  // low limit of -50.
  return configured.A_LIMITER(
      "LIM_DCPL", offset,
      {forward.A_MAX("MN_SEL", {kOffsetAtMinimum, roomBelow}), forward.A_MIN("MN_MAX", {largest, roomAbove})});
}

}  // namespace

void feedForward(Diagram& diagram) {
  auto forward = diagram.sheet("FORWARD").in(R80, 16);
  // The emergency law, the sum and the final switch run in R40, while the normal laws stay in R80.
  auto fast = forward.in(R40, 13);
  auto enable = forward.sheet("FORWARD_EN");

  auto inputFailed = fast.sheet("FORWARD_EN").B_NAME("AI_FLT", "AI_MUX.SPD_FF_FLT.B_NAME");
  auto enabled = enableLatch(enable, inputFailed);
  auto active = activeUnlessInhibited(enable, enabled, inputFailed);
  // Inhibits do not disarm the emergency law. Its offset is still kept from the output by the
  // switch on active below.
  auto armed = enable.AND("EMERGCY_EN", {kEmergencyConfigured, kStartComplete, enabled});

  auto input = fast.A_NAME("AI_FW", "AI_MUX.SPD_FEED_FWD_PCT.A_NAME");
  auto filtered = forward.when(kConfigured).LAG_2("LAG_BOOST", input, tunable(0.5f, 0, 5));
  auto normal = forward.A_SW("DIRECT", forward["DIRECT_SEL.B_NAME"],
                             {.on = directLaw(forward, filtered), .off = rateLaw(forward, filtered, active)});
  auto largestEmergency = forward.in(R160, 65).A_NAME("SPEED_ATMX", "CNFG_OPERATE.EFF_MX_SPD_OFFSET.A_NAME");
  // The emergency law takes the unfiltered input because it has a filter of its own; a second one
  // in series would delay its answer.
  auto sum = fast.ADD("ADD_DMD", {emergencyLaw(fast, input, armed, largestEmergency), normal});

  // The deadband comes before the governor limits, so the limits have the last word on the size of
  // the offset.
  auto beyondBand = fast.when(kConfigured).A_DEADBAND("DB_RPM", sum, {.band = kDeadband});
  // Going inactive drops the offset to 0 in one step. OFF_PLS marks that moment for the speed
  // reference.
  auto offset =
      fast.A_SW("SW_DPC_FW", active, {.on = withinGovernorRange(forward, beyondBand, largestEmergency), .off = 0});

  // While the offset is at work, the cascade uses its wider deadband.
  forward.A_COMPARE("DB_SEL", forward.ABSOLUTE("ABS_DMD", offset),
                    {.atLeast = forward.ADD("ADD_OFSET", {2, kDeadband})});
}

}  // namespace kest::application
