#include "host/controller/controller.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "generated/application.h"
#include "host/library/accounts.h"

namespace kest::host {
namespace {

using module::Result;

constexpr Time kLongestRestart = std::chrono::minutes(2);
constexpr Time kLongestFileStep = std::chrono::seconds(10);

}  // namespace

Controller::Controller(EventQueue& queue, ControllerOptions options)
    : kernel(queue, options.epoch),
      library(kernel, listeningForRestart(std::move(options.library))),
      fileSystem(kernel, options.stateFolder),
      sockets(kernel, std::move(options.network)),
      serialPort(kernel, std::move(options.serialDevice)),
      site_(options.site),
      program_(options.program ? *options.program : generated::program()) {
  library.symbols().HVPMGetAccountLevel = [this, accounts = Accounts(options.stateFolder)](std::string_view name,
                                                                                           std::string_view password) {
    return accounts.HVPMGetAccountLevel(kernel, name, password);
  };
  for (const auto& [network, device] : options.canDevices) canLines_.emplace_back(can.bus(network - 1), device);
  kernel.onTick([this] { can.tick(); });
  loadModule();
}

Controller::~Controller() {
  kernel.queue().cancel(reload_);
  reclaim();
}

bool Controller::start() {
  finishRestart();
  if (isStarted()) return false;
  loadModule();
  Result result = Result::Failed;
  call([&](module::Module& module) { result = module.tRGStart(); });
  return result == Result::Done;
}

bool Controller::stop() {
  Result result = Result::Failed;
  call([&](module::Module& module) {
    restarting_ = true;  // a request that comes now is too late
    result = module.tRGEnd();
    restarting_ = false;
  });
  if (result == Result::Done) reclaim();
  return result == Result::Done;
}

bool Controller::call(std::function<void(module::Module&)> body) {
  finishRestart();
  return kernel.call([&] { body(*module_); });
}

void Controller::finishRestart() {
  kernel.queue().runUntil([this] { return !restarting_; }, kLongestRestart);
}

PowerOff Controller::powerOff() {
  EventQueue& queue = kernel.queue();
  uint64_t ended = kernel.offloadsEnded();
  Time lastEnd = queue.now();
  // A slow disk may need longer than this for a whole file, but not for one step of it.
  const auto stalled = [&] {
    if (const uint64_t endedNow = kernel.offloadsEnded(); std::exchange(ended, endedNow) != endedNow) {
      lastEnd = queue.now();
    }
    const std::optional<Time> oldest = kernel.oldestOffload();
    return (oldest && queue.now() - *oldest >= kLongestFileStep) || queue.now() - lastEnd >= kLongestFileStep;
  };
  const auto finished = [this] {
    return savesHeld_ == loads_ && !module_->state()._SYS_INFO_EE_BUSY && !kernel.isOffloading() &&
           fileSystem.openCount() == 0;
  };
  queue.runUntil([&] {
    // Again and again, since a start may be under way, and with it a new module.
    module_->lockOutputs();
    kernel.HVClkDisconnect();
    if (std::exchange(savesToHold_, loads_) != loads_) {
      kernel.taskSpawn("tPowerOff", FiberKernel::kCallerPriority, 0, [this, load = loads_] {
        module_->holdSaves();
        savesHeld_ = load;
      });
    }
    return finished() || stalled();
  });
  if (finished()) return {};

  PowerOff unfinished{.finished = false};
  if (savesHeld_ != loads_) {
    const bool named = module_->saveProgress() == persistence::Saved::NotDurably;
    (named ? unfinished.notDurable : unfinished.unwritten)
        .push_back(fileSystem.locate(std::string(platform::kApplicationRoot) + "/" + module_->tunablesFile()));
  }
  std::ranges::copy(fileSystem.filesBeingWritten(), std::back_inserter(unfinished.unwritten));
  return unfinished;
}

LibraryOptions Controller::listeningForRestart(LibraryOptions options) {
  options.onReport = [this, show = std::move(options.onReport)](const platform::AppEventSlot& report) {
    show ? show(report) : library.print(describe(report));
    if (report.code == static_cast<int32_t>(platform::AppEventCode::Reset)) beginRestart();
  };
  return options;
}

void Controller::beginRestart() {
  if (std::exchange(restarting_, true)) return;
  const auto startAnew = [this] {
    loadModule();
    kernel.taskSpawn("tRestart", FiberKernel::kCallerPriority, 0, [this] {
      module_->tRGStart();
      restarting_ = false;
    });
  };
  kernel.taskSpawn("tRestart", FiberKernel::kCallerPriority, 0, [this, startAnew] {
    restarting_ = module_->tRGEnd() == Result::Done;
    if (restarting_) reload_ = kernel.queue().post(Time::zero(), startAnew);  // outside all tasks
  });
}

void Controller::loadModule() {
  reclaim();
  module_.reset();
  const platform::Target target{kernel, library, fileSystem, sockets, serialPort, board, can};
  module_ = std::make_unique<module::Module>(target, generated::tables(), program_, site_, retained_);
  ++loads_;
}

// Takes back whatever a module still holds.
void Controller::reclaim() {
  kernel.deleteAllTasks();
  kernel.HVClkDisconnect();
  board.HVCpuRqstConnect(nullptr);
  serialPort.close();
  sockets.closeAll();
  fileSystem.closeAll();
  library.restart();
}

}  // namespace kest::host
