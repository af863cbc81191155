// The setpoint to which an output is forced by hand. It is raised, lowered, or sent to either end or to an entered
// value, and travels at a set rate.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

struct ForcedSetpoint {
  Bool forcing;
  Real rate;       // per second
  float lowEnd;    // where it rests without forcing
  float highEnd;   // where a raise stops
  float entryMax;  // an entered value may lie between 0 and this
  const char* goToPulseName = "GOTO_OS";
  Real releasePulse = tunable(0.32f, 0.32, 1);  // s: stops a movement when its command is let go
};

// Gives FORCE_SETPT, with the commands and the blocks that drive it.
Real forcedSetpoint(const Sheet& channel, const ForcedSetpoint& setpoint, Where call = Where::caller());

}  // namespace kest::application
