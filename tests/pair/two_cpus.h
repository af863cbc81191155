// Two whole modules as a redundant pair, in one process and on one virtual clock.
#pragma once

#include <memory>

#include "generated/application.h"
#include "host/pair/pair_arbiter.h"
#include "host/pair/pair_cable.h"
#include "module/module.h"
#include "support/rig.h"

namespace kest {

// What lies between the CPUs.
struct Chassis {
  host::EventQueue queue;
  host::PairArbiter arbiter{queue};
  host::PairCable cable{queue};
};

// A powered CPU with its module loaded. Destroying it is its sudden death.
class Cpu {
 public:
  using Place = host::PairBoard::Place;

  Cpu(Chassis& chassis, Place place)
      : rig({.queue = &chassis.queue, .eventMonitor = false}),
        board(rig.kernel, chassis.arbiter, place),
        port_(chassis.cable, rig.kernel, rig.library.symbols()) {
    rig.library.options.dipSwitches = place == Place::Primary ? 1 : 2;
    rig.library.symbols().HVGetKestDR = [] { return 0; };
  }
  ~Cpu() {
    rig.stopTasks();
    rig.kernel.HVClkDisconnect();
  }

  // The start goes on as time passes.
  void beginStart() {
    rig.spawn([this] { result = module.tRGStart(module::StartAs::PairMember); }, host::FiberKernel::kCallerPriority);
  }

  bool runs() const { return state.ApplicationRunning; }
  bool leads() const { return runs() && state.VmeMasterController && board.ownsIo(); }
  bool follows() const { return runs() && !state.VmeMasterController && !board.ownsIo(); }
  bool backupInStep() const { return state.BackupCpuStatus == 0; }
  bool outputsEnabled() { return (board.read16(drivers::reg::kBoardControl) & drivers::reg::kOutputsEnabled) != 0; }

  // All events and states so far, a line each.
  std::string reports() {
    std::string lines;
    for (const std::string& text : rig.eventTexts()) lines += text + '\n';
    return lines;
  }

  // What a shell function prints.
  std::string call(std::string_view name) {
    const size_t before = rig.console.size();
    for (const module::ShellFunction& function : module.shellFunctions()) {
      if (function.name == name) rig.run([&] { function.call({}); });
    }
    return rig.console.substr(before);
  }

  support::Rig rig;
  host::PairBoard board;
  ApplicationTables tables = generated::tables();
  module::Retained retained;
  module::Module module{{rig.kernel, rig.library, rig.disk, rig.sockets, rig.serialPort, board, rig.can},
                        tables,
                        generated::program(),
                        executive::Site::OffTarget,
                        retained};
  executive::SystemState& state = module.state();
  redundancy::Pair& pair = module.pair();
  redundancy::PairData& data = pair.context.data;
  std::optional<module::Result> result;

 private:
  host::PairCable::Port port_;
};

}  // namespace kest
