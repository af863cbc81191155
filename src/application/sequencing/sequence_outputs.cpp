// What the sequence and its commands hand on to the relays, the trip logic and the other controllers.
#include "application/patterns/operator_commands.h"

namespace kest::application {
namespace {

// Republishes states of the start sequence, the remote and auxiliary controls and the reset under
// new names on other sheets, and adds a few gates, delays and pulses of its own. sequenceOutputs
// runs four builders that pass nothing to each other and share only the diagram. Sources are
// mostly strings of the form sheet.block.output, so a block renamed elsewhere must be renamed in
// the text here too; the C++ compiler cannot catch a mismatch.
struct Copy {
  const char* name;
  Bool source;
};

void copyAll(const Sheet& sheet, const std::vector<Copy>& copies, Where call = Where::caller()) {
  const CalledFrom scope(call);
  for (const Copy& copy : copies) sheet.B_NAME(copy.name, copy.source);
}

void relayFlags(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  copyAll(diagram.sheet("BO_MUX").in(R80, 11), {
                                                   {"AUTO_HALT", "AUTO_SEQ.HALT.AND"},
                                                   {"CASC_ENBLD", "IFACE_OUT_CASC.ENABLED.B_NAME"},
                                               });

  auto relays = diagram.sheet("BO_MUX").in(R80, 12);
  relays.AND("READY_TO_START", {"SPDC.A00_STEP.SFC_STEP", Not("START.STRT_IH.LATCH1")});
  // RST_PLS starts from the reset request RST_OR, not from the RESET sheet's own pulse. It
  // therefore has its own length of 2 instead of 1, and a new trip does not cut it short.
  copyAll(relays, {
                      {"OSPD_TEST", "IFACE_OUT_SPEED.OSPD_TEST_EN.B_NAME"},
                      {"RMTAUX_ACT", "IFACE_OUT_AUX.RMT_AUX_ACTIVE.B_NAME"},
                      {"RMTAUX2_ACT", "IFACE_OUT_AUX2.RMT_AUX_ACTIVE.B_NAME"},
                      {"RMTCASC_EN", "RMT_CAS_EN.ENABLED.LATCH_R"},
                      {"RMT_AUX_EN", "RMT_AUX_EN.ENABLED.LATCH_R"},
                      {"RMT_AUX2_EN", "RMT_AUX2_EN.ENABLED.LATCH_R"},
                      {"RST_PLS", relays.ONE_SHOT("RST_PLS2", "RESET.RST_OR.OR", {.length = 2})},
                  });
  // Each inner B_NAME first puts the flag on the relay sheet and returns it, and copyAll then
  // names the same signal again on IFACE_OUT_SPEED.
  copyAll(relays.sheet("IFACE_OUT_SPEED"),
          {
              {"RMT_SPD_ACTIVE", relays.B_NAME("RMT_CTRL", "REMOTE.REM_SEL.AND")},
              {"RMT_SPD_ENABLED", relays.B_NAME("RMT_ENBLD", "RMT_ENBL.ENABLED.LATCH_R")},
              {"RMT_KW_ACTIVE", relays.B_NAME("RMT_KW_CTRL", "RMT_ENBL.REM_SEL.AND")},
              {"RMT_KW_ENABLED", relays.B_NAME("RMT_KW_ENABLED", "RMT_ENBL.ENABLED_KW.LATCH_R")},
          });
}

// The values that a relay can watch as a level switch, by number.
void levelSwitchSources(const Sheet& relays, Where call = Where::caller()) {
  const CalledFrom scope(call);
  constexpr size_t kSources = 30;
  // The position in this list is the number by which a relay selects its value, so a new source
  // goes after the last one; inserting it earlier would shift the selections behind it.
  Reals sources{tunable(0.0f, -100, 100)};
  // As the analog outputs show them, the valve demands after their switch.
  for (const char* readout :
       {"SPEED.A_NAME", "SPD_SETPT.A_NAME", "KW_UNIT_LOAD_NAME.A_NAME", "LD_SHARE.A_NAME", "CASC_IN_NAME.A_NAME",
        "CASC_SETPT.A_NAME", "AUX_INPUT.A_NAME", "AUX_SETPT.A_NAME", "AUX2_INPUT.A_NAME", "AUX2_SETPT.A_NAME",
        "VALVE_LMT_NAME.A_NAME", "LSS_VALUE.A_NAME", "HP_DMD.A_SW", "HP2_DMD.A_SW", "INLET_PRES_NAME.A_NAME"}) {
    sources.push_back(fmt("AO_MUX.{}", readout));
  }
  sources.push_back("AI_MUX.EXHAUST_PRES.A_NAME");
  for (int k = 1; k <= 8; ++k) sources.push_back(fmt("AI_MUX.SIG_MON_{}.A_NAME", k));
  // One tunable, 15 readouts, the exhaust pressure and 8 monitored signals make 25 entries, so
  // five zeros fill the list. Beyond 30 entries, resize would silently drop the last ones.
  sources.resize(kSources, 0);
  relays.A_LIST("SEL_LSW", sources);
}

// An auxiliary controller drops out as its input fails, so its being in control is remembered for a moment.
void auxiliaryInputTrip(const Sheet& trips, const std::string& aux, const char* memory, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // If the controller loses control 0.05 s after its input fails, inControl stays true until 0.25
  // s, long enough for the AND below to see both.
  auto inControl = trips.DELAY(memory, fmt("IFACE_OUT_{}.AUX_IN_CONTROL.B_NAME", aux), {.off = 0.2f});
  trips.AND("USE_" + aux, {fmt("IFACE_IN_{}.AUX_PV_FLT.B_NAME", aux), fmt("CNFG_{}.AI_FLT_SD.B_NAME", aux), inControl});
}

void tripRequests(const Sheet& trips, Where call = Where::caller()) {
  const CalledFrom scope(call);
  trips.AND("ENA_DISP_TRIP",
            {trips.B_NAME("ENA_DISP_SD", tunable(false)), trips.ONE_SHOT("DISP_TRIP", tunable(false), {.length = 1})});
  auxiliaryInputTrip(trips, "AUX", "INHIB_DLY");
  auxiliaryInputTrip(trips, "AUX2", "INHIB_DLY2");
  // LIST_2 is the demonstration's trip pulse, second in B_CMDS after the start.
  trips.sheet("SHUTDOWNS").OR("TUNABLE_TRIP_OR", {"SHUTDOWNS.TUNABLE_TRIP.B_NAME", "UNIT_DEMO1.B_CMDS.LIST_2"});
}

void controllerCopies(Diagram& diagram, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // True only in step A08, so START_COMP drops again during the overspeed test (A09) and the
  // return from it (A10).
  const Bool complete = "SPDC.A08_STEP.SFC_STEP";
  auto manual = diagram.sheet("IFACE_IN_HP_MAN").in(R80, 17);
  manual.sheet("HP_MAN_ENBL").NOT("START_COMP_NOT", manual.B_NAME("START_COMP", complete));
  copyAll(
      manual.sheet("IFACE_IN_ACCEL"),
      {{"OST_ABORTED", "SPDC.A10_STEP.SFC_STEP"}, {"OST_ACTIVE", "SPDC.A09_STEP.SFC_STEP"}, {"START_COMP", complete}});
  copyAll(manual.sheet("IFACE_IN_AUX"), {{"BW_RMT_AUX_EN", modbusCommand(35)},
                                         {"MOD_AUX_ENBL", modbusCommand(31)},
                                         {"MOD_AUX_ENTRD_GO_TO", modbusCommand(37)}});
  // This pulse comes from PWR_UP_MSG, whose delay and length are tuned separately from the pulse
  // of the same name on RESET.
  for (const char* aux : {"IFACE_IN_AUX", "IFACE_IN_AUX2"}) {
    diagram.sheet(aux).in(R80, 18).B_NAME("MSG_PWR_UP_RST", "PWR_UP_MSG.PWR_UP_RST.ONE_SHOT");
  }
}

}  // namespace

void sequenceOutputs(Diagram& diagram) {
  relayFlags(diagram);
  levelSwitchSources(diagram.sheet("BO_MUX").in(R80, 12));
  tripRequests(diagram.sheet("SD_LOGIC").in(R80, 22));
  controllerCopies(diagram);
}

}  // namespace kest::application
