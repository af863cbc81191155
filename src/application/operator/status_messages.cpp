// What each control loop is doing, in words for the display. The first true row of a message gives its text.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// The auxiliaries test valve selections 2 and 3. Cascade and the remote speed and load setpoints
// are judged by this one, the same as speed control.
constexpr const char* kSpeedHasValve = "IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME";

// Keeps a text from flickering while two controllers are close to each other.
Bool steady(const Sheet& message, const std::string& name, const Bool& state, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return message.DELAY(name, state, {.on = tunable(0.5f, 0, 5), .off = tunable(0.5f, 0, 5)});
}

// The display's prompts are stored with their quotation marks.
std::string inQuotes(const char* words) { return fmt("\"{}\"", words); }

// The states may be true together; remoteStatus() ranks them. Callers name the fields in their
// initializers, which C++ accepts only in the order of declaration.
struct RemoteStates {
  Bool inControl, active, enabled, inhibited;
};

// Adds no delay, so a caller that wants a steady text passes states already delayed. With `active`
// and `inhibited` both true the text is "Active"; "Inhibited" needs the other three to be false.
void remoteStatus(const Sheet& message, const std::string& name, const RemoteStates& is, Where call = Where::caller()) {
  const CalledFrom scope(call);
  message.B_TO_STR(
      name, {{is.inControl, "In Control"}, {is.active, "Active"}, {is.enabled, "Enabled"}, {is.inhibited, "Inhibited"}},
      "Disabled");
}

// The two auxiliary controllers differ in their names only.
struct Auxiliary {
  std::string id;
  const char* shortTitle;
  const char* title;
  const char* hasValve;
  int task;                  // of its logic and delays
  const char* switchPrefix;  // of the switches' names
  const char* switchDelay;   // ends the names of the delays behind the switches
  const char* delay;         // ends the names of the delays of "enabled" and "remote active"
};

// The logic is drawn in the loop's own task, the texts in that of `message`. Both loops draw on
// one sheet, so what the block names take from `aux` must keep them distinct.
void auxiliaryStatus(const Sheet& message, const Auxiliary& aux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto input = [&](const char* name) { return Bool(fmt("IFACE_IN_{}.{}.B_NAME", aux.id, name)); };
  const auto output = [&](const char* name) { return Bool(fmt("IFACE_OUT_{}.{}.B_NAME", aux.id, name)); };
  auto logic = message.in(R160, aux.task);
  // Passes `state` to NO while `control` is true and to NC while it is false, then delays each
  // side separately. One flag thus feeds two rows with different wording.
  const auto split = [&](const char* name, const Bool& control, const Bool& state, Where at = Where::caller()) {
    const CalledFrom splitScope(at);
    const std::string block = fmt("{}{}", aux.switchPrefix, name);
    auto sides = logic.B_SW_REV(block, control, {.first = state});
    return ChangeoverOutputs<bool>{.NC = steady(logic, block + "_NC" + aux.switchDelay, sides.NC),
                                   .NO = steady(logic, block + "_NO" + aux.switchDelay, sides.NO)};
  };

  auto active = output("AUX_IN_CONTROL");
  auto remoteActive = output("RMT_AUX_ACTIVE");
  auto remote = split("IN_CTLLMT", active, remoteActive);
  // AUX_CTRL_EN tells a controller from a limiter. An active limiter comes out at NC as "Not
  // Limiting", an active controller at NO as "Not In Control". Neither side tests the valve.
  auto waiting = split("IN_CTL_LMT", input("AUX_CTRL_EN"), active);
  auto inControl = steady(logic, aux.id + "_INCTRL_DELAY", logic.AND(aux.id + "_INCTRL", {aux.hasValve, active}));
  auto remoteInControl =
      steady(logic, fmt("RMT_{}CTL_DELAY", aux.id), logic.AND(fmt("RMT_{}CTL", aux.id), {aux.hasValve, remoteActive}));
  auto enabled = steady(logic, aux.id + "_ENABLED" + aux.delay, output("AUX_ENABLED"));
  auto inhibited = steady(logic, aux.id + "_INHIBIT_DELAY", output("INHIBIT"));

  // Rows overlap, so their order carries meaning. A controller on its local setpoint that is
  // active and has the valve sets both inControl and waiting.NO, and the display says "is in
  // Control" only because that row stands first. The remote rows precede the local ones for the
  // same reason.
  message.B_TO_STR("F_" + aux.id,
                   {{remoteInControl, fmt("{} Control w/ Remote Setpoint", aux.shortTitle)},
                    {remote.NO, fmt("{} Active w/ Remote Setpoint", aux.shortTitle)},
                    {remote.NC, fmt("{} Enabled w/ Remote Setpoint", aux.shortTitle)},
                    {inControl, fmt("{} is in Control", aux.title)},
                    {waiting.NC, fmt("{} Active / Not Limiting", aux.title)},
                    {waiting.NO, fmt("{} Active/ Not In Control", aux.title)},
                    {enabled, fmt("{} is Enabled", aux.title)},
                    {inhibited, fmt("{} is Inhibited", aux.title)}},
                   fmt("{} is Disabled", aux.title));

  auto enabling = logic.sheet(fmt("RMT_{}_EN", aux.id));
  // Any one of three causes is enough: RMT_AUX_FLT set, AUX_RMT not set, or the whole loop
  // inhibited.
  auto remoteInhibited =
      enabling.OR("INHIBITED", {input("RMT_AUX_FLT"), enabling.NOT("AUX_RMT_N", input("AUX_RMT")), output("INHIBIT")});
  remoteStatus(message, "F_RMT_" + aux.id,
               {.inControl = remoteInControl,
                .active = steady(logic, fmt("RMT_{}_ACTIVE{}", aux.id, aux.delay), remoteActive),
                .enabled = steady(logic, fmt("RMT_{}_ENABLED_DLY", aux.id), output("RMT_AUX_ENABLED")),
                .inhibited = steady(logic, fmt("R_{}_INHIBITED_DLY", aux.id), remoteInhibited)});
}

// Cascade control acts through the speed reference, so it is in control only while speed control has the valve.
void cascadeStatus(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool active = "SPDC.B02_STEP.SFC_STEP";
  const Bool remote = "IFACE_OUT_CASC.REM_CAS_SEL.B_NAME";
  auto inControl = steady(message, "CASC_CTL_DELAY", message.AND("CASC_CTL", {active, kSpeedHasValve}));
  auto remoteInControl = steady(message, "CASC_RMT_DELAY", message.AND("CASC_RMT", {remote, kSpeedHasValve}));

  // The fourth row does not test the valve. Its "No Speed Control" holds only because inControl,
  // which does test it, stands above.
  message.B_TO_STR("F_CASC",
                   {{remoteInControl, "Cascade Control with Remote Setpoint"},
                    {steady(message, "REM_CAS_SEL_DELAY", remote), "Cascade Active With Remote Setpoint"},
                    {inControl, "Cascade is In Control"},
                    {steady(message, "B02_STEP_DELAY", active), "Cascade Active/ No Speed Control"},
                    {steady(message, "ENABLEDMES_DELAY", "CASC_ENBL.ENABLEDMES.B_ACTION"), "Cascade is Enabled"},
                    {steady(message, "CAS_INHIBITED_DELAY", "CASC_ENBL.INHIBITED.LATCH1"), "Cascade is Inhibited"}},
                   "Cascade is Disabled");
  // The remote flag gets a second delay here with its own times, so this text and the one above
  // can change at different moments if only one is tuned. `inhibited` leaves the times to DELAY
  // and does not use those of steady().
  remoteStatus(message, "F_RMT_CASC",
               {.inControl = remoteInControl,
                .active = steady(message, "REM_CAS_SEL_DLY", remote),
                .enabled = steady(message, "RMT_CAS_EN_DELAY", "IFACE_OUT_CASC.RMT_CAS_EN.B_NAME"),
                .inhibited = message.DELAY("INHIBITED_DLY", "IFACE_OUT_CASC.INHIBITED.B_NAME", {})});
}

void loadModeStatus(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  message.B_TO_STR("F_FREQ",
                   {{"FREQ.ISOCH.AND", "In Control"},
                    {"IFACE_OUT_LOAD.FREQ_ARMD.B_NAME", "Enabled"},
                    {"FREQ.INHIB_NOT.NOT", "Inhibited"}},
                   "Disabled");
  message.B_TO_STR("F_LD_SHARE",
                   {{"LOAD_SHARE.LS_CTRL.AND", "In Control"},
                    {"SYNC.SYNC_ENABLED.B_NAME", "Enabled"},
                    {"SYNC.SYNC_IH.LATCH1", "Inhibited"}},
                   "Disabled");
}

void feedForwardStatus(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool enabled = "FORWARD_EN.ENABLED.LATCH_R";
  // Here an inhibit outranks the active state, while remoteStatus() puts it last. It counts only
  // together with `enabled`: when that is false the text is "Disabled", whatever the other flags
  // are.
  message.B_TO_STR("F_FW_IH",
                   {{message.AND("IH_AND", {enabled, "FORWARD_EN.IH_FW.OR"}), "Inhibited"},
                    {message.in(R160, 78).AND("ACT_FW", {enabled, "FORWARD.DB_MSG_ACTIVE.NOT"}), "Enabled & Active"},
                    {enabled, "Enabled - Not Active"}},
                   "Disabled");
}

// The remote setpoint of `quantity`, with the prompt of its keys. `suffix` tells its blocks from the other's.
void remoteSetpointStatus(const Sheet& message, const char* quantity, const char* suffix,
                          Where call = Where::caller()) {
  const CalledFrom scope(call);
  // "KW" with the suffix "_KW" leads to RMT_KW_ACTIVE, F_RMT_KW and F_RMT_KW_MSG. The empty suffix
  // of speed leads to F_RMT and F_RMT_MSG.
  const Bool active = fmt("IFACE_OUT_SPEED.RMT_{}_ACTIVE.B_NAME", quantity);
  const Bool enabled = fmt("IFACE_OUT_SPEED.RMT_{}_ENABLED.B_NAME", quantity);
  remoteStatus(message, fmt("F_RMT{}", suffix),
               {.inControl = message.AND(fmt("RMT{}_IN_CTL", suffix), {active, kSpeedHasValve}),
                .active = active,
                .enabled = enabled,
                .inhibited = fmt("RMT_ENBL.INHIBITED{}.OR", suffix)});
  // `enabled` comes first, so a setpoint that is on still gets the prompt to turn it off when the
  // OR is true as well. Each text is padded to 18 characters; keep that length when the words
  // change.
  message.in(R160, 80).B_TO_STR(fmt("F_RMT{}_MSG", suffix),
                                {{enabled, inQuotes("No to Disable     ")},
                                 {fmt("RMT_ENBL.OR_DISABLE{}.OR", suffix), inQuotes("Yes/No Inactive   ")}},
                                inQuotes("Yes to Enable     "));
}

void speedStatus(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool disabled = "IFACE_OUT_SPEED.SPD_CTRL_DISABLED.B_NAME";
  // Neither disabled nor holding the valve. The default has the same text as this row, so "Active"
  // also shows while the delays settle and no row is true.
  auto waiting = message.AND(
      "SPD_ACTIVE", {message.NOT("SPD_NOT_DISABLED", disabled), message.NOT("SPD_NOT_IN_CTRL", kSpeedHasValve)});
  message.B_TO_STR("SPEED_MSG",
                   {{steady(message, "SPD_IN_CTRL_DLY", kSpeedHasValve), "In Control"},
                    {steady(message, "SPD_DISABLED_DLY", disabled), "Disabled"},
                    {steady(message, "SPD_ACTIVE_DLY", waiting), "Active"}},
                   "Active");
  message.B_NAME("SPD_PID_IN_CTRL", "CONT_MESS.DELAY.DELAY");
}

void promptsAndUnits(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool remote = "RMT_LOCAL.RMT_SEL_Z.ZMINUS1_B";
  message.B_TO_STR("F_LCL_RMT", {{remote, "Remote Control"}}, "Local Control");
  message.B_TO_STR("LCL_RMT_M", {{remote, inQuotes("No for Local Ctrl ")}}, inQuotes("Yes for Rmt Ctrl  "));
  message.B_TO_STR("START", {{"SHUTDOWNS.ANY_SD.B_NAME", inQuotes("Push Rst/Program      ")}},
                   inQuotes("Push Run/Program      "));

  // Without rows the default always applies, which makes these texts constants.
  message.B_TO_STR("FREQ", {}, "Hz");
  message.B_TO_STR("MA", {}, "mA");
  message.B_TO_STR("MINUTE", {}, "Min");
  message.B_TO_STR("PERCENT", {}, "%");
}

// The load is the measured one while that is healthy, else the one that the droop works with.
void loadReadouts(const Sheet& message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto load =
      message.A_SW("KW_DRP_SW", "DROOP.KW_OK.AND", {.on = "AI_MUX.KW_PV.A_NAME", .off = "DROOP.DROOP_PV_SW.A_SW"});
  // The lag follows the switch, so a change of source moves the shown load gradually, unless the
  // lag is tuned to 0.
  message.A_NAME("LOAD", message.LAG("KW_LAG", load, tunable(0.1f, 0, 2)));
  // loadUnits() in unit_texts.cpp draws SEL_SP_DI and picks the setpoint's unit by it: MW or KW
  // when true, RPM when false. Value and unit agree only as long as both follow this one switch.
  message.A_SW("SPD_LD_SW", message["SEL_SP_DI.B_SW"],
               {.on = "DROOP.LD_SETPT.A_MAX", .off = "LOAD_SHARE.DSPLY_SP.A_SW"});
  // Chooses the unit texts in unit_texts.cpp, kilowatts by default. LOAD is not rescaled by it
  // here.
  message.B_NAME("SEL_MW", message.sheet("S_DROOP").B_NAME("S5", tunable(false)));
}

}  // namespace

void statusMessages(Diagram& diagram) {
  auto message = diagram.sheet("MESSAGE").in(R160, 79);
  auxiliaryStatus(message, {.id = "AUX",
                            .shortTitle = "Aux",
                            .title = "Auxiliary",
                            .hasValve = "IFACE_OUT_VLV.ACT_LSS_SEL_2.B_NAME",
                            .task = 79,
                            .switchPrefix = "",
                            .switchDelay = "_DELAY",
                            .delay = "_DELAY"});
  auxiliaryStatus(message, {.id = "AUX2",
                            .shortTitle = "Aux 2",
                            .title = "Auxiliary 2",
                            .hasValve = "IFACE_OUT_VLV.ACT_LSS_SEL_3.B_NAME",
                            .task = 78,
                            .switchPrefix = "AUX2_",
                            .switchDelay = "",
                            .delay = "_DLY"});
  cascadeStatus(message);
  loadModeStatus(message);
  feedForwardStatus(message);
  remoteSetpointStatus(message, "SPD", "");

  // The same sheet in another task, so block names must stay distinct from those drawn through
  // `message`. For the two remote setpoints the suffixes "" and "_KW" see to that.
  auto later = message.in(R160, 80);
  remoteSetpointStatus(later, "KW", "_KW");
  speedStatus(later);
  promptsAndUnits(later);
  loadReadouts(later);
}

}  // namespace kest::application
