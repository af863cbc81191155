// What an external simulator is told of the breakers and the trip. A setting can stand in for each breaker's contact.
#include "generator/diagram.h"

namespace kest::application {

void simulatorSignals(Diagram& diagram) {
  auto sim = diagram.sheet("SIM").in(R10, 22);
  sim.B_NAME("CLOSE_GEN", sim.OR("GEN", {"BI_MUX.GEN_BRKR_CONT.B_NAME", tunable(false)}));
  sim.B_NAME("CLOSE_UTIL", sim.OR("UTIL", {"BI_MUX.UTL_BRKR_CONT.B_NAME", tunable(false)}));
  sim.B_NAME("TRIP_ACT", "SHUTDOWNS.ANY_SD.B_NAME");
}

}  // namespace kest::application
