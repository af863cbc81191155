// One CPU of the host with the platform services on it, for the tests of any layer. Link kest_host_library.
//
//   support::Rig rig;
//   Thing thing(rig.platform());
//   rig.run([&] { EXPECT_TRUE(thing.save()); });
//   EXPECT_THAT(rig.eventTexts(), ElementsAre("Saved"));
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "host/can/can_board.h"
#include "host/kernel/fiber_kernel.h"
#include "host/library/host_library.h"
#include "host/library/host_serial_port.h"
#include "host/library/host_sockets.h"
#include "platform/platform.h"
#include "support/faulty_disk.h"
#include "support/plain_board.h"
#include "support/temporary_folder.h"

namespace kest::support {

struct RigOptions {
  bool network = false;  // real sockets on free loopback ports; see Rig::tcpPort
  bool paced = false;    // real time, for a peer on another thread; see Rig::beside
  std::string serialDevice;
  platform::Board* board = nullptr;   // in place of the plain one
  host::EventQueue* queue = nullptr;  // to share one with a board model or another rig
  bool eventMonitor = true;           // off for a test that starts the monitor itself
};

// An event (state 2) or a state (code 2), as it reached the platform.
struct Report {
  int32_t code = 0;
  int32_t state = 0;
  std::string text;

  friend bool operator==(const Report&, const Report&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Report& report) {
    return out << "code " << report.code << ", state " << report.state << ": " << report.text;
  }
};

inline Report event(int32_t code, std::string text) { return {code, 2, std::move(text)}; }
inline Report state(int32_t state, std::string text) { return {2, state, std::move(text)}; }

class Rig {
  // These come first, since the public members are built on them.
  RigOptions options_;
  host::EventQueue ownQueue_;
  std::vector<Report> reports_;

 public:
  explicit Rig(RigOptions options = {}) : options_(std::move(options)) {
    if (options_.paced) queue.pace();
    boot();
  }
  ~Rig() {
    stopTasks();
    platform_.reset();
  }

  platform::Platform& platform() { return *platform_; }
  platform::Target target() {
    return {kernel, library, disk, sockets, serialPort, options_.board ? *options_.board : plainBoard, can};
  }

  // Runs the function in a task, and lets time pass until it has returned.
  void run(std::function<void()> body, host::Time limit = std::chrono::minutes(10)) {
    if (!kernel.call(std::move(body), limit)) ADD_FAILURE() << "the task did not return in time";
  }
  // Starts a task, which runs when time next passes.
  platform::TaskId spawn(std::function<void()> body, int priority = 50) {
    return kernel.taskSpawn("tTest", priority, 0, std::move(body));
  }
  void runFor(host::Time duration) { queue.runFor(duration); }
  [[nodiscard]] bool runUntil(const std::function<bool()>& done, host::Time limit = std::chrono::seconds(60)) {
    return queue.runUntil(done, limit);
  }
  // Runs a peer that blocks on a thread of its own, while time passes here. The peer must bound its own waits.
  void beside(const std::function<void()>& peer) {
    std::atomic<bool> done = false;
    const std::jthread thread([&] {
      peer();
      done = true;
    });
    queue.runUntil([&] { return done.load(); });
  }
  int64_t nowMs() const { return std::chrono::floor<std::chrono::milliseconds>(queue.now()).count(); }

  // Deletes every task. Call it before an object goes whose tasks would touch it as they are unwound.
  void stopTasks() { kernel.deleteAllTasks(); }
  // As after a power cycle: no tasks, nothing open, a sound disk and a new Platform. The files stay.
  void restart() {
    stopTasks();
    platform_.reset();
    kernel.HVClkDisconnect();
    fileSystem.closeAll();
    sockets.closeAll();
    disk.repair();
    library.restart();
    boot();
  }

  // Everything reported so far. Outside a task, it first lets time pass (half a second at most) for what is queued.
  std::vector<Report>& events() {
    if (kernel.taskIdSelf() == platform::TaskId::None) {
      queue.runUntil([&] { return platform_->events.AppEventEmpty(false); }, std::chrono::milliseconds(505));
    }
    return reports_;
  }
  std::vector<std::string> eventTexts() {
    std::vector<std::string> texts;
    for (const Report& report : events()) texts.push_back(report.text);
    return texts;
  }

  // The loopback port that stands for one of the module's. 0 until the module has bound it.
  uint16_t tcpPort(uint16_t port) const { return sockets.realPort(platform::SocketKind::Stream, port); }
  uint16_t udpPort(uint16_t port) const { return sockets.realPort(platform::SocketKind::Datagram, port); }

  std::string console;  // with the message logs
  std::vector<std::string> tuneLog;
  TemporaryFolder folder;  // the application's root directory

  host::EventQueue& queue = options_.queue ? *options_.queue : ownQueue_;
  host::FiberKernel kernel{queue};
  host::HostLibrary library{kernel,
                            {.console = [this](std::string_view text) { console += text; },
                             .onReport =
                                 [this](const platform::AppEventSlot& slot) {
                                   reports_.push_back({slot.code, slot.state, std::string(slot.view())});
                                 },
                             .tuneLog = [this](std::string_view line) { tuneLog.emplace_back(line); }}};
  host::HostFileSystem fileSystem{kernel, folder.path()};
  FaultyDisk disk{fileSystem};
  host::HostSockets sockets{kernel, {.enabled = options_.network}};
  host::HostSerialPort serialPort{kernel, options_.serialDevice};
  PlainBoard plainBoard;
  host::CanBoard can;  // its buses move only when the test ticks it

 private:
  void boot() {
    platform_.emplace(target());
    if (options_.eventMonitor) platform_->events.startMonitor();
    runFor(host::Time::zero());
  }

  std::optional<platform::Platform> platform_;
};

}  // namespace kest::support
