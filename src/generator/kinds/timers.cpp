// Timers, latches, counters and alarms.
#include "generator/kinds/lists.h"

namespace kest::generator {
namespace {

// Gives the number of the last input, not the length of the list, so that storage sized by it has
// room for the gaps. An unnumbered input, one numbered 4 and another unnumbered one count as 1, 4
// and 5, which gives 5. This is the highest number when the numbers rise along the list; an empty
// list gives 0.
int countOf(const Bools& inputs) {
  int number = 0;
  for (const Bool& input : inputs) number = input.number() > 0 ? input.number() : number + 1;
  return number;
}

// Settings that are given are used as they are. Otherwise one tunable is made for each command,
// false at first, with the command's number put into its tool text: a count of 3 makes three.
Bools settingsOf(const Momentary& commands) {
  Bools settings = commands.settings;
  // The test is on the commands' own list, which stays as it was. A test on the copy would end the
  // loop after the first setting is added.
  for (int k = 1; commands.settings.empty() && k <= commands.count; ++k) {
    settings.push_back(tunable(false).tool(fmt(commands.tool, k)));
  }
  return settings;
}

}  // namespace

Bool Sheet::DELAY(Name name, const Bool& in, const Delays& delays) const {
  Block delay = block(name);
  const Bool output = delay.out<bool>("DELAY");
  delay.out<int32_t>("R_TIME");
  // The delays on and off have an elapsed time each, as they have a length each.
  delay.state<float>("onElapsed");
  delay.state<float>("offElapsed");
  delay.in("in", in, "TRIGGER");
  delay.in("DLY_TIME", delays.on);
  delay.in("NEG_DTIME", delays.off);
  delay.period();
  delay.calls("blocks::delay");
  return output;
}

Bool Sheet::ONE_SHOT(Name name, const Bool& in, const Pulse& pulse) const {
  Block shot = block(name);
  const Bool output = shot.out<bool>("ONE_SHOT");
  shot.out<int32_t>("R_TIME");
  shot.state<float>("elapsed");
  shot.in("in", in, "TRIGGER");
  shot.in("DLY_TIME", pulse.length);
  shot.in("RST", pulse.reset);
  shot.period();
  shot.calls("blocks::oneShot");
  return output;
}

// Set wins: with TRIGGER and RST both true, the output is true. With both false it keeps its own
// last value. The operators build an expression, so RST is taken at generation whatever TRIGGER
// will be.
Bool Sheet::LATCH(Name name, const SetReset& inputs) const {
  Block latch = block(name);
  const Bool set = latch.take("TRIGGER", inputs.set);
  return latch.computes("LATCH", set || (!latch.take("RST", inputs.reset) && ownOutput));
}

// Reset wins: with TRIGGER and RST both true, the output is false. This is the only difference
// from LATCH, and it lies in where the reset stands in the expression.
Bool Sheet::LATCH_R(Name name, const SetReset& inputs) const {
  Block latch = block(name);
  const Bool set = latch.take("TRIGGER", inputs.set);
  return latch.computes("LATCH_R", !latch.take("RST", inputs.reset) && (set || ownOutput));
}

Bool Sheet::T_FLIPFLOP(Name name, const Bools& inputs, const Toggle& toggle) const {
  Block flipFlop = block(name);
  const Bool output = flipFlop.out<bool>("T_FLIPFLOP");
  // Each input has its own edge memory, sized by the last number so that numbered inputs with gaps
  // fit too.
  flipFlop.states<bool>("edges", countOf(inputs));
  flipFlop.ins("inputs", inputs);
  flipFlop.in("RST", toggle.reset);
  flipFlop.calls("blocks::flipFlop");
  return output;
}

Real Sheet::COUNTER(Name name, const Bool& in, const Counting& counting) const {
  Block counter = block(name);
  const Real output = counter.out<float>("COUNTER");
  counter.out<bool>("CMP_OUT");
  // Reset and count each remember their own edge, so one held true does not hide a change of the
  // other.
  counter.state<bool>("resetEdge");
  counter.state<bool>("countEdge");
  counter.in("in", in, "TRIGGER");
  counter.in("RST", counting.reset);
  counter.in("compare", counting.compare, "IN_1");
  // The bound preset has two uses: it is the rule's RST_IN, and the output starts from it. With a
  // preset of 10 the counter begins at 10 and not at 0.
  counter.initially(output, counter.in("preset", counting.preset, "RST_IN"));
  counter.in("step", counting.step, "INCR");
  counter.calls("blocks::counter");
  return output;
}

Bool Sheet::B_ALARM(Name name, const Bool& in, const Alarm& alarm) const {
  Block latch = block(name);
  const Bool output = latch.out<bool>("B_ALARM");
  latch.out<bool>("LIGHT");
  latch.out<bool>("HORN");
  latch.state<float>("elapsed");
  latch.in("in", in, "TRIGGER");
  latch.in("RST", alarm.reset);
  latch.in("OVRD", alarm.overridden);
  latch.in("DLY_TIME", alarm.delay);
  latch.period();
  latch.calls("blocks::alarm");
  return output;
}

Bool Sheet::LATCH1(Name name, const Bools& inputs, const FirstOut& firstOut) const {
  Block latch = block(name);
  const Bool output = latch.out<bool>("LATCH1");
  latch.out<bool>("LOGICAL_OR");
  latch.out<bool>("HORN");
  latch.out<int32_t>("FIRST_ALM");
  // Both groups of outputs are sized by the last input's number, so SEL_k exists for each input up
  // to that number, gaps included.
  latch.outs<bool>("SEL", countOf(inputs));
  latch.outs<int32_t>("ALM_NO", countOf(inputs));
  latch.state<int32_t>("latchCount");
  latch.ins("inputs", inputs);
  latch.in("RST", firstOut.reset);
  latch.in("OVRD", firstOut.inhibit);
  // This choice is fixed at generation and goes in as a constant, not as an input that can be
  // wired.
  latch.in("holds", constant(firstOut.holds));
  latch.calls("blocks::firstOut");
  return output;
}

Outputs<bool> Sheet::MOM_CMD(Name name, const Momentary& commands) const {
  const Real length = commands.seconds;
  int k = 0;
  for (const Bool& setting : settingsOf(commands)) {
    k = setting.number() > 0 ? setting.number() : k + 1;
    // Each command gets a block statement of its own under the same name, so each has its own
    // call, timer and step after tuning. Only the number in the field names keeps them apart.
    Block command = block(name);
    // The rule knows its output as OUT whatever the command, so the numbered field is reserved and
    // then passed under that name.
    command.argument("OUT", Block::own(command.reserve<bool>(fmt("OUT_{}", k))));
    const Bool input = command.rewritten("IN", setting, fmt("IN_{}", k));
    const Real timer = command.state<float>("timer", fmt("timer_{}", k));
    command.in("length", length);
    command.period();
    command.calls("blocks::momentary");
    // The timer starts at its full length, that is, as already run out, so no command is running
    // at the start.
    command.initially(timer, length);
    // After a tuning, a true input puts the timer back to 0 and a false one sets it to the full
    // length. With a length of 2 seconds, setting IN_1 starts its timer from 0, and clearing it
    // puts the timer at 2.
    command.afterTuning(input, Block::assignment(timer, choose<float>(input, 0, length)));
  }
  // This value belongs to the block as a whole, so it is declared once, outside the loop.
  block(name).external<bool>("HMI_VAL");
  // k is the number of the last command, so the group reaches up to OUT_k even when numbers were
  // skipped.
  return Outputs<bool>((*this)[name.text + ".OUT_"], k);
}

Real Sheet::ELAP_TIME(Name name, const Bool& enable, const Elapsing& elapsing) const {
  Block timer = block(name);
  // The value returned is OUT_1; the field named after the kind holds a time and is declared
  // beside it.
  const Real output = timer.out<float>("OUT_1");
  timer.out<HVTime>("ELAP_TIME");
  timer.state<float>("fraction");
  timer.in("ENBL", enable);
  timer.in("RST", elapsing.reset);
  timer.in("resetValue", elapsing.resetValue, "RST_VAL");
  // The step for one pass is worked out at generation, in seconds or in hours. With a period of
  // 0.036 seconds it is 0.036, or 0.036 / 3600 = 0.00001 when counting hours.
  timer.in("step", Real(timer.periodSeconds() / (elapsing.inHours ? 3600.0f : 1.0f)));
  timer.period();
  timer.calls("blocks::elapsedTime");
  return output;
}

}  // namespace kest::generator
