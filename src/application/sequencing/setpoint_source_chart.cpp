// The chart that decides who moves the speed reference once the start is complete.
#include "generator/diagram.h"

namespace kest::application {
namespace {

enum Source { kLocal, kRemoteSpeed, kCascade, kRemoteCascade, kAux, kRemoteAux, kAux2, kRemoteAux2 };

// The condition RCTRL.Bnn_Ck leads from step nn to its k-th target.
void step(const Sheet& chart, Source source, const std::vector<Source>& targets, Where call = Where::caller()) {
  const CalledFrom scope(call);
  std::vector<Transition> transitions;
  for (Source target : targets) {
    transitions.push_back(
        {fmt("RCTRL.B{02}_C{}.B_ACTION", int{source}, transitions.size() + 1), fmt("B{02}_STEP", int{target})});
  }
  chart.SFC_STEP(fmt("B{02}_STEP", int{source}), transitions, source == kLocal ? kInitialStep : StepStart::Inactive);
}

// What the start chart needs to know of the idle/rated selection.
void idleRatedRequests(const Sheet& spdc, Where call = Where::caller()) {
  const CalledFrom scope(call);
  spdc.AND("AND_NORB", {"IDLE_RATE.IDLE.AND", "IDLE_RATE.NO_RBACK.B_NAME"});
  spdc.AND("AND_NO_IDL", {spdc["NO_IDLE.AND"], spdc["Z_HPRP.ZMINUS1_B"]});
  spdc.AND("AND_RATED", {"IDLE_RATE.RATED.LATCH_R", spdc.B_NAME("RATD_PRIOR", "IFACE_IN_SPEED.RATED_PRIORITY.B_NAME")});
}

}  // namespace

void setpointSourceChart(Diagram& diagram) {
  auto chart = diagram.sheet("SPDC").in(R160, 89);
  step(chart, kLocal, {kRemoteSpeed, kCascade, kAux, kAux2});
  step(chart, kRemoteSpeed, {kLocal, kAux, kCascade, kLocal, kAux2});
  step(chart, kCascade, {kLocal, kRemoteSpeed, kAux, kRemoteCascade, kLocal, kAux2});
  step(chart, kRemoteCascade, {kLocal, kRemoteSpeed, kAux, kLocal, kCascade, kAux2});
  step(chart, kAux, {kLocal, kRemoteSpeed, kCascade, kRemoteAux, kLocal, kAux2});

  auto later = chart.in(R160, 90);
  step(later, kRemoteAux, {kLocal, kRemoteSpeed, kCascade, kLocal, kAux, kAux2});
  step(later, kAux2, {kLocal, kRemoteSpeed, kCascade, kRemoteAux2, kLocal, kAux});
  step(later, kRemoteAux2, {kLocal, kRemoteSpeed, kCascade, kLocal, kAux2, kAux});

  idleRatedRequests(chart);
}

}  // namespace kest::application
