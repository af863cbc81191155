// The program kest: one controller, worked from a script or a console.
#include <cstdlib>
#include <iostream>

#include "host/console/console.h"
#include "host/console/mistake.h"
#include "host/library/accounts.h"
#include "host/program/options.h"
#include "host/program/password_prompt.h"
#include "host/program/power_switch.h"
#include "host/program/state_folder.h"

namespace kest::host {
namespace {

constexpr int kExitBadSetup = 2;
constexpr int kExitUnwritten = 3;

int addAccount(const NewAccount& account, const std::filesystem::path& stateFolder) {
  Accounts(stateFolder).add(account.name, account.level, readPassword());
  return EXIT_SUCCESS;
}

// False after a mistake.
bool runScript(Console& console, const std::string& path) {
  try {
    console.runScript(path);
    return true;
  } catch (const Mistake& mistake) {
    std::cerr << mistake.what() << '\n';
    return false;
  }
}

int runController(Options options) {
  const PowerSwitch power;
  const StateFolder state(options.controller.stateFolder);
  options.controller.stateFolder = state.path();

  EventQueue queue;
  const auto switchedOff = [&power] { return power.isOff(); };
  options.controller.switchedOff = switchedOff;
  Controller controller(queue, std::move(options.controller));
  Console console(controller, std::cout, switchedOff);

  queue.shutOutside(options.script.has_value());
  if (!options.script) queue.pace();
  controller.start();  // after a failure, which it reports itself, there is still something to look at

  const bool good = !options.script || runScript(console, *options.script);
  if (good && (!options.script || options.stay) && !console.ended()) {
    queue.shutOutside(false);
    queue.pace();
    std::cout << "ready" << std::endl;
    console.serve(STDIN_FILENO, std::cerr);
  }
  const PowerOff off = controller.powerOff();
  if (!off.finished) std::cerr << "kest: the power-off gave up, since the file work had got no further for 10 s\n";
  for (const auto& file : off.unwritten) std::cerr << "kest: not written: " << file.string() << '\n';
  for (const auto& file : off.notDurable) {
    std::cerr << "kest: written but may not survive a power cut: " << file.string() << '\n';
  }
  if (!off.finished || !off.unwritten.empty() || !off.notDurable.empty()) {
    // Nothing that the disk may still hold is waited for, or unwound.
    std::cout.flush();
    std::_Exit(kExitUnwritten);
  }
  return good ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace kest::host

int main(int argc, char** argv) {
  using namespace kest::host;
  try {
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) return EXIT_SUCCESS;
    return options->account ? addAccount(*options->account, options->controller.stateFolder) : runController(*options);
  } catch (const std::runtime_error& error) {
    std::cerr << "kest: " << error.what() << '\n';
    return kExitBadSetup;
  }
}
