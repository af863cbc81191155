// Stands in for the module's Field: the one part of it that the sample diagrams reach.
#pragma once

#include "blocks/pid_blocks.h"

namespace kest::field {

class Field {
 public:
  blocks::TuningPids tuningPids;
};

}  // namespace kest::field
