// An application that computes nothing, so that a test can put into its values whatever it likes.
#pragma once

#include "generated/application.h"
#include "values/program.h"

namespace kest::support {

inline Program idleProgram() {
  Program program = generated::program();
  program.runGroup.fill([](const Frame&) {});
  return program;
}

}  // namespace kest::support
