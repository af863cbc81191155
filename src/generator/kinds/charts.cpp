// Unit delays, chart steps and step actions.
#include "generator/kinds/lists.h"
#include "generator/model.h"

namespace kest::generator {
namespace {

template <class T>
Input<T> unitDelay(Block block, const std::string& kind, const Input<T>& in) {
  const Input<T> output = block.external<T>(kind);
  block.statement().delayInput = block.take("IN", in).expr();
  block.statement().committed = Block::own(output);
  return output;
}

}  // namespace

Real Sheet::ZMINUS1(Name name, const Real& in) const { return unitDelay(block(name), "ZMINUS1", in); }
Bool Sheet::ZMINUS1_B(Name name, const Bool& in) const { return unitDelay(block(name), "ZMINUS1_B", in); }

Bool Sheet::SFC_STEP(Name name, const std::vector<Transition>& transitions, StepStart start) const {
  Block step = block(name);
  const Bool active = step.external<bool>("SFC_STEP");
  const Outputs<bool> fired = step.outs<bool>("TRAN", static_cast<int>(transitions.size()));
  step.statement().stay = Block::own(step.state<bool>("stay"));
  step.out<float>("ACTIVETIME");
  step.in("SFC_STEP", active);

  Bools conditions;
  for (const Transition& transition : transitions) {
    conditions.push_back(transition.condition);
    step.statement().links.push_back(
        {Block::own(fired[static_cast<int>(conditions.size())]), (*this)[transition.target + ".SFC_STEP"]});
  }
  step.ins("conditions", conditions, "COND");
  step.period();
  step.calls("blocks::chartStep");
  step.statement().committed = Block::own(active);
  if (start == StepStart::Initial) step.initially(active, True);
  return active;
}

Bool Sheet::B_ACTION(Name name, const Action& action) const {
  Block act = block(name);
  const Bool output = act.out<bool>("B_ACTION");
  const Int applied = act.out<int32_t>("ACT_OUT");
  act.out<float>("E_TIME");
  act.out<float>("R_TIME");
  const Bool active = anyOf(takeWired(act, action.on));
  const Bool reset = anyOf(takeWired(act, action.unless, "RST"));
  const Real time = act.take("D_TIME", action.time);

  // Most actions are plain conditions, which have no state.
  if (const Node& qualifier = *action.qualifier.expr(); qualifier.kind == Node::Kind::Number && qualifier.number == 1) {
    act.does(Block::assignment(output, active && !reset));
    act.does(Block::assignment(applied, action.qualifier));
    return output;
  }
  act.state<bool>("done");
  act.state<bool>("stored");
  act.state<bool>("wasActive");
  act.in("active", active);
  act.in("reset", reset);
  act.in("ACT_Q", action.qualifier);
  act.in("D_TIME", time);
  act.period();
  act.calls("blocks::stepAction");
  return output;
}

}  // namespace kest::generator
