// `closed_loop SCRIPT` runs a console script on a controller that has the model of a turbine wired to its board.
#include <iostream>

#include "host/console/console.h"
#include "host/console/mistake.h"
#include "support/temporary_folder.h"
#include "support/turbine_model.h"

int main(int argc, char** argv) {
  using namespace kest;
  if (argc != 2) {
    std::cerr << "usage: closed_loop SCRIPT\n";
    return 2;
  }

  const support::TemporaryFolder state;
  host::EventQueue queue;
  host::Controller controller(queue, {.stateFolder = state.path()});
  support::TurbineModel turbine(queue, controller.board);
  host::Console console(
      controller, std::cout, [] { return false; }, turbine.signals());
  try {
    if (!controller.start()) return 1;
    console.runScript(argv[1]);
    return 0;
  } catch (const host::Mistake& mistake) {
    std::cerr << mistake.what() << '\n';
    return 1;
  }
}
