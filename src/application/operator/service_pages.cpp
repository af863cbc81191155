// Small pages of the service tool: alarm options, the first Modbus port's errors, and the settings of the tutorial.
#include "application/patterns/entry_range.h"

namespace kest::application {
namespace {

// One setting of each sort, to practise on. Nothing here reaches the turbine.
void tutorialSettings(const Sheet& tutorial, Where call = Where::caller()) {
  const CalledFrom scope(call);
  tutorial.A_NAME("A_TUNABLE", tunable(100.0f));
  for (const char* name : {"B_TUNABLE", "B_TUNABLE1", "B_TUNABLE2", "B_TUNABLE3"})
    tutorial.B_NAME(name, tunable(false));
  tutorial.MOM_CMD("SP_TUT_COMMANDS", {.seconds = 20, .count = 3});

  auto typed = tutorial.SAMP_TUNE("ENTR_TUT_SETPT", tunable(0.0f),
                                  {.sample = tutorial["SAMPLE_Z.ZMINUS1_B"],
                                   .value = tutorial["ENTR_SETPT_HOLD_Z.ZMINUS1"],
                                   .entryEnabled = tunable(true)});
  checkEntryRange(tutorial, typed, {.low = 0, .high = 100});
}

}  // namespace

void servicePages(Diagram& diagram) {
  auto alarms = diagram.sheet("S_ALARMS").in(R160, 92);
  alarms.B_NAME("S2", tunable(false));
  alarms.B_NAME("S3", tunable(false));
  alarms.B_NAME("S6", tunable(true));

  auto port = alarms.sheet("S_PORT_1");
  port.B_NAME("S2", "MOD.MOD1.EX_ERR_1");
  port.I_NAME("S3", "MOD.MOD1.ERR_NUM_1");

  tutorialSettings(alarms.sheet("TUTORIAL"));
}

}  // namespace kest::application
