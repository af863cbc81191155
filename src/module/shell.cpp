// The module's shell functions.
#include "module/module.h"

namespace kest::module {

std::vector<ShellFunction> Module::shellFunctions() {
  using Arguments = ShellFunction::Arguments;
  return {
      {"_SuspendRateGroups", 0, [this](const Arguments&) { executive_._SuspendRateGroups(); }},

      // TODO(drivers): the record dumps and the calibration aids.

      // TODO(persistence): the tunables file's and the trend log's functions.

      // TODO(canopen): CanOpenImageDump.

      // TODO(redundancy): the pair's dumps and clears.
  };
}

}  // namespace kest::module
