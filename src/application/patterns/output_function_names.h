// The names of what an output can be given to show or to follow, in the order of their numbers.
#pragma once

#include "generator/diagram.h"

namespace kest::application {

// For an analog output, or an actuator channel that serves as a readout.
std::vector<Case> readoutNames();
std::vector<Case> relayFunctionNames();
// For a relay that serves as a level switch.
std::vector<Case> levelSignalNames();

}  // namespace kest::application
