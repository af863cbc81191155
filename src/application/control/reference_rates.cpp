// How fast the speed reference moves, in rpm per second, for each thing that can move it.
#include "application/patterns/speed_signals.h"

namespace kest::application {
namespace {

// Builds the rate blocks of the speed reference for the start sequence, for following another
// source, and for raising and lowering. The functions meet mostly by block name: raiseLowerRates
// switches between slow and fast rates on flags that fastRateSelection builds on SPD_R_L, and
// synchronisingRate reads the offline result back. The fine-rate flag is handed over directly, to
// keep the offline fast rate out. A renamed block must be renamed in each string that reads it.
constexpr float kSlowestRate = 0.0099f, kFastestRate = 500;
constexpr const char* kCritical = "CRIT_SPD.CRIT_BAND.OR";
constexpr const char* kGoingToEntered = "ENTR_SETPT.IN_OVRSPD.B_SW";
constexpr const char* kBreakerOpen = "BRKR_LOGIC.GEN_OPEN.NOT";
constexpr const char* kGenerator = "IFACE_IN_SPEED.GEN_SET.B_NAME";

// The rate of the start sequence's step, or at least the critical rate inside a critical band.
void sequenceRate(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto toIdle = spdc.in(R160, 85).A_NAME("RT_TO_MIN", "CNFG_START.RATE_MIN_SPD.A_NAME");
  auto toRated = spdc.in(R160, 90).A_SW("CF_MINGRTE", "CONF_VAL_1.IDLE_RTD.B_NAME",
                                        {.on = "RATE_TIME.RTE_IR_A_SW.A_SW", .off = "RATE_TIME.NO_IDLE.A_SW"});
  // The steps with a rate of 0 hold the reference still. Step A10 is placed at 11 explicitly, so
  // INT_SEL does not simply count the lines of this table.
  auto rate = spdc.A_MUX_HSS("RP_PV", {{inStep("A01"), toIdle},
                                       {inStep("A02"), 0},
                                       {inStep("A03"), "S_AUTOSTRT.S2.A_NAME"},
                                       {inStep("A04"), 0},
                                       {inStep("A05"), "S_AUTOSTRT.S4.A_NAME"},
                                       {inStep("A06"), 0},
                                       {inStep("A07"), toRated},
                                       {inStep("A11"), toRated},
                                       {"IFACE_OUT_LOAD.RTD_LTCH.B_NAME", "IFACE_IN_SPEED.TIE_OPEN_SPD_RATE.A_NAME"},
                                       {at(11, inStep("A10")), "SPDC.FST_OPSD.A_MAX"},
                                       {"IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME", "SPDC.OSPD_RTE.SAMP_TUNE"}});

  auto noStep = spdc.I_COMPARE("CP_RATE", rate["INT_SEL"], 0).EQ;
  // False only when no row is on and the speed is outside the critical bands.
  spdc.NAND("ACTIV_RATE", {noStep, spdc.in(R80, 25).NOT("NO_CRITACT", kCritical)});
  // The larger rate wins inside the band, so a holding step does not stop the reference there:
  // with a critical rate of 50, a step rate of 0 becomes 50, and one of 80 stays 80.
  spdc.A_SW("SW_RATE", kCritical,
            {.on = spdc.A_MAX("MX_RATE", {"CNFG_SETPT.CRIT_SPD_RATE.A_NAME", rate}), .off = rate});
}

void followingRate(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The places of the two REMOTE rows in the table below, counted from 1, with which showRow
  // compares INT_SEL. A row put in before them moves both numbers.
  constexpr int kRemoteRow = 2, kRemoteNotMatchedRow = 3;
  const Real trackingRate = tunable(200.0f, kSlowestRate, kFastestRate);
  auto rate = spdc.A_MUX_HSS("TRACK_RATE", {{kGoingToEntered, "SPDC.SW_ENTRD_O.A_SW"},
                                            {"REMOTE.REM_SEL_SW.B_SW", "REMOTE.RMT_RATE_SW.A_SW"},
                                            {"REMOTE.N_MTCH_RTE.LATCH", "REMOTE.RMT_N_MTCH_RATE.A_SW"},
                                            {"IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", "CNFG_CASC.SPD_MAX_RATE.A_NAME"},
                                            {"CASC_RATE.N_MATCHED.LATCH", "CASC_RATE.N_MTCHD.SAMP_TUNE"},
                                            {"IFACE_OUT_AUX.AUX_EN_CTL.B_NAME", trackingRate},
                                            {"IFACE_OUT_AUX2.AUX_EN_CTL.B_NAME", trackingRate},
                                            {"IFACE_OUT_HP_MAN.ENABLED.B_NAME", trackingRate}});
  spdc.ZMINUS1("ZRATETRACK", rate);

  const auto showRow = [&](const char* name, int row, Where at = Where::caller()) {
    const CalledFrom showRowScope(at);
    spdc.sheet("IFACE_OUT_SPEED").B_NAME(name, spdc.I_COMPARE(name, rate["INT_SEL"], row).EQ);
  };
  showRow("RMT_MAX_RATE_SEL", kRemoteRow);
  showRow("RMT_N_MTCH_RATE_SEL", kRemoteNotMatchedRow);

  // An entered setpoint gives way to the critical rate.
  spdc.in(R80, 25).B_ACTION("IH_REMOTE", {.on = {kGoingToEntered}, .unless = {kCritical}});
}

// A rate that is loaded at power-up, and cannot be set below the slow rate except during configuration.
Real fasterRate(const Sheet& spdc, const char* name, const char* tool, const char* floorName, const Real& slow,
                const Real& atPowerUp, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The floor is 0 while MASTER.IO_LOCK is on, and the slow rate otherwise: with a slow rate of 5
  // rpm/s, an entry of 3 is too low in operation, but not during configuration.
  return spdc.SAMP_TUNE(name, tunable(10.0f, kSlowestRate, kFastestRate).tool(tool),
                        {.sample = "SPDC.H_SPD_SET.B_SW",
                         .value = atPowerUp,
                         .low = spdc.A_SW(floorName, "MASTER.IO_LOCK.B_NAME", {.on = 0, .off = slow}),
                         .high = kFastestRate});
}

// Makes a slow and a fast rate, both offline and online. The fast one is loaded at three times the
// slow one, so 5 rpm/s gives 15; the overspeed test's rate is loaded at the slow rate itself.
void raiseLowerRates(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr float kFastFactor = 3;
  auto early = spdc.in(R160, 48);
  auto offline = early.A_NAME("SL_OFFLINE", "CNFG_SETPT.SLOW_RATE_OFFLINE.A_NAME");
  auto online = early.A_NAME(
      "SL_ONLINE", early.sheet("CNFG_SETPT")
                       .A_NAME("SLOW_RATE_ONLINE", tunable(5.0f, kSlowestRate, 1000).tool("QT_SLOW_RATE_ONLINE")));

  auto fastOffline = fasterRate(spdc, "FSPD_OFLIN", "IFACE_IN_SPEED.QT_SP_OFFLINE_RATE", "SL_OFFLINE_HOLD", offline,
                                spdc.MULTIPLY("FST_OFLINE", {offline, kFastFactor}));
  auto fastOnline = fasterRate(spdc, "FSPD_ONLIN", "IFACE_IN_SPEED.QT_SP_ONLINE_RATE", "SL_ONLINE_HOLD", online,
                               spdc.MULTIPLY("FST_ONLINE", {online, kFastFactor}));
  auto overspeedTest = fasterRate(spdc, "OSPD_RTE", "IFACE_IN_SPEED.QT_OSPD_RATE", "SL_OFFLINE_A_SW", offline, offline);

  // Step A10 in sequenceRate takes this, so it moves at no less than the online fast rate, while
  // the overspeed test's own row takes OSPD_RTE alone.
  spdc.A_MAX("FST_OPSD", {overspeedTest, fastOnline});
  spdc.A_SW("OFLINE_FST", "SPD_R_L.FST_RT_ENB.AND", {.on = fastOffline, .off = offline});
  // OR_LDINI asks neither for an open breaker nor for the absence of the fine rate, as FST_RT_ENB
  // does, so one held key can set the two switches differently.
  spdc.A_SW("ONLINE_FST", "SPD_R_L.OR_LDINI.OR", {.on = fastOnline, .off = online});
  spdc.A_NAME("S3CONFORTE", tunable(10.0f, 0, kFastestRate));
}

// Near synchronous speed with the breaker open, and in isochronous control, a generator moves at a fine rate.
Bool synchronisingRate(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = spdc.sheet("SPD_SETPT");
  auto window = setpoint.DB_RAISE_LOWER("SYNC_DB", {.enable = kGenerator,
                                                    .first = "DROOP.RATED.A_NAME",
                                                    .second = kSpeed,
                                                    .band = "IFACE_IN_SPEED.SYNC_WINDOW.A_NAME",
                                                    .outerBand = 100});
  auto inWindow = setpoint.NOR("IN_WINDOW", {window.LOWER_VAL, window.RAISE_VAL});
  auto synchronising = setpoint.AND("SYNC_RATE", {inWindow, kBreakerOpen, tunable(true), kGenerator});
  // Isochronous control is enough by itself: it brings the fine rate outside the window too, and
  // with the breaker closed.
  auto fine = setpoint.OR("SYNCH_RATE", {synchronising, "IFACE_IN_SPEED.ISOCH_CTRL.B_NAME"});
  spdc.A_SW("SYNC_WINDO", fine, {.on = "IFACE_IN_SPEED.SYNC_RATE.A_NAME", .off = "SPDC.OFLINE_FST.A_SW"});

  // Despite its name, this selects the online rates.
  spdc.AND("OFLINE", {"SPD_DYN.SW_DYN.B_SW", spdc.NOT("NO_SYNC", fine), spdc.NOT("NO_EMERG", "SPDC.GO_MINLOAD.OR")});
  return fine;
}

// A key that is held goes over to the fast rate. So does a controlled stop.
void fastRateSelection(const Sheet& keys, const Bool& fineRate, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool lower = "SPD_R_L.LWR.AND";
  keys.sheet("SPDC").B_NAME("LOWER", keys.AND("SPD_LWR", {lower}));

  auto delay = keys.in(R160, 91).A_NAME("FST_DLY_TM", "IFACE_IN_SPEED.SP_FAST_RATE.A_NAME");
  // A key held for less than the delay stays at the slow rate. With a delay of 5 s and online
  // rates of 5 and 15 rpm/s, a key held for 8 s moves the reference 5 * 5 + 3 * 15 = 70 rpm. Step
  // Z01 has no delay.
  auto fast = keys.OR("FAST", {keys.DELAY("PNL_MD_RDL", "SPD_R_L.RAISE.OR", {.on = delay}), inStep("Z01"),
                               keys.DELAY("PNL_MD_LDL", lower, {.on = delay})});
  keys.AND("FST_RT_ENB", {kBreakerOpen, keys.sheet("SPD_SETPT").NOT("SYNC_NOT", fineRate), fast});
  // Step A01 of LOAD takes the online fast rate at once, with no key held.
  keys.OR("OR_LDINI", {fast, "LOAD.A01_STEP.SFC_STEP"});
}

}  // namespace

void referenceRates(Diagram& diagram) {
  auto spdc = diagram.sheet("SPDC");
  sequenceRate(spdc.in(R40, 12));
  followingRate(spdc.in(R40, 14));
  raiseLowerRates(spdc.in(R160, 90));
  fastRateSelection(diagram.sheet("SPD_R_L").in(R80, 25), synchronisingRate(spdc.in(R80, 25)));
}

}  // namespace kest::application
