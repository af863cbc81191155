// Values that the 80 ms group feeds back across sheets, one pass late.
#include "generator/diagram.h"

namespace kest::application {

void delayedFeedback(Diagram& diagram) {
  const auto on = [&](const char* sheet) { return diagram.sheet(sheet).in(R80); };
  on("ALM_LOGIC").ZMINUS1_B("ZALARM19", "BRKR_LOGIC.TIE_OP_PLS.AND");
  on("ALM_LOGIC").ZMINUS1_B("ZALARM20", "BRKR_LOGIC.GEN_OP_PLS.AND");
  on("HP_LIMTER").ZMINUS1("ENTR_SP_Z", "HP_LIMTER.ENTR_HP_LIM_SP_A_SW.A_SW");
  on("HP_LIMTER").ZMINUS1_B("SAMPLE_Z", "HP_LIMTER.LIMITED.DELAY");
  on("HP_LIMTER").ZMINUS1_B("H_SER_Z", "HP_LIMTER.H_SER_DIS.OR");
  on("SPDC").ZMINUS1_B("Z_MN_LD", "SPDC.SPEED_REF.P_LIM_10");
  on("SPD_SETPT").ZMINUS1("Z_SPD", "SPD_SETPT.LMT_SPD_SP.A_MIN");
}

}  // namespace kest::application
