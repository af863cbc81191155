// How the valve demand is shared with a second actuator, which begins to open at an offset.
#include "generator/diagram.h"

namespace kest::application {

void secondActuatorSplit(Diagram& diagram) {
  auto driver = diagram.sheet("HP2_DRIVER").in(R160, 65);
  const Bool configured = "CNFG_DRIVER.HP2_USED.B_NAME", inUse = "IFACE_IN_VLV.HP2_USED.B_NAME";

  auto single = driver.NOT("NO_ACT2", configured);
  auto asReadout = driver.AND("ACT2_RO", {single, "CNFG_DRIVER.READOUT_USED.B_NAME"});
  driver.OR("OR_USED", {asReadout, inUse});
  driver.sheet("HOT_KEYS_E").OR("STRK_ACTS", {asReadout, configured});

  // Without a second actuator the offset is 0, which makes the gain 1 and leaves the demand
  // unscaled.
  auto offset = driver.A_SW("SET_OFFSET", single, {.on = 0, .off = "CNFG_DRIVER.HP2_OFFSET.A_NAME"});
  auto gain = driver.DIVIDE("GAIN", driver.ADD("OFFSET", {100, offset}), 100);
  auto split = driver.when(inUse);
  // An offset of 25 gives a gain of 1.25, then 100 / 1.25 = 80, and so a V2_OFFSET of 20.
  split.SUBTRACT("V2_OFFSET", 100, split.DIVIDE("OFF_CALC", 100, gain));

  auto reverseActing = driver.B_NAME("REV_ACTING", "IFACE_IN_VLV.INVERT_DMD.B_NAME");
  // Gain and starting point switch on the same signal and belong together: 1 with 100, or -1 with
  // 0.
  driver.A_SW("REV_GAIN", reverseActing, {.on = 1, .off = -1});
  driver.A_SW("REV_SP", reverseActing, {.on = 100, .off = 0});
}

}  // namespace kest::application
