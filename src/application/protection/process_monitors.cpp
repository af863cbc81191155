// Ten monitors of process values, each with two limits. The first raises an alarm, the second an alarm or a trip.
#include "generator/diagram.h"

namespace kest::application {
namespace {

constexpr int kServiceLevel = 2;

// Functions of the analog inputs.
constexpr int kSynchronising = 3, kInletPressure = 12, kExhaustPressure = 18, kLastFunction = 35;

struct Signal {
  Real value;
  Bool failed;
};

struct Monitor {
  const char* name;
  int category;
  Signal signal;
  const char* message;  // the default text of an event, with "{}" for its level
  int level1Task;       // of the 40 ms group: no later than the alarms that they feed
  int level2Task;
  int tripTask;
};

// The synchronising input has its fault under a name of its own. The other functions take theirs
// from the output with the same number as their value, so function 12 pairs OUT_12 of AI_MUX with
// OUT_12 of AI_FLTS.
Signal analogInput(int function) {
  return {fmt("AI_MUX.AI_MUX.OUT_{}", function),
          function == kSynchronising ? "AI_MUX.SYNC_FLT.B_NAME" : fmt("AI_MUX.AI_FLTS.OUT_{}", function)};
}

// Any function of the analog inputs. In place of function 1, "not used", stand two settings to try the monitor with.
Signal selectedSignal(const Sheet& events, int n, Where call = Where::caller()) {
  const CalledFrom scope(call);
  // The multiplexers choose by position, counted from 1. These two settings take position 1 and
  // the loop starts at 2, so position and function number stay equal. Leaving out a function would
  // shift those after it.
  Reals values = {tunable(50.0f, 0, 100)};
  Bools faults = {tunable(false)};
  for (int function = 2; function <= kLastFunction; ++function) {
    const Signal input = analogInput(function);
    values.push_back(input.value);
    faults.push_back(input.failed);
  }
  // The default of 1 gives a new monitor the trial settings, a value of 50 without a fault, until
  // a real function is chosen.
  auto chosen =
      events.I_NAME(fmt("PV{}_SEL", n), tunable(1, 1, kLastFunction).tool(fmt("QT_PV{}", n)).writeLevel(kServiceLevel));
  // One selection drives both multiplexers, so the value and the fault always come from the same
  // input.
  return {events.A_MUX_N(fmt("PV{}_VAL", n), chosen, values), events.B_MUX_N(fmt("PV{}_FLT", n), chosen, faults)};
}

// The setting that the block `name` copies, with its pin and its name for tools.
template <class T>
Tunable<T> setting(const Sheet& monitor, const std::string& name, const Tunable<T>& value,
                   Where call = Where::caller()) {
  // The pin refers to the block's input by name, before the caller has made the block. The caller
  // must therefore place the returned tunable in a block called `name` on the same sheet, as
  // option, amount and aboveEnablingSpeed do.
  const CalledFrom scope(call);
  monitor.pin(name + "_IN", monitor[name + ".IN"]);
  return value.tool("QT_" + name).writeLevel(kServiceLevel);
}

Bool option(const Sheet& monitor, const std::string& name, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return monitor.B_NAME(name, setting(monitor, name, tunable(false)));
}

Real amount(const Sheet& monitor, const std::string& name, const Tunable<float>& value, Where call = Where::caller()) {
  const CalledFrom scope(call);
  return monitor.A_NAME(name, setting(monitor, name, value));
}

Bool aboveEnablingSpeed(const Sheet& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto threshold = monitor.I_NAME("SPEED_ENA", setting(monitor, "SPEED_ENA", tunable(100, -1, 10000)));
  monitor.pin("SPDENA_HYSTER", monitor["SPDENA.HYSTER"]);
  const Real speed = "MPU.TURB_SPD.A_NAME";
  monitor.pin("QT_TSPEED", speed);
  // The threshold is an integer setting and the speed is analog, hence the conversion. Leaving
  // hysteresis aside, the default of 100 enables the monitor from 100 upwards, and -1 enables it
  // even at standstill.
  return monitor.A_COMPARE(
      "SPDENA", monitor.A_NAME("TSPEED", speed),
      {.atLeast = monitor.I_TO_AN("I_TO_AN", {threshold}),
       .hysteresis = tunable(10.0f, -100, 100).tool("QT_SPDENA_HYSTER").writeLevel(kServiceLevel)});
}

// What the two levels share.
struct Watch {
  // drawMonitor builds these once, in the task of level 1, and hands them to both levels.
  // Hysteresis, delay and reset thus cannot differ between the levels; only the setpoint, the
  // inversion and the enabling option are separate.
  Real value;
  Bool healthy;
  Bool running;
  Real hysteresis;
  Real delay;
  Bool reset;
};

// A low limit is a high limit with the value and the setpoint exchanged.
Bool beyondLevel(const Sheet& monitor, const Watch& watch, int level, float defaultSetpoint,
                 Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto setpoint = amount(monitor, fmt("ALM_SP{}", level), tunable(defaultSetpoint, -90000, 90000));
  // Without inversion, value 65 against setpoint 60 compares 65 >= 60 and is beyond the level.
  // With inversion, value 55 compares 60 >= 55 and is beyond it too. Equality counts in both
  // directions, hysteresis aside.
  auto sides = monitor.A_SW_REV(fmt("ALM{}_ACTION", level), option(monitor, fmt("INVERT_LVL{}", level)),
                                {.first = watch.value, .second = setpoint});
  auto beyond =
      monitor.A_COMPARE(fmt("ALM_LVL{}", level), sides.NC, {.atLeast = sides.NO, .hysteresis = watch.hysteresis});
  // One false input is enough to override the alarm: speed below the threshold, a failed signal,
  // or the level not in use. USE_SP starts out false, so a level stays off until somebody enables
  // it.
  auto off =
      monitor.NAND(fmt("OVRD{}", level), {watch.running, watch.healthy, option(monitor, fmt("USE_SP{}", level))});
  return monitor.B_ALARM(fmt("LVL{}_ALM", level), beyond,
                         {.reset = watch.reset, .overridden = off, .delay = watch.delay});
}

void eventTexts(const Sheet& monitor, const char* message, Where call = Where::caller()) {
  const CalledFrom scope(call);
  Texts texts;
  for (int level : {1, 2}) {
    // The level is written into the default text here, so "Exhaust Steam PR ALM{}" becomes
    // "Exhaust Steam PR ALM1" and "Exhaust Steam PR ALM2". The texts have write level 0, unlike
    // the other settings of a monitor.
    texts.push_back(tunable(fmt(message, level)).tool(fmt("QT_MSG_EVENT{}", level)).writeLevel(0));
    monitor.pin(fmt("MSG_EVENT{}_IN", level), monitor[fmt("MSG.IN_{}", level)]);
    monitor.pin(fmt("MSG_EVENT{}", level), monitor[fmt("MSG.LIST_{}", level)]);
  }
  monitor.S_LIST("MSG", texts);
}

void drawMonitor(Diagram& diagram, const Monitor& monitor, Where call = Where::caller()) {
  const CalledFrom scope(call);
  auto first = diagram.compound(fmt("AI_EVENT.{}", monitor.name), monitor.category).in(R40, monitor.level1Task);
  const Watch watch = {.value = first.A_NAME("PV_VAL", monitor.signal.value),
                       .healthy = first.NOT("NOT", first.B_NAME("PV_SIGFLT", monitor.signal.failed)),
                       .running = aboveEnablingSpeed(first),
                       .hysteresis = amount(first, "HYSTER", tunable(-3.0f, -100, 100)),
                       .delay = amount(first, "ALM_DLY", tunable(2.0f, 0, 300)),
                       .reset = first.B_NAME("ALMRESET", "RESET.RESET.B_NAME")};
  first.pin("ALM_LVL1_OUT", first.B_NAME("ALARM_LVL1", beyondLevel(first, watch, 1, 60)));

  // Level 2 reads the shared blocks that level 1 has placed in its own task. In every row of the
  // table the level 2 task is no earlier than that of level 1, and the trip task comes after both.
  auto second = first.in(R40, monitor.level2Task);
  // TRIP_SP2 routes level 2 to one of two outputs: the alarm while it is false, which is the
  // default, and the trip once it is true. One event therefore never gives both.
  auto alarmOrTrip =
      second.B_SW_REV("B_SW_REV", option(second, "TRIP_SP2"), {.first = beyondLevel(second, watch, 2, 70)});
  second.pin("ALM_LVL2_OUT", second.B_NAME("ALARM_LVL2", alarmOrTrip.NC));

  auto last = first.in(R40, monitor.tripTask);
  last.pin("TRIP_LVL2_OUT", last.B_NAME("TRIP_LVL2", alarmOrTrip.NO));
  eventTexts(last, monitor.message);
}

}  // namespace

void processMonitors(Diagram& diagram) {
  // The selectors run in task 1, ahead of the earliest monitor, which runs in task 3. The braced
  // list is evaluated from top to bottom, so all the selectors are made, in order, before the
  // first monitor is drawn.
  auto events = diagram.sheet("AI_EVENT").in(R40, 1);
  const std::vector<Monitor> monitors = {
      {"EXH_PRESS", 1, analogInput(kExhaustPressure), "Exhaust Steam PR ALM{}", 4, 4, 16},
      {"INLET_PRESS", 2, analogInput(kInletPressure), "Inlet Steam PR ALM{}", 3, 4, 16},
      {"PV1", 3, selectedSignal(events, 1), "PV1 Event{} Message", 4, 5, 16},
      {"PV2", 4, selectedSignal(events, 2), "PV2 Event{} Message", 5, 5, 16},
      {"PV3", 5, selectedSignal(events, 3), "PV3 Event{} Message", 5, 6, 16},
      {"PV4", 6, selectedSignal(events, 4), "PV1 Event{} Message", 7, 7, 16},
      {"PV5", 7, selectedSignal(events, 5), "PV2 Event{} Message", 8, 8, 17},
      {"PV6", 8, selectedSignal(events, 6), "PV3 Event{} Message", 8, 9, 17},
      {"PV7", 9, selectedSignal(events, 7), "PV1 Event{} Message", 9, 9, 17},
      {"PV8", 10, selectedSignal(events, 8), "PV2 Event{} Message", 9, 10, 16},
  };
  for (const Monitor& monitor : monitors) drawMonitor(diagram, monitor);
}

}  // namespace kest::application
