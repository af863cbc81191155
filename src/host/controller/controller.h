// A whole controller: the host's stand-ins for kernel, library and hardware, and the module that runs on them.
#pragma once

#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "host/board/io_board.h"
#include "host/can/can_board.h"
#include "host/can/slcan.h"
#include "host/kernel/fiber_kernel.h"
#include "host/library/host_file_system.h"
#include "host/library/host_library.h"
#include "host/library/host_serial_port.h"
#include "host/library/host_sockets.h"
#include "module/module.h"

namespace kest::host {

struct ControllerOptions {
  std::filesystem::path stateFolder;  // must exist
  executive::Site site = executive::Site::OffTarget;
  Time epoch = FiberKernel::kDefaultEpoch;
  const Program* program = nullptr;  // in place of the application's, for a test of the runtime alone
  LibraryOptions library;
  NetworkOptions network;
  std::string serialDevice;
  std::map<int, std::string> canDevices;  // by network: 1 or 3
  // Once it is true, nothing waits for a task any more, since a power-off comes next: the task goes on into it.
  std::function<bool()> switchedOff;
};

struct PowerOff {
  bool finished = true;
  // The files that it knows to be unfinished where it gave up (open for writing, or with work queued or under way, the
  // file that a temporary one is to replace first), the tunables when their last save failed or was given up by a
  // stop, and the event log when it has lost events that it has yet to note.
  std::vector<std::filesystem::path> unwritten;
  std::vector<std::filesystem::path> notDurable;  // those that have their new content, but not yet for sure
};

// Its functions are called from outside all tasks. Files, board inputs and the clock survive a restart of the module.
class Controller {
 public:
  Controller(EventQueue& queue, ControllerOptions options);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // These let time pass until they are done. False when the module refuses or fails, or the power goes off first.
  // A new module, once the last has stopped. False too when the start has taken `patience`: then it goes on.
  bool start(Time patience = EventQueue::kNever);
  bool stop();
  // Until the module's start has returned, also one that its caller has stopped waiting for. Meanwhile nothing else
  // may stop, start or call the module.
  bool isStarting() const { return kernel.taskIdVerify(startTask_); }
  // A start, or a restart's, that has said that the application runs has only to return. That line comes from a task
  // more urgent than the start's, so whoever has read it may come before the start has returned: this lets it return.
  void finishStartThatRuns();
  // Runs `body` in a task, as the platform's shell would. False when it did not return: then, if the power went off
  // first or it has taken `patience`, the task goes on, so a body that may be left so must own all that it uses.
  bool call(std::function<void(module::Module&)> body, Time patience = EventQueue::kNever);
  // The module can ask to be stopped and started anew. This lets time pass until that is over, or the power goes off.
  void finishRestart();
  // From the module's request until the new module's start has returned, or the stop was refused.
  bool isRestarting() const { return restarting_; }
  bool isSwitchedOff() const { return switchedOff_ && switchedOff_(); }
  // Locks the outputs and halts the application, then lets a save or another file that is being written be finished.
  // No save begins after that. It waits as long as the disk gets on, but gives up once one step of the work has taken
  // 10 s, or nothing has been finished for 10 s.
  PowerOff powerOff();

  // The present module, or the last one. A restart replaces it, so do not keep it while time passes.
  module::Module& module() { return *module_; }
  bool isStarted() const { return module_->ApplicationIsNotStopped; }

  FiberKernel kernel;
  HostLibrary library;
  HostFileSystem fileSystem;
  HostSockets sockets;
  HostSerialPort serialPort;
  IoBoard board{kernel};
  CanBoard can;

 private:
  LibraryOptions listeningForRestart(LibraryOptions options);
  void beginRestart();
  void loadModule();
  module::Result startModule();
  // Where a file of the application's root lies on this machine.
  std::filesystem::path inRoot(std::string_view file) const;
  void reclaim();

  executive::Site site_;
  const Program& program_;
  std::function<bool()> switchedOff_;
  std::list<SlcanLine> canLines_;
  module::Retained retained_;  // the module's code is loaded once, with the controller
  std::unique_ptr<module::Module> module_;
  uint64_t loads_ = 0;  // of a module
  bool restarting_ = false;
  bool stopping_ = false;  // a stop that a caller waits for
  platform::TaskId startTask_ = platform::TaskId::None;
  // For a power-off: the load of the module whose saves a task has been asked to hold, and of the one whose it holds.
  uint64_t savesToHold_ = 0;
  uint64_t savesHeld_ = 0;
  EventQueue::EventId reload_;
};

}  // namespace kest::host
