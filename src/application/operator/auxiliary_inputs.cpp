// What the auxiliary loops are told by the rest of the control, by the display and over Modbus.
#include "application/patterns/auxiliary_loop.h"
#include "application/patterns/display_inputs.h"

namespace kest::application {
namespace {

// Brings the signals that an auxiliary loop needs onto its own IFACE_IN sheet, from the control's
// sequences, the contacts, the analog inputs, Modbus and the display. Nearly all of it is plain
// passing on under new names; the Modbus setpoint is also scaled. The outputs mostly bear the same
// names for each loop, and the loop object supplies the sheet and the sources that differ. The
// entry function runs the same five steps for each loop, then adds the signals that it wires for
// the second loop alone.
void unitState(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto fast = loop.sheet("IFACE_IN_{}", R10, 20, 20);
  fast.A_NAME("ACT1_LSS", "IFACE_OUT_VLV.LSS_OUT.A_NAME");
  // Here the block's own name depends on the loop, not just its source, so a reader of this flag
  // must ask the loop for the name.
  fast.B_NAME(loop.selectedBlock(), loop.valveSelectFlag());
  fast.B_NAME("ANY_SD", "SHUTDOWNS.ANY_SD.B_NAME");
  fast.B_NAME("SD_PULSE", "SHUTDOWNS.SD_SHOOT.ONE_SHOT");
  fast.B_NAME("GEN_OP_PLS", "IFACE_OUT_LOAD.GEN_OP_PLS.B_NAME");
  fast.B_NAME("TIE_OP_PLS", "IFACE_OUT_LOAD.TIE_OP_PLS.B_NAME");
  fast.B_NAME("ISOCH", "FREQ.ISOCH.AND");
  fast.B_NAME("ISOCH_CTRL", "IFACE_OUT_LOAD.ISOCH_CTRL.B_NAME");
  fast.B_NAME("MAN_ENABLED", "IFACE_OUT_HP_MAN.ENABLED.B_NAME");

  // There is no second control unit.
  fast.B_NAME("RED_UNIT_AUX_EN", False);
  fast.B_NAME("TRACKING", False);

  auto sequence = loop.sheet("IFACE_IN_{}", R80, 3, 2);
  sequence.B_NAME("PWR_UP_RST", "RESET.PWR_UP_RST.ONE_SHOT");
  sequence.B_NAME("RMT_SPD_PLS_ENABL", "RMT_ENBL.PLS_ENABL.B_ACTION");
  sequence.B_NAME("CASC_PLS_ENABL", "CASC_ENBL.PLS_ENABL.B_ACTION");
  sequence.in(R80, 18).B_NAME("SD_CLEAR", "IFACE_OUT_START.SD_CLEAR.B_NAME");

  // The two numbers after the rate belong to the first and the second loop. The second has 68, the
  // number used again for its own extra row in auxiliaryInputs.
  auto slow = loop.sheet("IFACE_IN_{}", R160, 67, 68);
  slow.B_NAME("INITIAL_LOAD_STEP", "LOAD.A01_STEP.SFC_STEP");
  slow.B_NAME("IN_CRIT", "CRIT_SPD.IN_CRIT.OR");
  slow.B_NAME("SEL_CONT", "RMT_LOCAL.SEL_CONT.B_SW");
  // The first loop follows SPDC.B05_STEP, the second SPDC.B07_STEP.
  slow.B_NAME("STEP_RMT_AUX", fmt("SPDC.B{02}_STEP.SFC_STEP", loop.either(5, 7)));
}

void contacts(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto inputs = loop.sheet("IFACE_IN_{}", R10, 20, 20);
  inputs.B_NAME("AUX_ENBL_DI", loop.name("BI_MUX.{}_ENBL_CONT.B_NAME"));
  inputs.B_NAME("AUX_LWR_CONT", loop.name("BI_MUX.{}_LWR_CONT.B_NAME"));
  inputs.B_NAME("AUX_RAISE_CONT", loop.name("BI_MUX.{}_RAISE_CONT.B_NAME"));
  inputs.B_NAME("RMT_AUX_EN_DI", loop.name("BI_MUX.RMT_{}_ENBL_CONT.B_NAME"));
}

void analogInputs(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto remote = loop.sheet("IFACE_IN_{}", R20, 8, 8);
  remote.A_NAME("RMT_AUX_SP", loop.name("AI_MUX.RMT_{}_SP.A_NAME"));
  // The fault's name carries a number for both loops, RMT_AUX1_FLT and RMT_AUX2_FLT, so it is
  // built from either() and not from the loop's name.
  remote.B_NAME("RMT_AUX_FLT", fmt("AI_MUX.RMT_AUX{}_FLT.B_NAME", loop.either(1, 2)));

  auto ranges = loop.sheet("IFACE_IN_{}", R160, 67, 68);
  ranges.I_NAME("AUX_INPUT_INT", loop.name("CNFG_{}.INPUT.I_NAME"));
  ranges.A_NAME("AUX_AI_MIN", loop.name("AI_MUX.{}_MIN.A_NAME"));
  ranges.A_NAME("AUX_AI_MAX", loop.name("AI_MUX.{}_MAX.A_NAME"));
  ranges.A_NAME("RMT_AUX_AI_MIN", loop.name("AI_MUX.RMT_{}_SP_MIN.A_NAME"));
  ranges.A_NAME("RMT_AUX_AI_MAX", loop.name("AI_MUX.RMT_{}_SP_MAX.A_NAME"));
}

void modbusRequests(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  loop.sheet("IFACE_IN_{}", R80, 3, 2).B_NAME("BW_RMT_AUX_DIS", loop.modbusCommand(kAuxRemoteDisable));

  auto scaling = loop.sheet("IFACE_IN_{}", R160, 67, 68).sheet("MOD_SCALE");
  // The register holds the setpoint multiplied by the loop's scale, so dividing restores it: 5000
  // at a scale of 10 gives 500. The first loop reads AW_V_3, the second AW_V_6.
  auto setpoint = scaling.DIVIDE(loop.name("{}_MOD1"), fmt("MOD.MOD1.AW_V_{}", loop.either(3, 6)),
                                 scaling[loop.name("{}_SCALE.A_NAME")]);
  loop.inputs(scaling).A_NAME("MOD_AUX_ENTRD_SCALE", setpoint);
}

void displayPage(const AuxiliaryLoop& loop, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto page = loop.sheet("IFACE_IN_{}", R160, 67, 68);
  displaySwitches(page, {"AUX_DIS", "RMT_AUX_DIS", "RMT_AUX_ENBL"});
  raiseLowerButtons(page);
  fastSlowButtons(page);
  gaugeTicks(page);
  trendRange(page);

  // A tunable gives its default, then its limits: 3 here, from 0 to 100. This function runs once
  // per loop, so a tunable added here adds a saved value for each loop, and kGenerationDate must
  // change.
  page.A_NAME("FAST_RATE_DLY", tunable(3.0f, 0, 100));
  page.A_NAME("PID_MIN", tunable(0.0f, 0, 100));
  page.A_NAME("PV_DB", tunable(0.0f, 0, 20000));
  page.A_NAME("RMT_DB", tunable(0.0f, 0, 20000));
  page.A_NAME("DROOP", loop.name("CNFG_{}.DROOP.A_NAME"));
  page.A_NAME("SW_AUXSET", 0);
}

}  // namespace

void auxiliaryInputs(Diagram& diagram) {
  for (const auto& loop : auxiliaryLoops(diagram)) {
    unitState(loop);
    contacts(loop);
    analogInputs(loop);
    modbusRequests(loop);
    displayPage(loop);
  }

  // These three commands are wired here for the second loop only, by fixed names. The command that
  // disables the remote setpoint comes through modbusRequests for each loop.
  auto second = diagram.sheet("IFACE_IN_AUX2").in(R80, 18);
  second.B_NAME("MOD_AUX_ENBL", "MOD_BW.BW_CMD.SEL_81");
  second.B_NAME("BW_RMT_AUX_EN", "MOD_BW.BW_CMD.SEL_85");
  second.B_NAME("MOD_AUX_ENTRD_GO_TO", "MOD_BW.BW_CMD.SEL_87");
  // The lower limit of 0.01 keeps the rate from being set to zero.
  second.in(R160, 68).A_NAME("RMT_N_MTCHD_RATE", tunable(5.0f, 0.01, 1000));
}

}  // namespace kest::application
