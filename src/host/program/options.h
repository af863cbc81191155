// The program's command line.
#pragma once

#include <optional>
#include <string>

#include "host/controller/controller.h"

namespace kest::host {

struct NewAccount {
  std::string name;
  int level = 0;
};

struct Options {
  std::optional<std::string> script;
  bool stay = false;
  std::optional<NewAccount> account;  // to be added, in place of running a controller
  // Its state folder may not exist yet, and is empty where a temporary one is wanted.
  ControllerOptions controller;
};

// Nothing when the help was asked for, and has been printed. Throws std::runtime_error with one line for a bad option.
std::optional<Options> parseOptions(int argc, const char* const* argv);

}  // namespace kest::host
