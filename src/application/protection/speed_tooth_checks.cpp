// Watches the speed probes at a crawl, where the rotor is seen to move only by teeth and valleys passing in turn.
#include "generator/diagram.h"

namespace kest::application {
namespace {

// True when a probe has seen the same tooth, or the same valley, for too long.
Bools watchProbe(const Sheet& speed, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  const Bool slow = fmt("KESTK9T_IO.TSS_{02}.MIN_SPEED", n);
  const Bool tooth = fmt("KESTK9T_IO.TSS_{02}.TOOTH_DET", n);
  const auto lasts = [&](const std::string& name, const Bool& state, Where at = Where::caller()) {
    const CalledFrom lastsScope(at);
    return speed.DELAY(name, state, {.on = tunable(60.0f, 30, 300)});
  };

  auto inValley = speed.AND(fmt("NO_T{}_CHK", n), {slow, speed.NOT(fmt("VALLEY{}", n), tooth)});
  auto fast = speed.NOT(n == 1 ? "NOT_SLOW" : "NOT2_SLOW", slow);
  auto sawValley = speed.LATCH_R(fmt("T{}_SLOW", n), {.set = inValley, .reset = fast});
  auto onTooth = speed.AND(fmt("T{}_CHK", n), {tooth, slow, sawValley});
  return {lasts(fmt("TOOTH{}_OFF", n), inValley), lasts(fmt("TOOTH{}_ON", n), onTooth)};
}

}  // namespace

void speedToothChecks(Diagram& diagram) {
  auto speed = diagram.sheet("CNFG_SPEED").in(R10, 17);
  speed.OR("NO_MOVE1", watchProbe(speed, 1));
  watchProbe(speed, 2);
}

}  // namespace kest::application
