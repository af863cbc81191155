// The fifty states that a relay can be given, and the logic of those that must be as fast as the relays.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// Rows of the shutdown list.
constexpr int kExternalTrip1 = 1;
constexpr int kExternalTrip2 = 15;
constexpr int kExternalTrip10 = 23;

// A trip that came from outside is not passed on, unless that is asked for: its source could then never be reset.
Bool tripIsPassedOn(const Sheet& sd, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Int firstOut = sd["ANY.FIRST_ALM"];
  auto trip1 = sd.I_COMPARE("TRIP1_EQ", firstOut, kExternalTrip1);
  auto trip2 = sd.I_COMPARE("TRIP2_EQ", firstOut, kExternalTrip2);
  auto trip10 = sd.I_COMPARE("TRIP10_EQ", firstOut, kExternalTrip10);
  auto trips2To10 =
      sd.AND("TRIPS2_10", {sd.OR("TRIP2_GT_EQ", {trip2.GT, trip2.EQ}), sd.OR("TRIP10_LT_EQ", {trip10.LT, trip10.EQ})});
  auto internal = sd.NOR("N_EXT_TRIP", {trips2To10, trip1.EQ});
  return sd.B_SW("XTRNL_TRIP", "CNFG_OPERATE.EXT_TRIPS_RELAY.B_NAME", {.on = True, .off = internal});
}

// The trip relay is energised while all is well. As an option a reset picks it up although the shutdown lasts.
void tripRelay(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto sd = mux.sheet("SHUTDOWNS");
  const Bool shutDown = sd["ANY_SD.B_NAME"];
  auto notYetReset =
      sd.LATCH("REL_LATCH", {.set = sd.ONE_SHOT("SD_PLS", shutDown, {.length = 0.5f}), .reset = "RESET.RST.ONE_SHOT"});
  auto tripped = sd.B_SW("SD_REL_SW", sd["RST_CLRTRP.B_NAME"], {.on = notYetReset, .off = shutDown});
  mux.B_NAME("TRIP_RLY", sd.NOT("RELY_NOT", sd.AND("TRIP_RELAY", {tripped, tripIsPassedOn(sd)})));

  mux.B_NAME("TRIPPED", sd["ANY.LATCH_AE"]);
  mux.B_NAME("OSPD_TRIP", sd["SD_03.B_ALARM"]);
}

// The delays keep a relay from chattering while two controllers are close to each other.
void controllerInCharge(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto selected = mux.AND("SPD_NOTLMTR", {"IFACE_OUT_VLV.ACT_LSS_SEL_1.B_NAME", mux["NOT_VLVLMTR.NOT"]});
  auto speedControl = mux.DELAY("DLY_LSS1", selected, {.on = tunable(0.5f, 0, 3), .off = tunable(0.5f, 0, 3)});
  mux.B_NAME("SPD_CTRL", speedControl);
  mux.B_NAME("CASC_CTRL",
             mux.AND("SPD_CASC", {"IFACE_OUT_SPEED.CASCADE_ENABLED.B_NAME", speedControl, "SPDC.SPEED_REF.P_LIM_13"}));
  mux.B_NAME("VLVLMT_CTL", "IFACE_OUT_VLV.ACT_LSS_SEL_4.B_NAME");
  mux.B_NAME("ON_LINE", "SPD_DYN.SW_DYN.B_SW");
}

// The unit holds the frequency when it feeds an island, and while it is being synchronised.
void frequencyControl(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto freq = mux.sheet("FREQ");
  auto breakers = mux.sheet("BRKR_LOGIC");
  auto islanded = freq.AND(
      "ISOCH", {freq["FREQ_ARMD.B_SW"], "IFACE_IN_LOAD.GEN_BRKR.B_NAME", breakers["TIE_OPEN.NOT"], freq["INHIB.AND"]});
  auto isochronous = freq.OR("ISOCH_CTRL", {"SYNC_SEL.SYNC_CTRL.AND", islanded});
  mux.B_NAME("ISOCH_CTRL", isochronous);
  mux.sheet("IFACE_OUT_LOAD").B_NAME("ISOCH_CTRL", isochronous);
  breakers.AND("BOTH_OPEN", {breakers["GEN_OPEN.NOT"], breakers["TIE_OPEN.NOT"]});
}

// In the order of the relay functions' numbers.
void stateList(const Sheet& mux, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const auto state = [&](const char* name) { return Bool(mux[fmt("{}.B_NAME", name)]); };
  // clang-format off
  mux.B_LIST("SEL_STATES", {
      False, state("TRIPPED"), state("TRIP_RLY"), state("ALARM"), state("ALARM_R"),
      at(6, True), state("OSPD_TRIP"), state("OSPD_TEST"), state("SPD_CTRL"), state("RMT_ENBLD"),
      at(11, state("RMT_CTRL")), "SPDC.UNDER_SPD.B_SW", state("AUTO_HALT"), state("ON_LINE"), state("LOCAL_MODE"),
      at(16, state("FREQ_ARMD")), state("ISOCH_CTRL"), state("SYNC_EN"), state("SYNC_LDSHR"), state("LD_SHR"),
      at(21, state("CASC_ENBLD")), state("CASC_ACTIV"), state("RMTCASC_EN"), state("RMTCAS_ACT"), state("AUX_ENBLD"),
      at(26, state("AUX_ACTIVE")), state("AUX_CTRL"), state("RMT_AUX_EN"), state("RMTAUX_ACT"), state("AUX2_ENBLD"),
      at(31, state("AUX2_ACTIVE")), state("AUX2_CTRL"), state("RMT_AUX2_EN"), state("RMTAUX2_ACT"), state("VLVLMT_CTL"),
      at(36, "MOD.MOD1.BW_V_41"), state("RST_PLS"), state("OPN_GEN"), "FORWARD_EN.ENABLED.LATCH_R",
          "FORWARD_EN.ACTIVE.B_ACTION",
      at(41, state("CASC_CTRL")), mux["READY_TO_START.AND"], "IFACE_OUT_START.STARTED.B_NAME",
          "IFACE_OUT_START.STARTED_RUN.B_NAME", state("BO_OTH_OK"),
      at(46, state("RMT_KW_ENABLED")), state("RMT_KW_CTRL"), tunable(false), "IFACE_OUT_ISOL.AUTO_ENBLED.B_NAME",
          "CNFG_SPEED.ZERO_SPEED.AND",
  });
  // clang-format on
}

}  // namespace

void relayStates(Diagram& diagram) {
  auto mux = diagram.sheet("BO_MUX").in(R10, 15);
  controllerInCharge(mux);
  frequencyControl(mux);
  tripRelay(mux);
  stateList(mux);
}

}  // namespace kest::application
