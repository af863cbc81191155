// The commands that enable the cascade loop, and the reasons for which it is inhibited.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// These names tie blocks together across sheets. This one is the CASC_CF block that enableCommands
// makes, and the two breaker names are blocks of breakerModes, so a renamed block must be changed
// here as well.
constexpr const char* kConfigured = "CASC_ENBL.CASC_CF.B_NAME";
constexpr const char* kGenerator = "CONF_VAL_1.GEN_SET.B_NAME";
constexpr const char* kBreakerOpen = "BRKR_LOGIC.GEN_OPEN.NOT";
constexpr const char* kTieOpen = "BRKR_LOGIC.TIE_OPEN.NOT";

// Gives the pulse of the contact's closing. On a generator it can be made to wait until both breakers are closed.
Bool enableContact(const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = enable.when(kConfigured);
  auto page = enable.sheet("IFACE_IN_CASC");
  enable.NOT("NO_BI_CF", page.B_NAME("ENBL_CONT_USED", "BI_MUX.CASC_ENBL_USED.B_NAME"));

  auto contact = enable.B_NAME("CONTACT", "BI_MUX.CASC_ENBL_CONT.B_NAME");
  auto gated = enable.B_NAME("ENSW", page.B_NAME("BRKR_EN_CTRL", tunable(false).tool("QT_BRKR_EN_CTRL")));
  auto eitherOpen = enable.OR("OR_BREAKER", {kBreakerOpen, kTieOpen});
  // Tells the operator why a closed contact has no effect yet. It feeds only the message below and
  // does not hold back the enable itself.
  auto waiting = enable.AND("AND_ENBLED", {gated, contact, eitherOpen, kGenerator});
  enable.B_ACTION("ENABLEDMES", {.on = {"IFACE_OUT_CASC.ENABLED.B_NAME", waiting}});

  // An open breaker takes this signal away even while the contact stays closed. When both breakers
  // are closed again it rises anew, which counts as another closing of the contact.
  auto onLine = configured.B_ACTION("IH_BRK", {.on = {contact}, .unless = {eitherOpen}});
  // Waiting for the breakers needs both the setting and a generator unit. Otherwise the bare
  // contact counts at once.
  auto counted = enable.B_SW("SW_CONT", enable.AND("GEN_APP", {gated, kGenerator}), {.on = onLine, .off = contact});
  return contactEdges(configured, counted, enable.NOT("CI_NOT", contact)).closed;
}

void enableCommands(const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto configured = enable.when(enable.B_NAME("CASC_CF", "IFACE_IN_CASC.USE_CASC.B_NAME"));
  onRise(configured, "DIS_GEN", kBreakerOpen);
  onRise(configured, "DIS_TIE", kTieOpen);

  // A second control unit could pass its enable on here. With a single unit it stays false.
  auto otherEnabled = enable.DELAY("DLY_CAS", enable.AND("FROMOTHER", {False}), {.on = 1.0f});
  auto fromOther = enable.AND("R_SH_TRAC", {otherEnabled, enable.B_NAME("TRAC_CAS", True)});

  auto fromDisplay = enable.sheet("IFACE_IN_CASC").B_NAME("CASC_ENBL", tunable(false).tool("QT_CASC_ENBL"));
  // The sources are joined before the rise is taken. While one of them stays true, a command from
  // another gives no new pulse.
  onRise(configured, "PLS_ON",
         enable.OR("OR_ENABLE", {fromOther, fromDisplay, "RMT_CAS_EN.CAS_EN.AND", "MOD_BW.BW_CMD.SEL_23",
                                 tunable(false), enableContact(enable)}));
}

void enabledState(const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool enabled = enable["ENABLED.LATCH_R"];
  onRise(enable.in(R80, 2).when(kConfigured), "PLS_ENABL", enable["ZENABLED.ZMINUS1_B"]);
  enable.NOT("DISABLED", enabled);

  // Holds the state that the 160 ms group last saw. If a breaker's opening also disables the loop,
  // the alarms below can still tell that it was enabled when the breaker opened.
  auto enabledLately = enable.in(R160).ZMINUS1_B("ZLOOP", enabled);
  enable.AND("GEN_OPN_AL", {enabledLately, "IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME"});
  enable.AND("TIE_OPN_AL", {"IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME", enabledLately});
}

void inhibits(const Sheet& enable, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const std::vector<Message> reasons = {
      {"CONF_VAL_1.NO_CASC.NOT", "No CASC Configured"},
      {"SHUTDOWNS.ANY_SD.B_NAME", "Unit is TRIPPED"},
      {"IFACE_IN_CASC.CASC_PV_FLT.B_NAME", "CASC PV is Failed"},
      {"SPD_DYN.NOT_ONLINE.NOT", "Not in ONLINE Speed Control"},
      {"LOAD.A01_STEP.SFC_STEP", "Initial Load Step Active"},
      {"SPDC.Z01_STEP.SFC_STEP", "Normal SD in Progress"},
  };
  // Causes and texts are filled in the same loop, so that the number of the first cause picks its
  // own text. A new reason needs only one new entry in the list above.
  Bools causes;
  std::vector<Case> texts;
  for (const Message& reason : reasons) {
    causes.push_back(reason.when);
    texts.emplace_back(reason.text);
  }
  // The reset is true by default, so the inhibit does not outlast its causes.
  auto inhibited = enable.LATCH1("INHIBITED", causes, {.reset = tunable(true)});
  enable.I_TO_STR("WHY_INHIBIT", inhibited["FIRST_ALM"], texts, "Not Inhibited");
}

}  // namespace

void cascadeEnable(Diagram& diagram) {
  auto enable = diagram.sheet("CASC_ENBL");
  enableCommands(enable.in(R160, 47));
  enabledState(enable.in(R80, 13));
  inhibits(enable.in(R80, 13));
}

}  // namespace kest::application
