// The code that the generator makes from the diagrams, as the executive calls it.
#pragma once

#include "values/value_memory.h"

namespace kest {

namespace field {
class Field;
}

// What the generated code works on during one frame of a rate group.
struct Frame {
  ValueMemory& values;
  bool VmeMasterController;  // this CPU drives the outputs: lags integrate
  bool AllRgExecutedwMMM;    // every group has run a clocked frame: limits apply and averages run
  field::Field* field;       // owns what native blocks reach beyond the value memory
};

struct Program {
  using Step = void (*)(ValueMemory&);

  // Gives every block its initial state, once the saved values are loaded.
  Step initBlocks;
  // Runs a group's task functions in their order, then its end-of-pass commit.
  std::array<void (*)(const Frame&), kRateGroupCount> runGroup;
  // move_vals[fast][slow] exchanges the values of two groups; null unless `fast` is the faster.
  std::array<std::array<Step, kRateGroupCount>, kRateGroupCount> move_vals;
};

}  // namespace kest
