// One flag for each option that the unit can be configured with. The function checks and the control read them.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

// Turns raw settings into flags on the CNFG_CHECK sheet, which other logic reads by block path.
// Each function takes options from its own settings sheet, masks those that make no sense without
// another option, and publishes the result under a fixed name. Places 28, 29, 31 and 32 in the 160
// ms group put a flag after the values it is made from. The generator-set flag below is used in
// both senses: frequency arming needs it and feed-forward needs its absence, so the two can't be
// available together.
constexpr const char* kGeneratorSet = "CONF_VAL_1.GEN_SET.B_NAME";

// The automatic sequence counts only when idle/rated is not selected.
void startModes(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto start = flags.sheet("CNFG_START");
  auto valid = flags.sheet("CONF_VAL_1");

  // The raw option passes through a named block on each of two sheets with its value unchanged, so
  // it can be read under either path.
  auto idleRated = valid.B_NAME("IDLE_RTD", start.B_NAME("IDLE_RATED_SEQ", start["CONFIG_B.LIST_5"]));
  auto selected = valid.B_NAME("AUTO_SEQ", start.B_NAME("AUTO_SEQ", start["CONFIG_B.LIST_6"]));
  // If both options are set, IDLE_RTD_N is false and so is AUTO_SEQX. Idle/rated wins and
  // USE_AUTOST stays off.
  auto automatic = valid.AND("AUTO_SEQX", {selected, valid.NOT("IDLE_RTD_N", idleRated)});
  flags.B_NAME("USE_IDLRAT", idleRated);
  flags.B_NAME("USE_AUTOST", automatic);
  // True for either start mode. It has place 29 because both of its inputs are formed at 28.
  flags.sheet("CONF_CHECK").in(R160, 29).OR("OTHR_STRT", {automatic, idleRated});
}

// Publishes the generator and local/remote options as they are set. Frequency arming is masked
// first.
void operatingOptions(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto operate = flags.sheet("CNFG_OPERATE");
  flags.B_NAME("USE_GEN", operate["USE_GEN.B_NAME"]);
  flags.B_NAME("USE_LOCRMT", operate.B_NAME("USE_LCL_RMT", operate["CONFIG_B.LIST_16"]));

  auto frequencyArming = operate.B_NAME("USE_FREQ_ARM", operate["CONFIG_B.LIST_5"]);
  // The arming option may stay selected on a unit that is not a generator set, but the flag is
  // then false.
  flags.B_NAME("USE_ARMDIS", flags.sheet("CONF_VAL_1").AND("ARM_DISARM", {frequencyArming, kGeneratorSet}));
}

// The remote setpoint is 1 none, 2 a speed or 3 a load. A load needs a generator with droop on its power.
void remoteSetpoint(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kRemoteSpeed = 2;
  auto setpoints = flags.sheet("CNFG_SETPT");
  auto list = setpoints.I_LIST("CONFIG_I", {tunable(1, 1, 3)}, whileConfiguring());
  // One comparison with 2 separates all three choices: 1 gives neither output, 2 gives EQ and 3
  // gives GT. GT means a load only because the tunable stops at 3; a fourth choice would be taken
  // for a load as well.
  auto selection = setpoints.I_COMPARE("RMT_SP_CMP", setpoints.I_NAME("RMT_SP_SEL", list[1]), kRemoteSpeed);
  flags.B_NAME("USE_RMTSPD", setpoints.B_NAME("USE_RMT_SPD_SP", selection.EQ));

  // The load branch is placed at 29 so that the comparison made at 28 is ready. The handle flags
  // itself stays at 28.
  auto later = flags.in(R160, 29);
  auto remoteLoad = later.sheet("CNFG_SETPT").B_NAME("USE_RMT_KW_SP", selection.GT);
  auto powerDroop = later.sheet("CNFG_OPERATE").B_NAME("USE_KW_DROOP", "CNFG_OPERATE.CONFIG_B.LIST_4");
  later.B_NAME("RMT_KW_GEN_CONFIG",
               later.AND("RMT_KW_AND_GEN", {powerDroop, remoteLoad, "CNFG_OPERATE.USE_GEN.B_NAME"}));
}

// Either signal comes from an analog input, the load-control link or the genset controller.
void synchronisingAndLoadSharing(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // Block lists are indexed from 1, so the values must follow the order of the entries in both
  // lists below.
  enum Option { kUsed = 1, kWrites, kSynchronises, kSharesLoad };
  auto link = flags.sheet("CNFG_COM_VRSK");
  auto can = flags.sheet("CNFG_CAN3");
  auto check = flags.sheet("CONF_CHECK");
  auto valid = flags.sheet("CONF_VAL_1");

  // Load sharing, the fourth entry, is on by default but has no effect until the first entry puts
  // the link into use.
  auto linkOptions = link.B_LIST(
      "CONFIG_B", {tunable(false), tunable(false), tunable(false), tunable(true), tunable(false)}, whileConfiguring());
  auto gensetOptions = can.B_LIST(
      "CNFG_B_PRVX", {tunable(false), tunable(false), tunable(false), tunable(false), False}, whileConfiguring());
  auto linkUsed = link.B_NAME("USE_VRSK2", linkOptions[kUsed]);
  auto gensetUsed = can.B_NAME("USE_PRVX", gensetOptions[kUsed]);

  // Each choice is combined with its link's used flag, so one left set on a link that is out of
  // use does not count.
  auto linkSyncs = check.AND("USE_VRSK_SYNC", {link.B_NAME("USE_SYNC", linkOptions[kSynchronises]), linkUsed});
  auto gensetSyncs =
      check.AND("USE_PRVX_SYNC", {can.B_NAME("PRVX_USE_SYNC", gensetOptions[kSynchronises]), gensetUsed});
  // One source is enough. With the analog input unused and the link in use with its third entry
  // set, synchronising is true.
  auto synchronising =
      valid.B_NAME("USE_SYNC", check.OR("SYNC_IN_USED", {"AI_MUX.SYNC_IN_USED.B_NAME", linkSyncs, gensetSyncs}));

  auto linkShares = check.AND("USE_VRSK_SYNC_LDS", {link.B_NAME("USE_LDS", linkOptions[kSharesLoad]), linkUsed});
  auto gensetShares =
      check.AND("USE_PRVX_SYNC_LDS", {can.B_NAME("PRVX_USE_LDS", gensetOptions[kSharesLoad]), gensetUsed});
  auto sharing =
      valid.B_NAME("USE_LD_SHR", check.OR("SYNC_LS_USED_OR", {"AI_MUX.SYNC_LS_USED.B_NAME", linkShares, gensetShares}));

  // This flag is true for synchronising or sharing, while USE_LDSHAR below is true for sharing
  // alone. A unit that only synchronises has the first and not the second.
  flags.B_NAME("USE_DRPISO", valid.OR("SYNC_LDSHR", {synchronising, sharing}));
  flags.in(R160, 32).B_NAME("USE_LDSHAR", sharing);
}

// Publishes whether cascade control is used and whether its setpoint may come from a remote
// source.
void cascade(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = flags.sheet("IFACE_IN_CASC");
  auto used = flags.B_NAME("USE_CASCAD", "CNFG_CASC.USE_CASC.B_NAME");
  auto wanted = page.B_NAME("CASC_RMT", flags.sheet("CNFG_CASC").B_NAME("USE_RMT_SP", "CNFG_CASC.CONFIG_B.LIST_4"));
  auto remote = page.B_NAME("CAS_RMT", page.B_SW("CAS_RMT_SW", page["USE_CASC.B_NAME"], {.on = wanted}));

  auto later = flags.in(R160, 29);
  // The used flag is tested here again, so the remote flag is false with cascade out of use,
  // whatever the switch above passes on.
  later.AND("RMT_CASC_CONF", {used, later.B_NAME("USE_RMTCAS", remote)});
}

// `aux` is AUX or AUX2.
void auxiliary(const Sheet& flags, const std::string& aux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The sheet name changes with the argument but the block names on it do not. For AUX2 this reads
  // CNFG_AUX2.USE_AUX and publishes USE_AUX2, USE_AUX2EN and RMT_AUX2_CONF.
  auto settings = flags.sheet("CNFG_" + aux);
  auto used = flags.B_NAME("USE_" + aux, settings["USE_AUX.B_NAME"]);
  auto commanded = flags.sheet("CONF_VAL_1").AND(aux + "_ENBL", {settings["AUX_CTRL_EN.B_NAME"], used});
  flags.B_NAME(fmt("USE_{}EN", aux), commanded);
  flags.AND(fmt("RMT_{}_CONF", aux), {used, flags.B_NAME("USE_RMT" + aux, settings["RMT_SP_USED.B_SW"])});
}

// True when the actuator carries the demand of either valve. For n = 1 the result is
// ACT_01_ANLG_ACT, and an actuator set up as a readout leaves it false.
void actuatorDrivesValve(const Sheet& flags, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  flags.OR(fmt("ACT_{02}_ANLG_ACT", n), {flags.I_COMPARE(fmt("ACT_{02}_HP", n), actuatorFunction(n), kHpDemand).EQ,
                                         flags.I_COMPARE(fmt("ACT_{02}_HP2", n), actuatorFunction(n), kHp2Demand).EQ});
}

// Feed-forward counts only on a mechanical drive.
void feedForward(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto operate = flags.sheet("CNFG_OPERATE");
  auto valid = flags.sheet("CONF_VAL_1");
  auto mechanical = valid.NOT("N_GEN_SET", kGeneratorSet);
  // On a generator set mechanical is false, so this gate and the next both give false even if the
  // feed-forward option was left on.
  auto used = operate.AND("FF_AND_MECH", {operate.B_NAME("USE_FEED_FORWARD", operate["CONFIG_B.LIST_9"]), mechanical});
  flags.B_NAME("USE_FW", valid.AND("USE_FW", {mechanical, used}));
}

void isolatedController(const Sheet& flags, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = flags.sheet("IFACE_IN_ISOL");
  // The position of an entry is its meaning. Entries 1 and 6 are read below by number, so a new
  // entry placed before them would shift both flags to the wrong option.
  auto options = page.B_LIST("CONFIG_B",
                             {tunable(false).tool("QT_USE_ISO"),      // used
                              tunable(true),                          // a fault forces it to manual,
                              tunable(false),                         // to its maximum,
                              tunable(false),                         // or to its minimum
                              tunable(true).tool("QT_USE_MANUL"),     // manual mode is allowed
                              tunable(false).tool("QT_USE_RMT_ISO"),  // remote setpoint
                              tunable(false).tool("QT_PID_REV")},     // reverse action
                             whileConfiguring());
  // Both named flags are published as set. Only RMT_ISO_CONF requires the two together, so
  // USE_RMT_ISO_SP alone does not show that the controller is in use.
  flags.AND("RMT_ISO_CONF", {flags.B_NAME("USE_ISO_PID", page.B_NAME("ISO_USED", options[1])),
                             flags.B_NAME("USE_RMT_ISO_SP", page.B_NAME("USE_ISO_RMTSP", options[6]))});
}

// The second valve is in use when any driver has its demand. That too is adopted only while configuring.
void secondValve(const Sheet& driver, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto hasHp2 = [&](const char* name, const Int& function, Where at = Where::caller()) {
    const CalledFrom hasHp2Scope(at);
    return driver.I_COMPARE(name, function, kHp2Demand).EQ;
  };
  // Two actuators and two CAN drivers can carry the second valve, and one of them is enough.
  auto assigned =
      driver.OR("HP2_CNFG", {hasHp2("ACT1_HP2", actuatorFunction(1)), hasHp2("ACT2_HP2", actuatorFunction(2)),
                             hasHp2("RZV1_HP2", "CNFG_CAN1.RZV1_FUNCT_INT.I_NAME"),
                             hasHp2("RZV2_HP2", "CNFG_CAN1.RZV2_FUNCT_INT.I_NAME")});
  // Entries 3 and 5 are worked out from the driver functions, while the other three are tunables.
  // Passing assigned through the list makes it subject to the same adoption rule as the tunables.
  auto options = driver.B_LIST(
      "CONFIG_B",
      {tunable(false).tool("QT_INVERT").writeLevel(3), tunable(true).tool("QT_USE_HP1_FLT_SD").writeLevel(3), assigned,
       tunable(true).tool("QT_USE_HP2_FLT_SD").writeLevel(3),
       driver.I_COMPARE("ACT2_RO", actuatorFunction(2), kReadout).EQ},
      whileConfiguring());
  // Reads the adopted entry and not assigned itself, so a driver function changed outside
  // configuring does not alter the flag. Place 32 follows the list at 31.
  driver.sheet("CNFG_CHECK").in(R160, 32).B_NAME("USE_DRVR2", driver.B_NAME("HP2_USED", options[3]));
}

}  // namespace

void optionFlags(Diagram& diagram) {
  auto flags = diagram.sheet("CNFG_CHECK").in(R160, 28);
  operatingOptions(flags);
  startModes(flags);
  remoteSetpoint(flags);
  synchronisingAndLoadSharing(flags);
  cascade(flags);

  // From here the flags are formed at 29, after the group built at 28.
  auto later = flags.in(R160, 29);
  for (const char* aux : {"AUX", "AUX2"}) auxiliary(later, aux);
  for (int n : {1, 2}) actuatorDrivesValve(later, n);
  feedForward(later);
  isolatedController(later);

  // Starts from its own sheet and not from flags, and returns to CNFG_CHECK only to publish
  // USE_DRVR2.
  secondValve(diagram.sheet("CNFG_DRIVER").in(R160, 31));
}

}  // namespace kest::application
