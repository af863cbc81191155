// Checks the sources of a generator's signals, its breaker contacts, the isolated controller's channels, and the node
// numbers on the third CAN network.
#include "application/patterns/configuration_checks.h"

namespace kest::application {
namespace {

constexpr const char* kGenerator = "CNFG_CHECK.USE_GEN.B_NAME";
constexpr const char* kLoadControlLink = "CNFG_COM_VRSK.USE_VRSK2.B_NAME";
constexpr const char* kGensetController = "CNFG_CAN3.USE_PRVX.B_NAME";
constexpr const char* kPx7 = "CNFG_CAN3.USE_PX7.B_NAME";
constexpr const char* kTqz = "CNFG_CAN3.USE_TQZ.B_NAME";

// A signal has two selections, of which the second is the fallback. Source 1 is none.
struct Signal {
  std::string name;
  std::string setting;
  int firstEntry;  // of its selections in CNFG_OPERATE.CONFIG_I
  Bools sources;   // by number: whether it is configured
  Bool needed;
  const char* selectorPrefix = "AI_DEVLINK_";
  const char* missingSuffix = "_SRC_NOT_CNFG";
};

Bool selectedButMissing(const Sheet& check, const Signal& signal, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr int kFirstSource = 2;
  const std::string name = fmt("{}{}", signal.name, n);
  auto operate = check.sheet("CNFG_OPERATE");
  auto source =
      operate.I_NAME(fmt("{}{}", signal.setting, n), operate[fmt("CONFIG_I.LIST_{}", signal.firstEntry + n - 1)]);

  auto compared = check.I_COMPARE("NO_" + name, source, kFirstSource);
  auto selected = check.B_NAME(name + "_SIG_USED", check.OR("AI_OR_DEVLINK_" + name, {compared.EQ, compared.GT}));
  auto configured = check.B_MUX_N(signal.selectorPrefix + name, source, signal.sources);
  return check.AND(name + "_NOT_CNFG", {selected, check.NOT(name + signal.missingSuffix, configured), kGenerator});
}

// A source that is selected must be configured, and a signal that is needed must have a first source.
void checkSignal(const Sheet& check, const char* error, const Signal& signal, Where call = Where::caller()) {
  const CalledFrom scope(call);
  check.OR(error, {selectedButMissing(check, signal, 1), selectedButMissing(check, signal, 2)});

  auto later = check.in(R160, 43);
  const Bool noSource = check[fmt("NO_{}1.LT", signal.name)];
  later.B_NAME(signal.name + "_USED_NO_SRC",
               later.AND(fmt("NO_{}_SOURCE_SEL", signal.name), {noSource, kGenerator, signal.needed}));
}

void loadSignal(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto link = check.sheet("CNFG_COM_TLMV");
  auto protectionLink = link.B_NAME("USE_TLMV", link.B_LIST("CNFG_B_TLMV", {tunable(false)}, whileConfiguring()));
  auto needed = check.in(R160, 43).OR("USE_KW_IN", {"CNFG_OPERATE.USE_KW_DROOP.B_NAME", "CONF_CHECK_AUX.AUX_KW.AND",
                                                    "CONF_CHECK_AUX.AUX2_KW.AND", "CONF_CHECK_CASC.CASC_KW.AND"});
  checkSignal(
      check, "KW_1_OR_2_NOT_CNFG",
      {.name = "KW",
       .setting = "KW_SRC",
       .firstEntry = 2,
       .sources = {True, "AI_MUX.KW_LOAD_USED.B_NAME", kLoadControlLink, kPx7, kGensetController, kTqz, protectionLink},
       .needed = needed,
       .selectorPrefix = "AI_DEVLINK_CNFG_",
       .missingSuffix = "_SOURCE_NOT_CNFG"});
}

void synchronisingSignals(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  checkSignal(check, "SYNC_1_OR_2_NOT_CNFG",
              {.name = "SYNC",
               .setting = "SYNC_SRC",
               .firstEntry = 4,
               .sources = {True, "AI_MUX.SYNC_IN_USED.B_NAME", kLoadControlLink, kGensetController},
               .needed = check["SYNC_IN_USED.OR"]});
  checkSignal(check, "SYNCLS_1_2_NOT_CNFG",
              {.name = "SYNCLS",
               .setting = "SYNC_LS_SRC",
               .firstEntry = 6,
               .sources = {True, "AI_MUX.SYNC_LS_USED.B_NAME", kLoadControlLink, kGensetController},
               .needed = check["SYNC_LS_USED_OR.OR"]});
}

// Load sharing excludes a separate synchronising signal and frequency arming. A generator needs both breaker contacts.
void generatorOptions(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto valid = check.sheet("CONF_VAL_1");
  const Bool sharing = valid["USE_LD_SHR.B_NAME"];
  const Bool generator = valid["GEN_SET.B_NAME"];
  valid.AND("SYNC_LS", {valid["USE_SYNC.B_NAME"], sharing});
  check.AND("LDSHR_FREQ", {sharing, valid["ARM_DISARM.AND"]});
  check.AND("TIE_ERROR", {generator, check.NOT("TIE_DI_ERR", "BI_MUX.UTL_BRKR_USED.B_NAME")});
  check.AND("GEN_ERROR", {generator, check.NOT("GEN_DI_ERR", "BI_MUX.GEN_BRKR_USED.B_NAME")});
}

// It needs an input for its process value, an output for its demand, and an input for a remote setpoint.
void isolatedController(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto unwired = check.NAND("ISO_CFG_ERR", {check.B_NAME("AI_CNFG", "AI_MUX.AI_FUNC_USED.OUT_22"),
                                            check.B_NAME("AO_CNFG", "AO_MUX.AO_FUNC_USED.OUT_24")});
  auto noRemoteInput = check.NOT("ISO_RMT_SP_USED_NOT", "AI_MUX.ISO_RMT_SP_USED.B_NAME");
  auto remoteUnwired = check.AND("ISO_RMT_CFG_ERR", {check["USE_RMT_ISO_SP.B_NAME"], noRemoteInput});
  check.B_SW("ISO_ER", "IFACE_IN_ISOL.ISO_USED.B_NAME", {.on = check.OR("ISO_ERR", {unwired, remoteUnwired})});
}

// With two or more devices in use, any equal pair of the three numbers is an error. It holds until at most one is used.
void nodeNumbers(const Sheet& check, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto can = check.sheet("CNFG_CAN3");
  auto genset = can.I_NAME("PRVX_NOD_ID", can.I_LIST("CNFG_I_PRVX", {tunable(0, 0, 127), 0}, whileConfiguring()));
  const Int tqz = can["TQZ_NOD_ID.I_NAME"];
  const Int px7 = can["PX7_NOD_ID.I_NAME"];

  Block asNumbers = check.block("ENA_CAN3");
  const auto counted = [&](const char* field, const Bool& used) {
    return asNumbers.computes(field, choose(used, Int(1), 0));
  };
  auto devices =
      check.I_ADD("CAN3_SUM", {counted("OUT_1", kGensetController), counted("OUT_2", kPx7), counted("OUT_3", kTqz)});
  auto againstOne = check.I_COMPARE("CAN3_GT_1", devices, 1);

  check.B_ACTION("CAN3_ID_CHK",
                 {.on = {check.I_COMPARE("CAN3_CHK1", genset, tqz).EQ, check.I_COMPARE("CAN3_CHK2", tqz, px7).EQ,
                         check.I_COMPARE("CAN3_CHK3", px7, genset).EQ},
                  .unless = {againstOne.EQ, againstOne.LT},
                  .qualifier = kStored});
}

}  // namespace

void signalSourceChecks(Diagram& diagram) {
  auto check = diagram.sheet("CONF_CHECK");
  loadSignal(check.in(R160, 36));
  generatorOptions(check.in(R160, 37));
  synchronisingSignals(check.in(R160, 43));
  isolatedController(diagram.sheet("CNFG_CHECK").in(R160, 43));
  nodeNumbers(check.in(R160, 44));
}

}  // namespace kest::application
