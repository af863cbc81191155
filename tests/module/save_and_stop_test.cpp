// A tool's save and a stop soon after it: the stop ends, the save is whole or reported as lost, and a save command
// given just before the stop is made.
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/kernel/descriptor.h"
#include "module/system_values.h"
#include "support/idle_program.h"
#include "support/unit.h"
#include "values/directory.h"

namespace {

// While set, each sync of a tunables file takes so many ticks of the virtual clock.
kest::host::FiberKernel* slowKernel = nullptr;
uint32_t ticksPerSync = 0;
int slowSyncs = 0;

bool isTunablesFile(int fd) {
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  return length > 0 && std::string_view(path.data(), static_cast<size_t>(length)).ends_with(".ee.tmp");
}

}  // namespace

// On the virtual clock the host syncs on the calling task, so time can pass for it here as on a slow disk.
extern "C" int fsync(int fd) {
  if (slowKernel && slowKernel->taskIdSelf() != kest::platform::TaskId::None && isTunablesFile(fd)) {
    ++slowSyncs;
    slowKernel->taskDelay(ticksPerSync);
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace kest::module {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;
using testing::Contains;
using testing::Not;

constexpr std::string_view kLost = "event 6: Save of EE file KEST700-0001_A.ee did not end in time and may be lost";

Bytes frame(uint8_t type, const Bytes& payload) {
  Bytes bytes{type, static_cast<uint8_t>(payload.size() >> 8), static_cast<uint8_t>(payload.size())};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Bytes text(std::string_view value) {
  Bytes bytes(value.begin(), value.end());
  bytes.push_back(0);
  return bytes;
}

// A tool on the service port. It never blocks: it lets the controller run until the reply has come.
class Tool {
 public:
  explicit Tool(support::Unit& unit) : unit_(unit) {
    const int on = 1;
    ::setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const sockaddr_in address{
        AF_INET, htons(unit.controller.sockets.realPort(platform::SocketKind::Stream, 666)), {htonl(INADDR_LOOPBACK)}};
    EXPECT_EQ(::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(exchange(frame(0, {0})), (Bytes{0, 0, 4, 4, 0, 0x10, 0}));
    Bytes login{0x61};
    for (const Bytes& part : {text("engineer"), text("password")}) login.insert(login.end(), part.begin(), part.end());
    EXPECT_EQ(ask(login), (Bytes{0, 11}));
  }

  void send(const Bytes& request) {
    const Bytes bytes = frame(1, request);
    ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  Bytes ask(const Bytes& request) {
    const Bytes reply = exchange(frame(1, request));
    return reply.size() < 3 ? Bytes{} : Bytes(reply.begin() + 3, reply.end());
  }
  // Writes a boolean tunable.
  Bytes write(const ApplicationTables& tables, std::string_view name, bool value) {
    const Slot slot = Directory(tables).resolve(name)->slot;
    const auto row = std::ranges::find(tables.HmiDataVals, slot, &HmiDataVal::slot);
    const uint32_t handle =
        serviceHandle(row->access, slot.type, static_cast<uint32_t>(row - tables.HmiDataVals.begin()));
    return ask({0x25, static_cast<uint8_t>(handle >> 24), static_cast<uint8_t>(handle >> 16),
                static_cast<uint8_t>(handle >> 8), static_cast<uint8_t>(handle), 1, value});
  }

 private:
  Bytes exchange(const Bytes& bytes) {
    ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    Bytes reply(256);
    ssize_t count = -1;
    (void)unit_.queue.runUntil(
        [&] { return (count = ::recv(socket_.get(), reply.data(), reply.size(), MSG_DONTWAIT)) > 0; }, 5s);
    reply.resize(std::max<ssize_t>(count, 0));
    return reply;
  }

  support::Unit& unit_;
  host::Descriptor socket_{::socket(AF_INET, SOCK_STREAM, 0)};
};

class SaveAndStop : public testing::Test {
 protected:
  explicit SaveAndStop(const Program* program = &kIdle) : unit({.program = program, .network = {.enabled = true}}) {}
  void SetUp() override {
    controller.library.symbols().HVPMGetAccountLevel = [](std::string_view, std::string_view) {
      return platform::AccountAnswer{"0", 11};
    };
    ASSERT_TRUE(controller.start());
    controller.module().values()[systemInfo().permissive] = true;
    unit.queue.runFor(2s);
    tool.emplace(unit);
  }
  ~SaveAndStop() override { slowKernel = nullptr; }

  Slot hours() const { return Directory(controller.module().tables()).resolve("SYS_ID.SS_HOURS.IN")->slot; }
  void tuneHours(float value) {
    controller.call([&](Module& module) { EXPECT_TRUE(module.tune(hours(), value)); });
  }
  float hoursAfterRestart() {
    slowKernel = nullptr;
    EXPECT_TRUE(controller.start());
    return controller.module().values().at<float>(hours());
  }

  // Asks for a save as a tool, which is under way, in its sync, when this returns.
  void askToolForSave(host::Time eachSync) {
    slowKernel = &controller.kernel;
    ticksPerSync = static_cast<uint32_t>(eachSync / host::FiberKernel::kTickPeriod);
    slowSyncs = 0;
    tool->send({0x26});
    ASSERT_TRUE(unit.queue.runUntil([] { return slowSyncs > 0; }, 5s));
  }

  static inline const Program kIdle = support::idleProgram();
  support::Unit unit;
  host::Controller& controller = unit.controller;
  std::optional<Tool> tool;
};

// The slip closes the service protocol, but only once the save of its task has ended.
TEST_F(SaveAndStop, ASlipDuringAToolsSaveLetsTheSaveEndAndTheStopFollow) {
  tuneHours(9);
  askToolForSave(3s);
  controller.kernel.withhold(controller.kernel.taskNameToId("_R40"), true);
  unit.queue.runFor(2s);  // the slip monitor closes the service protocol 1.2 s after the slip
  EXPECT_TRUE(controller.stop());
  EXPECT_THAT(unit.takeReports(), Not(Contains(kLost)));
  EXPECT_EQ(hoursAfterRestart(), 9);
}

// A stop must end, so it gives up a save that does not, and says so. The file that was there stays whole.
TEST_F(SaveAndStop, AStopGivesUpASaveThatDoesNotEnd) {
  tuneHours(9);
  askToolForSave(20min);
  EXPECT_TRUE(controller.stop());
  EXPECT_THAT(unit.takeReports(), Contains(kLost));
  EXPECT_EQ(hoursAfterRestart(), 4);
  EXPECT_THAT(unit.takeReports(), Not(Contains(testing::HasSubstr("Error"))));
}

class SaveCommandAndStop : public SaveAndStop {
 protected:
  SaveCommandAndStop() : SaveAndStop(nullptr) {}
};

// In every phase of the slowest group's frame, as the application has not yet seen the command.
TEST_F(SaveCommandAndStop, AToolsSaveCommandJustBeforeAStopIsMade) {
  constexpr auto kPhase = 10ms;
  for (int phase = 0; phase < 16; ++phase) {
    SCOPED_TRACE(phase);
    unit.queue.runFor(5s + phase * kPhase);
    tuneHours(static_cast<float>(5 + phase));
    ASSERT_EQ(tool->write(controller.module().tables(), "MASTER.SAVETUNES.IN_1", true), Bytes{0});
    ASSERT_TRUE(controller.stop());
    EXPECT_EQ(hoursAfterRestart(), 5 + phase);
    controller.call([](Module& module) {
      module.values().at<bool>(Directory(module.tables()).resolve("MASTER.SAVETUNES.IN_1")->slot) = false;
    });
    unit.queue.runFor(2s);  // for the listener to begin
    tool.emplace(unit);
  }
}

// The save that the stop makes itself, for a command that the terminal task has yet to follow, is given up in the same
// minute as one that is under way.
TEST_F(SaveCommandAndStop, AStopGivesUpTheSaveThatItMakesAndThatDoesNotEnd) {
  unit.queue.runFor(5s);
  tuneHours(9);
  controller.kernel.withhold(controller.kernel.taskNameToId("ttytask"), true);
  slowKernel = &controller.kernel;
  ticksPerSync = static_cast<uint32_t>(20min / host::FiberKernel::kTickPeriod);
  slowSyncs = 0;
  controller.call([](Module& module) {
    const Slot command = Directory(module.tables()).resolve("MASTER.SAVETUNES.IN_1")->slot;
    EXPECT_TRUE(module.tune(command, true));
  });
  const host::Time stopBegan = unit.queue.now();
  ASSERT_TRUE(controller.stop());
  EXPECT_EQ(slowSyncs, 1);
  EXPECT_LT(unit.queue.now() - stopBegan, 70s);
  EXPECT_THAT(unit.takeReports(), Contains(kLost));
  EXPECT_EQ(hoursAfterRestart(), 4);
}

}  // namespace
}  // namespace kest::module
