// The status words of each valve positioner as single flags, and its summary alarm.
#include "generator/diagram.h"

namespace kest::application {
namespace {

void summaryAlarm(const Sheet& can, const std::string& rzv, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // A positioner's fault is only an alarm when it has an analog demand to go on with.
  const Bool hasAnalogDemand = can[rzv + "_AI_BKUP.OR"];
  auto fault = can.B_SW(rzv + "_FLT_ALM", hasAnalogDemand, {.on = can[rzv + "_FLT_LAT.LATCH1"], .off = tunable(false)});

  auto bits = can.I_TO_BITS(rzv + "_STATUS_FLAG2", can[rzv + ".STERR2"]);
  auto analogFault = can.AND(rzv + "_AIFLT_ENA", {can.OR(rzv + "_AI_FLT", {bits[2], bits[3]}), hasAnalogDemand});

  auto latched = can.LATCH1(rzv + "_ALM_LAT", {fault, can[rzv + ".RZV_AL"], analogFault, tunable(false)},
                            {.reset = "RESET.RESET.B_NAME", .inhibit = can[rzv + "_NOT_USED.NOT"], .holds = true});
  can.B_NAME(rzv + "_ALM", latched);
}

}  // namespace

void positionerStatus(Diagram& diagram) {
  auto can = diagram.sheet("CNFG_CAN1").in(R40, 12);
  can.B_NAME("CAN1_FAULT", can["CAN1_FLT.AND"]);
  for (const std::string rzv : {"RZV1", "RZV2"}) {
    summaryAlarm(can.in(R40, 6), rzv);
    can.NOR(rzv + "_COM_OK", {can["P_STAT.LNK_ERR"], can[rzv + ".MSG_TO1"]});
    can.I_TO_BITS(rzv + "_STATUS_FLAG0", can[rzv + ".STERR0"]);
  }
}

}  // namespace kest::application
