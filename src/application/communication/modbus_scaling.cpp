// Brings values into a scale that is useful in a 16-bit register, and notices when a loop's scale factor changes.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// One second is 1/60 of a minute, or 1.66667 hundredths. A hold of 90 s is thus reported as 150,
// meaning 1.50 minutes.
constexpr float kSecondsToHundredthsOfMinutes = 1.66667f;

// How a loop's blocks are named, and where they run.
struct ScaleChange {
  std::string loop;    // AUX_SCALE, AUX_CHGD, LAST_AUX
  std::string pulses;  // AUX_CHG_OS, AUX_RST
  int task;
  // Runs the two resample pulses and the delay between them; resampleOrTask runs the block that
  // joins them.
  int resampleTask;
  int resampleOrTask;
};

struct ScaleChangePulses {
  Bool changed;   // holds off go commands from Modbus
  Bool resample;  // the entered setpoint reads its register anew: at once, and when the master has caught up
};

// A loop's scale factor is that of the analog function which is its process value.
ScaleChangePulses followScale(Diagram& diagram, const ScaleChange& names, Where call = Where::caller()) {
  // Picks the scale factor, compares it with its value one pass earlier and turns a difference
  // into pulses. The loop's INPUT setting does the picking, so choosing another function can raise
  // the pulses just as editing a factor does.
  const CalledFrom scope(call);
  auto scaling = diagram.sheet("MOD_SCALE").in(R160, names.task);
  auto chosen = scaling.A_MUX_N(names.loop + "_SCALE_MUX", fmt("CNFG_{}.INPUT.I_NAME", names.loop),
                                {fmt("AI_MUX.{}_IN_MODX.A_NAME", names.loop), "AI_MUX.KW_UNIT_LOAD_MODX.A_NAME",
                                 "AI_MUX.INLET_PRES_MODX.A_NAME", "AI_MUX.EXHAUST_PRES_MODX.A_NAME"});
  auto scale = scaling.A_NAME(names.loop + "_SCALE", chosen);
  // LAST_ holds the factor from the previous pass, so after a single change the two differ for one
  // pass only. The one-shots below stretch that into pulses long enough to be seen by other tasks.
  auto compared =
      scaling.A_COMPARE(names.loop + "_CHGD", scaling.ZMINUS1("LAST_" + names.loop, scale), {.atLeast = scale});
  auto differs = scaling.NOT(names.loop + "CHGD", compared["A_EQUAL"]);
  auto changed = scaling.ONE_SHOT(names.pulses + "_CHG_OS", differs, {.length = tunable(5.0f, 0, 100)});

  auto later = scaling.in(R160, names.resampleTask);
  auto atOnce = later.ONE_SHOT(names.pulses + "_RST", differs, {.length = 1.0f});
  // The delay runs on the `changed` pulse and must stay shorter than it. With the defaults it
  // expires 2.5 into a pulse of 5, giving the second resample; if the pulse ended first, only the
  // one at once would come.
  auto caughtUp = later.DELAY(names.pulses + "_DLY", changed, {.on = tunable(2.5f, 0, 10)});
  auto again = later.ONE_SHOT(names.pulses + "_RST2", caughtUp, {.length = 1.0f});
  return {changed, scaling.in(R160, names.resampleOrTask).OR(names.pulses + "_RST_OR", {atOnce, again})};
}

// Puts the pulses on the loop's own interface sheet. The block names there are the same for AUX
// and AUX2, so only the sheet tells the loops apart.
void followAuxiliaryScale(Diagram& diagram, const ScaleChange& names, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const ScaleChangePulses pulses = followScale(diagram, names);
  auto loop = diagram.sheet("IFACE_IN_" + names.loop);
  loop.in(R160, names.task).B_NAME("AUX_CHG_OS", pulses.changed);
  loop.in(R160, names.resampleOrTask).B_NAME("AUX_RST_OR", pulses.resample);
}

// The ends of a span come halved, so that the widest one cannot overflow.
struct Span {
  Real halfOfLowEnd;
  // 100 divided by half the span, to match a value that has been halved as well.
  Real percentPerHalfUnit;
};

// The names are passed in because they follow no common pattern across loops and signals.
struct PercentBlocks {
  std::string halved;
  std::string aboveLowEnd;
  std::string percent;
};

// 0 to 10000 over the span.
void percentOfSpan(const Sheet& scaling, const Real& value, const Span& span, const PercentBlocks& names,
                   Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The value is halved to match the low end. For a span of 200 to 600 and a value of 300: 150 -
  // 100 = 50, the factor is 100 / 200 = 0.5, and 0.5 * 100 * 50 = 2500, or 25.00 percent. A value
  // below the low end comes out negative.
  auto above = scaling.SUBTRACT(names.aboveLowEnd, scaling.DIVIDE(names.halved, value, 2), span.halfOfLowEnd);
  scaling.MULTIPLY(names.percent, {span.percentPerHalfUnit, 100, above});
}

void auxiliaryReport(const Sheet& scaling, const std::string& loop, const std::string& scaledSetpoint,
                     Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto outputs = scaling.sheet("IFACE_OUT_" + loop);
  // The factor that followScale chose for this loop, found by name. Both functions must therefore
  // keep the _SCALE suffix and the MOD_SCALE sheet.
  const Real scale = scaling[loop + "_SCALE.A_NAME"];
  const Real setpoint = outputs["AUX_SP.A_NAME"];
  const Real input = fmt("AI_MUX.{}_PV.A_NAME", loop);
  const Span span{loop + "_CTRL.MINSP_DIV2.DIVIDE",
                  scaling.DIVIDE(loop + "_RANGE", 100, loop + "_CTRL.AUX_MAX.SUBTRACT")};

  percentOfSpan(scaling, setpoint, span, {loop + "SP_DIV2", loop + "_SP_SCL", loop + "_PRCT"});
  percentOfSpan(scaling, input, span, {loop + "_RNG_SCL", loop + "_PV_SCL", loop + "_VL_PRC"});
  scaling.MULTIPLY(loop + "_100", {outputs["AUX_PID.A_NAME"], 100});
  // The block name is a parameter because it does not contain the loop's full name: ASETPT_SCD for
  // AUX, A2SETPT_SCD for AUX2.
  scaling.in(R160, 82).MULTIPLY(scaledSetpoint, {scale, setpoint});
  scaling.MULTIPLY(loop + "_SCALED", {input, scale});
  scaling.MULTIPLY(fmt("M1_{}_SCL", loop), {loop + "_ENTRD.M1_SMP_TUN.SAMP_TUNE", scale});
  scaling.MULTIPLY(fmt("RMT_{}_S", loop), {outputs["REMOTE_AUX_SP.A_NAME"], scale});
}

void cascadeReport(const Sheet& scaling, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real scale = scaling["CASC_SCALE.A_NAME"];
  const Real setpoint = "IFACE_OUT_CASC.CASC_SP.A_NAME";
  const Real input = "IFACE_IN_CASC.CASC_IN_NAME.A_NAME";
  // As for the auxiliary loops, the divisor must be half the span, since percentOfSpan works on
  // halved values.
  const Span span{"CASC_CTRL.MINSP_DIV2.DIVIDE", scaling.DIVIDE("CASC_RANGE", 100, "CASC_CTRL.MAX_CASC.SUBTRACT")};

  percentOfSpan(scaling, setpoint, span, {"SP_DIV2", "CAS_SP_SCL", "CASC_PRCT"});
  percentOfSpan(scaling, input, span, {"CASC_RNG_SCL", "CAS_PV_SCL", "CAS_VL_PRC"});
  scaling.MULTIPLY("CASC_100", {"IFACE_OUT_CASC.CASC_PID.A_NAME", 100});
  scaling.MULTIPLY("CSETPT_SCD", {setpoint, scale});
  scaling.MULTIPLY("CASC_SCD", {input, scale});
  scaling.MULTIPLY("M1_CAS_SCL", {"CASC_ENTRD.M1_SMP_TUN.SAMP_TUNE", scale});
  scaling.MULTIPLY("RMT_CASC_S", {"IFACE_OUT_CASC.REMOTE_CAS_SP.A_NAME", scale});

  // The other way: the setpoint that a master has written, in engineering units.
  scaling.DIVIDE("CASC_MOD1", "MOD.MOD1.AW_V_2", scale);
}

// Each signal is served together with its scale factor.
void processSignals(const Sheet& scaling, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Makes a named copy of the factor, so that a master can read it beside the scaled signal, and
  // gives its wire for the multiplication.
  const auto factor = [&](const std::string& name, const std::string& function, Where at = Where::caller()) {
    const CalledFrom factorScope(at);
    return scaling.A_NAME(name, fmt("AI_MUX.{}_MODX.A_NAME", function));
  };
  // The condition covers the multiplication only. The factor is made on the plain sheet, so it is
  // kept up even when no inlet pressure is used.
  scaling.when("AI_MUX.INLET_PRESS_USED.B_NAME")
      .MULTIPLY("FSP_SCALED", {"AI_MUX.INLET_PRES.A_NAME", factor("FSP_SCALE_NAME", "INLET_PRES")});
  scaling.MULTIPLY("IHA_SCALED", {"AI_MUX.IH_ACT1_FDBK.A_NAME", factor("IH_SCALE_NAME", "IH_A_PRES")});
  scaling.MULTIPLY("IHB_SCALED", {"AI_MUX.IH_ACT2_FDBK.A_NAME", factor("IHB_SCALE_NAME", "IH_B_PRES")});
  scaling.MULTIPLY("KW_SCALED", {"AI_MUX.KW_PV.A_NAME", factor("KW_SCALE_NAME", "KW_UNIT_LOAD")});
  scaling.MULTIPLY("LD_SHR_SD", {"LOAD_SHARE.SCALING.MULTIPLY", factor("LD_SHR_S_NAME", "SYNC_LD_SHARE")});
}

void valveDemands(const Sheet& scaling, Where call = Where::caller()) {
  const CalledFrom scope(call);
  scaling.in(R160, 82).MULTIPLY("ACT1_HSS", {"HP_DRIVER.HP_MAX.A_MIN", 100});
  scaling.in(R160, 82).MULTIPLY("ACT2_HSS", {"HP2_DRIVER.V2_MAX.A_MIN", 100});
  scaling.MULTIPLY("DROOP_100", {"DROOP.DROOP_PV_SW.A_SW", 100});
  scaling.MULTIPLY("LSS_100", {"IFACE_OUT_VLV.LSS_OUT.A_NAME", 100});
  scaling.in(R160, 84).MULTIPLY("SPD_100", {"IFACE_OUT_SPEED.SPD_PID_LSS.A_NAME", 100});
  scaling.in(R80, 21).MULTIPLY("VLV_100", {"HP_LIMTER.HP_RAMP.RAMP", 100});
}

// The hold time of an idle level, and the timer of the chart step that waits there.
void idleHold(const Sheet& scaling, const std::string& level, const std::string& step, Where call = Where::caller()) {
  // `level` names the configured hold and `step` the chart step whose timer counts it, so the two
  // must be passed as a matching pair. The hold time is always reported, the timer only under its
  // condition.
  const CalledFrom scope(call);
  scaling.MULTIPLY(level + "_DLY_X", {fmt("IFACE_OUT_START.{}_DLY_SEC.A_NAME", level), kSecondsToHundredthsOfMinutes});
  scaling.in(R160, 84)
      .when("TIMER.ENABLED.NAND")
      .MULTIPLY(fmt("RT_{}_IDLX", level), {fmt("IFACE_OUT_SPEED.{}_TMR.A_NAME", step), kSecondsToHundredthsOfMinutes});
}

// In hundredths of a percent of the maximum governor speed.
void speeds(const Sheet& scaling, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Real maximum = "IFACE_IN_SPEED.MAX_GOV.A_NAME";
  // The ratio is taken first and then scaled: 3600 against a maximum of 4000 gives 0.9, reported
  // as 9000, or 90.00 percent.
  scaling.MULTIPLY("SETPT_PRCT", {scaling.DIVIDE("SETPT", "SPD_CTRL.SPD_SETPT.A_NAME", maximum), 10000});
  scaling.MULTIPLY("SPD_PRCT", {scaling.DIVIDE("SPEED", "MPU.TURB_SPD.A_NAME", maximum), 10000});
}

void unitCodes(const Sheet& units, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto chosen = [&](const std::string& name, Where at = Where::caller()) {
    const CalledFrom chosenScope(at);
    return units.I_NAME(name, tunable(13, 1, 13));
  };
  // Position decides which output carries which unit: auxiliary, cascade, C4B, second auxiliary,
  // IHB. New entries belong at the end, or the existing ones move.
  units.sheet("MOD_MSG").I_TO_AN("UNITS", {chosen("UNIT_AUX"), chosen("UNIT_CASC"), "C_DRIVER.C4B.I_NAME",
                                           chosen("UNIT_AUX2"), "CNFG_DRIVER.IHB_UNITS.I_NAME"});
}

}  // namespace

void modbusScaling(Diagram& diagram) {
  followAuxiliaryScale(diagram,
                       {.loop = "AUX2", .pulses = "AUX2", .task = 19, .resampleTask = 19, .resampleOrTask = 20});
  followAuxiliaryScale(diagram, {.loop = "AUX", .pulses = "AUX", .task = 22, .resampleTask = 22, .resampleOrTask = 22});
  // Cascade skips the copies on an interface sheet, and the returned pulses are not used here. The
  // blocks exist all the same, as CAS_CHG_OS and CAS_RST_OR on MOD_SCALE.
  followScale(diagram, {.loop = "CASC", .pulses = "CAS", .task = 47, .resampleTask = 48, .resampleOrTask = 48});

  auto scaling = diagram.sheet("MOD_SCALE").in(R160, 83);
  unitCodes(diagram.sheet("UNITS").in(R160, 82));
  auxiliaryReport(scaling, "AUX2", "A2SETPT_SCD");
  auxiliaryReport(scaling, "AUX", "ASETPT_SCD");
  cascadeReport(scaling);
  processSignals(scaling);
  valveDemands(scaling);
  idleHold(scaling, "LO", "A02");
  idleHold(scaling, "HI", "A04");
  idleHold(scaling, "HH", "A06");
  speeds(scaling.in(R160, 84));
}

}  // namespace kest::application
