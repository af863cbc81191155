// A row of a data log's list of values.
#pragma once

#include "values/types.h"

namespace kest {

struct LoggedValue {
  const char* tag;     // its name on a chart
  const char* source;  // where it comes from, as the log file tells it
  Slot slot;
  RateGroup group;  // the one that computes it
};

}  // namespace kest
