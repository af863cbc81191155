// What the speed page shows, and the rates and idle levels that are worked out on the way.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kTuningStates = 16;

// One lamp for each stage of the auto-tuner, whose status codes are finer than the page.
void tuningLamps(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto status =
      page.sheet("SPD_CTRL")
          .B_DEMUX_N("QT_STATUS_LEDS", {.outputs = kTuningStates, .routes = {{"SPD_CTRL.SPD_PID.OPTI_STATUS", True}}});
  auto next = page.in(R160, 75);
  next.B_NAME("OPTI_RDY", status[1]);
  next.B_NAME("OPTI_SETTLING", status[2]);
  next.B_NAME("OPTI_STEPS_ALYZ", page.OR("ANLYZ_STEPS", {status[3], status[4]}));
  next.B_NAME("OPTI_STEPS_THRESH", page.OR("DATA_STEPS", {status[5], status[6]}));
  page.B_NAME("OPTI_CALC_GAINS", status[7]);
  page.B_NAME("OPTI_AT_SETPT", page.OR("AT_SETPT", {status[8], status[12]}));
  next.B_NAME("OPTI_STEP_GAINS", next.OR("STEPS", {status[9], status[10], status[13], status[14]}));
  next.B_NAME("OPTI_FAULT_ABORT", status[11]);
  next.B_NAME("OPTI_STEADY", status[15]);
  next.B_NAME("OPTI_CMPLT", status[16]);

  for (int bit : {2, 3, 5, 6}) page.B_NAME(fmt("ALM_{}", 1 << bit), page[fmt("OPTI_ALARMS.OUT_{}_1", bit + 1)]);
}

// The largest gain of the three-point schedule scales its graph.
void largestGain(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto largest = [&](const char* term, Where at = Where::caller()) {
    const CalledFrom largestScope(at);
    auto ofTwo = page.A_MAX(fmt("{}_MAX1", term),
                            {fmt("SPD_GAINS.{}GAIN_PT1.A_NAME", term), fmt("SPD_GAINS.PT2_Y_{}.A_SW", term)});
    return page.A_MAX(fmt("{}_MAX2", term), {ofTwo, fmt("SPD_GAINS.PT3_Y_{}.A_SW", term)});
  };
  auto ofPAndI = page.A_MAX("MAX1", {largest("P"), largest("I")});
  page.A_MAX("MAX_GAIN", {ofPAndI, largest("D")});
}

void referenceTimeout(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto spdc = page.sheet("SPDC");
  auto unattended = spdc.DELAY("DLY_NOMOV", spdc.NOT("NO_MV", spdc["MV_REF.OR"]), {.on = tunable(30.0f, 0, 60)});
  page.I_NAME("DIS_TIMEOUT", unattended["R_TIME"]);
}

// Each power-up loads the service rates from the configuration, unless the user holds the changes made to them.
Bool reloadPulse(const Sheet& sheet, const char* name, const Bool& holdChanges, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return sheet.B_SW(name, holdChanges, {.on = False, .off = "RESET.PWR_UP_RST.ONE_SHOT"});
}

void enteredSetpointRate(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto spdc = page.sheet("SPDC");
  auto reload = reloadPulse(spdc, "H_SPD_SET", "IFACE_IN_SPEED.HOLD_CHANGES.B_NAME");
  const auto rate = [&](const char* name, const Real& configured, Where at = Where::caller()) {
    const CalledFrom rateScope(at);
    return spdc.SAMP_TUNE(name, tunable(5.0f, 0.0099, 100),
                          {.sample = reload, .value = configured, .low = 0.01f, .high = 100});
  };
  auto offline = rate("ENT_RATEOF", spdc["SL_OFFLINE.A_NAME"]);
  auto online = rate("ENTRATEON", spdc["SL_ONLINE.A_NAME"]);
  page.A_NAME("ENTRD_RATE", spdc.A_SW("SW_ENTRD_O", "SPD_DYN.SW_DYN.B_SW", {.on = online, .off = offline}));
}

// The rates at which the reference moves to a remote setpoint that it does not yet match: in rpm/s, and in load units.
void remoteMatchRates(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = page.sheet("REMOTE");
  auto reload = reloadPulse(page.sheet("RMT_SETPT"), "HOLD_VALS", "IFACE_IN_SPEED.HOLD_CHANGES_RMT.B_NAME");
  const auto rate = [&](const char* name, double maximum, const Real& configured, Where at = Where::caller()) {
    const CalledFrom rateScope(at);
    return remote.SAMP_TUNE(name, tunable(15.0f, 0.0099, maximum),
                            {.sample = reload, .value = configured, .low = 0.01f, .high = 1000});
  };

  const Real speedRate = "SPDC.SL_ONLINE.A_NAME";
  auto timesLoad = remote.MULTIPLY("RMT_KW_SL_RATE", {speedRate, "IFACE_IN_SPEED.MAX_LOAD.A_NAME"});
  auto loadRate = remote.DIVIDE("RMT_KW_SL_RTE_KW", timesLoad, "RMT_SETPT.RPM_RANGE.MULTIPLY");
  page.A_NAME("RMT_KW_N_MATCH_RATE", rate("N_MCH_KW_RATE", 33333, loadRate));
  page.A_NAME("RMT_SPD_N_MATCH_RATE", rate("N_MCH_RATE", 1000, speedRate));
}

// Each idle level is held against the lower of the speed reference and the filtered speed plus 30 rpm.
void idleLevels(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto spdc = page.sheet("SPDC");
  auto withGrace = spdc.ADD("SPEED_ADD", {"IFACE_IN_SPEED.SPEED.A_NAME", 30});
  auto filtered = spdc.when(VmeMasterController).LAG_2("LAG_SPEED", withGrace, tunable(5.0f, 0, 10));
  auto attained = spdc.A_MIN("MIN_SP_PV", {page["SPD_REF.A_NAME"], filtered});

  auto aboveProbeFailure =
      page.sheet("MPU_OVRD").ADD("MIN_LVL_1", {"MPU_OVRD.MIN_SPD_1.A_NAME", tunable(50.0f, 10, 1000)});
  auto lowest =
      spdc.A_SW("NO_LOW_IDL", spdc["NO_IDLE.AND"], {.on = aboveProbeFailure, .off = "IFACE_IN_SPEED.IDLE_1.A_NAME"});

  const auto idle = [&](int n, const Real& level, const char* belowName, const std::string& holdTimer,
                        Where at = Where::caller()) {
    const CalledFrom idleScope(at);
    auto below = spdc.NOT(belowName, spdc.A_COMPARE(fmt("SR__GE_L{}", n), attained, {.atLeast = level}));
    const std::string complete = fmt("IDLE_{}_CMPL", n);
    page.B_NAME(complete, spdc.AND(complete, {below, spdc[holdTimer + ".B_ACTION"]}));
    page.A_TO_T(fmt("IDLE{}_TIME_TMR", n), page[holdTimer + ".A_NAME"]);
  };
  idle(1, lowest, "SR_LT_L1", "A02_TMR");
  idle(2, "IFACE_IN_SPEED.IDLE_2.A_NAME", "SR__LT_L2", "A04_TMR");
  idle(3, "IFACE_IN_SPEED.IDLE_3.A_NAME", "SR__LT_L3", "A06_TMR");
}

void entryStatus(const Sheet& page, Where call = Where::caller()) {
  const CalledFrom scope(call);
  page.B_NAME("INVALID_DROOP_SP", "DROOP_CMD.INVALID_SP.OR");
  page.B_NAME("INVALID_LOAD_SP", "ENTR_LOAD_SP.INVALID_SP.OR");
  page.B_NAME("INVALID_SP", "ENTR_SETPT.INVALID_SP.OR");
  page.A_NAME("LOAD_SP", "ENTR_LOAD_SP.LOAD_SP.MULTIPLY");

  auto next = page.in(R160, 75);
  next.B_NAME("OST_PERMISSIVE", next.sheet("OSPD").NOT("PERMISSIVE", "OSPD.OR_DISABLE.OR"));
  next.A_NAME("QT_SPD_LOW", "SPDC.QT_LOW.A_SW");
}

}  // namespace

void displaySpeedOutputs(Diagram& diagram) {
  auto page = diagram.sheet("IFACE_OUT_SPEED").in(R160, 74);
  tuningLamps(page);
  largestGain(page);
  referenceTimeout(page);
  enteredSetpointRate(page);
  idleLevels(page);
  entryStatus(page);
  remoteMatchRates(page.in(R160, 75));
}

}  // namespace kest::application
