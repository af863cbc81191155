#include "host/controller/controller.h"

#include <algorithm>
#include <utility>

#include "generated/application.h"
#include "host/library/accounts.h"

namespace kest::host {
namespace {

using module::Result;

constexpr Time kLongestRestart = std::chrono::minutes(2);
constexpr Time kLongestCall = std::chrono::minutes(10);
constexpr Time kLongestFileStep = std::chrono::seconds(10);
// For a start that has only to return: on a machine that is busy enough, the paced clock can pass more than a second
// before it does, while more urgent tasks take the ticks that it has fallen behind.
constexpr Time kLastStepOfAStart = std::chrono::seconds(10);

void nameOnce(std::vector<std::filesystem::path>& files, const std::filesystem::path& file) {
  if (std::ranges::find(files, file) == files.end()) files.push_back(file);
}

}  // namespace

Controller::Controller(EventQueue& queue, ControllerOptions options)
    : kernel(queue, options.epoch),
      library(kernel, listeningForRestart(std::move(options.library))),
      fileSystem(kernel, options.stateFolder),
      sockets(kernel, std::move(options.network)),
      serialPort(kernel, std::move(options.serialDevice)),
      site_(options.site),
      program_(options.program ? *options.program : generated::program()),
      switchedOff_(std::move(options.switchedOff)) {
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

bool Controller::start(Time patience) {
  finishRestart();
  if (isStarted()) return false;
  loadModule();
  const auto result = std::make_shared<Result>(Result::Failed);
  call([this, result](module::Module&) { *result = startModule(); }, patience);
  return *result == Result::Done;
}

bool Controller::stop() {
  if (isStarting()) return false;
  const auto result = std::make_shared<Result>(Result::Failed);
  call([this, result](module::Module& module) {
    stopping_ = true;  // a request that comes now is too late
    *result = module.tRGEnd();
    stopping_ = false;
  });
  if (*result == Result::Done) reclaim();
  return *result == Result::Done;
}

bool Controller::call(std::function<void(module::Module&)> body, Time patience) {
  finishRestart();
  const Time began = kernel.queue().now();
  return kernel.call([this, body = std::move(body)] { body(*module_); }, kLongestCall, FiberKernel::kCallerPriority,
                     [this, began, patience] { return isSwitchedOff() || kernel.queue().now() - began >= patience; });
}

void Controller::finishStartThatRuns() {
  const auto saidItRuns = [this] {
    return kernel.taskIdVerify(startTask_) &&
           module_->platform().events.CurrentAppState == platform::AppStateCode::Running;
  };
  // Else no task runs, so that a command finds them as the last command left them.
  if (saidItRuns()) kernel.queue().runUntil([&] { return !saidItRuns() || isSwitchedOff(); }, kLastStepOfAStart);
}

void Controller::finishRestart() {
  kernel.queue().runUntil([this] { return !restarting_ || isSwitchedOff(); }, kLongestRestart);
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
    // A stop ends every task that saves, but the busy flag stays set by a save that it has given up.
    const bool saving = isStarted() && module_->state()._SYS_INFO_EE_BUSY;
    // The events that the log has been given are file work too, though their task may be between two writes.
    const bool logging = module_->field().eventLog.isWriting();
    return savesHeld_ == loads_ && !saving && !logging && !kernel.isOffloading() && fileSystem.openCount() == 0;
  };
  queue.runUntil([&] {
    // Again and again, since a start may be under way, and with it a new module.
    module_->lockOutputs();
    kernel.HVClkDisconnect();
    if (std::exchange(savesToHold_, loads_) != loads_) {
      // More urgent than a stop that waits for the same save, so that no save begins after this.
      kernel.taskSpawn("tPowerOff", FiberKernel::kCallerPriority - 1, 0, [this, load = loads_] {
        module_->holdSaves();
        savesHeld_ = load;
      });
    }
    return finished() || stalled();
  });

  PowerOff off{.finished = finished()};
  // The save that it gave up on, or the last one, which may have failed, or been given up by a stop.
  const persistence::Saved saved = module_->saveProgress();
  if (saved != persistence::Saved::Yes) {
    (saved == persistence::Saved::NotDurably ? off.notDurable : off.unwritten)
        .push_back(inRoot(module_->tunablesFile()));
  }
  if (!off.finished) {
    // Each once, in the order of the work: a file may have several steps queued, and be open besides.
    for (const auto& file : fileSystem.filesBeingWritten()) nameOnce(off.unwritten, file);
    for (const auto& file : kernel.filesOffloaded()) nameOnce(off.unwritten, file);
  }
  // Lost events, such as those that a stop found unwritten, are noted only by a later write of the log; and those that
  // the log still holds, after a write that failed or a power-off that gave up, are lost with the program.
  const persistence::EventLog& eventLog = module_->field().eventLog;
  if (eventLog.hasLostUnnoted() || eventLog.hasUnwritten()) {
    nameOnce(off.unwritten, inRoot(persistence::EventLog::kFileName));
  }
  return off;
}

std::filesystem::path Controller::inRoot(std::string_view file) const {
  return fileSystem.locate(std::string(platform::kApplicationRoot).append("/").append(file));
}

LibraryOptions Controller::listeningForRestart(LibraryOptions options) {
  options.onReport = [this, show = std::move(options.onReport)](const platform::AppEventSlot& report) {
    show ? show(report) : library.print(describe(report));
    if (report.code == static_cast<int32_t>(platform::AppEventCode::Reset)) beginRestart();
  };
  return options;
}

// A request that comes while the module starts is too late, as is one during a stop.
void Controller::beginRestart() {
  if (isStarting() || stopping_ || std::exchange(restarting_, true)) return;
  const auto startAnew = [this] {
    loadModule();
    kernel.taskSpawn("tRestart", FiberKernel::kCallerPriority, 0, [this] {
      startModule();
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

// In the task that runs it.
Result Controller::startModule() {
  startTask_ = kernel.taskIdSelf();
  return module_->tRGStart();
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
